// Finds the board photograph on a screenshot, drawn at its own size: prints its top-left corner on the
// screen as "X Y". The real-window tests use it to see where the main window or Designer draws the
// photograph.
//
//   talvo_photolocate SCREENSHOT.png
//
// Exits 0 when the photograph is on the screen once, 1 when it is not (or at more than one place), 2 on bad
// input.
#include "jpegdecoder.h"
#include "page.h"
#include "photographsearch.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <optional>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: talvo_photolocate SCREENSHOT.png\n");
        return 2;
    }
    const QImage screen = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    if (screen.isNull()) {
        std::fprintf(stderr, "photolocate: cannot read %s\n", argv[1]);
        return 2;
    }
    const QImage photo =
        SetupCtrls::decodeJpeg(settings::boardPhotograph()).convertToFormat(QImage::Format_RGB32);
    // A row in the middle of the board that no ring covers.
    const std::optional<QPoint> origin = testsupport::findPhotograph(screen, photo, QPoint(200, 300), 64);
    if (!origin) {
        std::fprintf(stderr, "photolocate: the photograph is not on the screen (once, at its own pixels)\n");
        return 1;
    }
    std::printf("%d %d\n", origin->x(), origin->y());
    return 0;
}
