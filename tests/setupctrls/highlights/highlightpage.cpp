// A small board page made of the page controls, for the real-window test: a main window with a menu bar and
// a board image carrying highlights (one of them a linked pair), radio panels with a jumper drawing and
// radio buttons, and a plain highlight without a panel.
//
// It reports on standard output what the test needs to check against: the board image's place, the
// highlights' screen rectangles once they have painted, and every change of a menu entry's check mark.
#include "application.h"
#include "boardhighlight.h"
#include "boardimage.h"
#include "mainform.h"
#include "makehighlight.h"
#include "picture.h"
#include "radiopanel.h"
#include "threejumper.h"

#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QRadioButton>
#include <QTimer>

#include <cstdio>

using SetupCtrls::THighlightType;
using enum SetupCtrls::THighlightType;
using enum SetupCtrls::TJumperState;

namespace {

void report(const QString &line)
{
    // The flush sends each line off at once. Standard output into a pipe is block buffered, and a
    // reader waiting for a line would otherwise not get it while the page runs.
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Something like a board photograph: a green board, headers, a socket, chips and traces.
QImage boardPhoto(QSize size)
{
    // A QImage made from a size starts with undefined pixels; the gradient fill below covers them
    // all.
    QImage photo(size, QImage::Format_RGB32);
    QPainter p(&photo);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient green(0, 0, size.width(), size.height());
    green.setColorAt(0, QColor(20, 90, 40));
    green.setColorAt(1, QColor(10, 60, 30));
    p.fillRect(photo.rect(), green);
    p.setPen(QPen(QColor(190, 160, 60), 2));
    // The traces lean: the first runs from x 80 to 120, the last from 470 to 445.
    for (int i = 0; i < 14; ++i)
        p.drawLine(80 + i * 30, 60, 120 + i * 25, 330);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 30));
    // The shapes have fixed coordinates for a 600 by 400 picture, and size affects only the canvas
    // and the gradient. The highlights in main() are placed over these shapes, so move both
    // together.
    p.drawRect(10, 60, 40, 300);   // left header
    p.drawRect(550, 60, 40, 260);  // right header
    p.drawRect(200, 140, 120, 90); // a chip
    p.setBrush(QColor(180, 180, 190));
    p.drawRect(260, 350, 70, 40); // the socket
    // Seventeen pins fit each header: the last left one is at y 70 + 16 * 17 = 342, above the
    // header's end at 360, and the last right one at 310, above 320.
    for (int i = 0; i < 17; ++i) {
        p.setBrush(QColor(210, 170, 60));
        p.drawEllipse(QPointF(30, 70 + i * 17), 4, 4);
        p.drawEllipse(QPointF(570, 70 + i * 15), 4, 4);
    }
    p.setBrush(QColor(240, 240, 240));
    p.drawRect(75, 20, 60, 20); // the jumper
    p.setBrush(QColor(250, 60, 60));
    p.drawEllipse(QPointF(400, 370), 8, 8); // the LED
    return photo;
}

} // namespace

