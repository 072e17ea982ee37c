// boardphoto: renders the top view of the TALVO-24 board that the setup guide shows, and writes it as the
// progressive JPEG that Settings carries as a resource.
//
//   boardphoto [--scale 1|2] [--size BYTES] [--png FILE] OUTPUT.jpg
//
// --scale 2 renders the same board for screens of twice the density: 1200 x 1006 pixels, every part at the
// same place in the photograph's own coordinates, finer where a denser sensor would see finer (grain, edges,
// text). The scale-1 rendering is the committed photograph.
//
// The parts sit where the guide's highlight rings expect them (photograph pixel coordinates):
//   VIO jumper 65,12 84x40   micro-B socket 261,447 75x56   LED 384,461 46x32
//   34-pin header 4,56 56x385   USB header 263,406 70x34   26-pin header 534,56 62x345
// The JPEG quality is chosen so that the file lands as near to --size bytes (default 103293) as possible.
// The output is deterministic: the same build writes the same bytes.

#include "jpegencoder.h"
#include "renderboard.h"
#include "renderscale.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <vector>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: boardphoto [--scale 1|2] [--size BYTES] [--png FILE] OUTPUT.jpg\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    // Text needs a font database, which needs a GUI application; no window is ever shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    long target = 103293;
    int scale = 1;
    QString png;
    QString output;
    const QStringList args = QGuiApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--size") && i + 1 < args.size())
            target = args[++i].toLong();
        else if (args[i] == QLatin1String("--scale") && i + 1 < args.size())
            scale = args[++i].toInt();
        else if (args[i] == QLatin1String("--png") && i + 1 < args.size())
            png = args[++i];
        else if (!args[i].startsWith(QLatin1Char('-')) && output.isEmpty())
            output = args[i];
        else
            return usage();
    }
    if (output.isEmpty() || target <= 0 || (scale != 1 && scale != 2))
        return usage();

    const QImage board = tools::renderBoard(tools::RenderScale(scale));
    if (!png.isEmpty() && !board.save(png, "PNG")) {
        std::fprintf(stderr, "boardphoto: cannot write %s\n", qPrintable(png));
        return 1;
    }

    const tools::SizedJpeg jpeg = tools::encodeJpegNearSize(board, target);
    std::FILE *file = std::fopen(qPrintable(output), "wb");
    if (!file || std::fwrite(jpeg.bytes.data(), 1, jpeg.bytes.size(), file) != jpeg.bytes.size() ||
        std::fclose(file) != 0) {
        std::fprintf(stderr, "boardphoto: cannot write %s\n", qPrintable(output));
        return 1;
    }
    std::printf("boardphoto: %s, %dx%d, quality %d, %zu bytes\n", qPrintable(output), board.width(),
                board.height(), jpeg.quality, jpeg.bytes.size());
    return 0;
}