int main(int argc, char **argv)
{
    talvo::Application app(argc, argv);
    talvo::Application::installFonts();

    QMainWindow window;
    window.setObjectName(QStringLiteral("MainForm"));
    window.setWindowTitle(QStringLiteral("Highlight Test Page"));
    talvo::registerMainForm(&window);
    window.resize(760, 520);
    window.move(40, 30);
    QMenuBar *menu = window.menuBar();
    menu->setObjectName(QStringLiteral("MainMenu1"));
    QMenu *file = menu->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    file->addAction(QStringLiteral("&Exit"), &window, &QWidget::close);
    menu->addMenu(QStringLiteral("&Help"))->setObjectName(QStringLiteral("Help1"));

    // The image and the panels are children of this area, so their geometry counts from its corner
    // and not from the window's.
    QWidget *client = talvo::clientArea(&window);
    auto *image = new TBoardImage(client);
    image->setObjectName(QStringLiteral("BoardImage1"));
    image->setAutoSize(false);
    image->setGeometry(80, 40, 600, 400);
    // The control and the picture are both 600 by 400, so the stretch comes out at one to one and
    // picture coordinates serve for the highlights as well.
    image->setStretch(true);
    TPicture picture;
    picture.setImage(boardPhoto(QSize(600, 400)));
    image->setPicture(picture);
    // The highlights' entries join this menu around their first paint, so it is set before the
    // window is shown.
    image->setMenu(menu);

    // The jumper panel: a drawing of the jumper with three radio buttons in step with it.
    auto *ttlPanel = new TRadioPanel(client);
    ttlPanel->setObjectName(QStringLiteral("TTLPanel"));
    ttlPanel->setGeometry(312, 80, 153, 121);
    ttlPanel->setLines(
        {QStringLiteral("The digital I/O bits can use a high level of 5 volts or 3.3 volts.")});
    auto *vio = new QLabel(QStringLiteral("VIO"), ttlPanel);
    vio->setGeometry(48, 8, 41, 17);
    vio->setAlignment(Qt::AlignCenter);
    auto *jumper = new TThreeJumper(ttlPanel);
    jumper->setObjectName(QStringLiteral("VJumper"));
    jumper->setGeometry(48, 26, 43, 18);
    jumper->setJumperState(jsLeft);
    auto *ttl = new QRadioButton(QStringLiteral("TTL"), ttlPanel);
    ttl->setGeometry(32, 56, 121, 17);
    // Matches the jsLeft set on the jumper above, so the drawing and the buttons start in step.
    ttl->setChecked(true);
    auto *lvttl = new QRadioButton(QStringLiteral("LVTTL"), ttlPanel);
    lvttl->setGeometry(32, 72, 121, 17);
    auto *custom = new QRadioButton(QStringLiteral("Custom"), ttlPanel);
    custom->setGeometry(32, 88, 121, 17);
    // Left selects TTL, right LVTTL and the remaining state Custom. The three buttons share a
    // parent, which makes them exclusive, so checking one clears the others. The pointers are
    // captured by value, since the handler is stored in the jumper and runs later.
    jumper->OnClick = [=](QObject *) {
        (jumper->JumperState() == jsLeft    ? ttl
         : jumper->JumperState() == jsRight ? lvttl
                                            : custom)
            ->setChecked(true);
        // Reported after the button is set, so whoever reads the line finds the page already up to
        // date.
        report(QStringLiteral("jumper %1").arg(int(jumper->JumperState())));
    };

    const auto textPanel = [client](const QString &name, QRect place, const QString &line) {
        auto *panel = new TRadioPanel(client);
        panel->setObjectName(name);
        panel->setGeometry(place);
        panel->setLines({line});
        return panel;
    };
    TRadioPanel *usbPanel = textPanel(QStringLiteral("USBPanel"), QRect(144, 476, 242, 9),
                                      QStringLiteral("The main USB connector and its header."));
    TRadioPanel *dioPanel = textPanel(QStringLiteral("DIOPanel"), QRect(-56, 128, 192, 9),
                                      QStringLiteral("The digital I/O header."));

    const auto highlight = [image](const QString &name, QRect place, THighlightType type,
                                   const QString &title, TRadioPanel *panel) {
        return testsupport::makeHighlight(image, name, place, type, title, panel);
    };
    // Frames the jumper that boardPhoto() draws at 75, 20 with a size of 60 by 20.
    TBoardHighlight *first = highlight(QStringLiteral("TTLHighlight"), QRect(65, 12, 84, 40), htSettings,
                                       QStringLiteral("&TTL/LVTTL Configuration"), ttlPanel);
    // This one and MiniUSBHighlight have the same title, type and panel and form the linked pair.
    // Change the title of one and they no longer belong together.
    highlight(QStringLiteral("USBHighlight"), QRect(258, 342, 75, 56), htOptions,
              QStringLiteral("&USB Connector"), usbPanel);
    highlight(QStringLiteral("DataHighlight"), QRect(4, 56, 56, 310), htOptions,
              QStringLiteral("&Digital I/O Connector"), dioPanel);
    highlight(QStringLiteral("MiniUSBHighlight"), QRect(263, 300, 70, 34), htOptions,
              QStringLiteral("&USB Connector"), usbPanel);
    // Leaves a margin of 10 pixels on each side of the chip drawn at 200, 140. The null panel
    // makes it the plain highlight.
    highlight(QStringLiteral("ChipHighlight"), QRect(190, 130, 140, 110), htCalibration,
              QStringLiteral("&Chip Calibration"), nullptr);
    // The guided walk starts from this highlight.
    image->setFirst(first);

    window.show();

    // Once every highlight has painted: where everything is, and the menu entries' check marks from then on.
    auto *poll = new QTimer(&window);
    // The window lives on main()'s stack until exec() has returned, so the handler can hold it by
    // reference.
    QObject::connect(poll, &QTimer::timeout, &window, [poll, image, &window] {
        const QList<TBoardHighlight *> all = image->findChildren<TBoardHighlight *>();
        for (const TBoardHighlight *h : all) {
            // One highlight that has not painted ends this round; the timer keeps running and the
            // next tick looks at all of them again.
            if (!h->FirstPaintDone())
                return;
        }
        // The rest must run just once: a second round would connect the actions again and report
        // each change twice.
        poll->stop();
        // Gives the present position and the design position, so the reader can work out how far
        // the image was moved.
        report(QStringLiteral("image %1 %2 design %3 %4")
                   .arg(image->x())
                   .arg(image->y())
                   .arg(image->DesignLeft())
                   .arg(image->DesignTop()));
        for (const TBoardHighlight *h : all) {
            // Screen coordinates, because the test deals with a real window and has to know where
            // on the screen a highlight lies.
            const QPoint g = h->mapToGlobal(QPoint(0, 0));
            // The fields are separated by blanks; the object names on this page contain none, so
            // the line splits cleanly.
            report(QStringLiteral("highlight %1 %2 %3 %4 %5")
                       .arg(h->objectName())
                       .arg(g.x())
                       .arg(g.y())
                       .arg(h->width())
                       .arg(h->height()));
        }
        // Collected only now because the highlights' entries are missing from the menu until they
        // have painted. An action added later is not watched.
        const QList<QAction *> actions = window.findChildren<QAction *>();
        for (QAction *action : actions) {
            // Leaves out plain items such as Exit, which have no check mark.
            if (!action->isCheckable())
                continue;
            // The changed signal also fires for other properties, such as the text, so a line may
            // repeat the state of the one before.
            QObject::connect(action, &QAction::changed, action, [action] {
                report(
                    QStringLiteral("entry %1 %2").arg(action->objectName()).arg(action->isChecked() ? 1 : 0));
            });
        }
        // Comes last, when the positions are out and the connections are made, so no change after
        // this line goes unreported.
        report(QStringLiteral("ready"));
    });
    // Looks every 50 milliseconds; the first tick cannot come before exec() runs the event loop.
    poll->start(50);
    return app.exec();
}
