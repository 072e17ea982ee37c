#include "densedrawing.h"
#include "radiopanel.h"
#include "syscolors.h"
#include "threejumper.h"

#include <QTest>

using namespace SetupCtrls;

namespace {

const QColor background(200, 200, 200);
const QColor gray(128, 128, 128);
const QColor yellow(255, 255, 0);
const QColor maroon(128, 0, 0);
const QColor black(0, 0, 0);

} // namespace

// A panel of another class, derived from the radio panel.
class DerivedPanel : public TRadioPanel {
    Q_OBJECT
};

class TestThreeJumper : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void defaultGeometry()
    {
        const SetupCtrls::JumperGeometry g = SetupCtrls::jumperGeometry(43, 18);
        QCOMPARE(g.k, 9);
        QCOMPARE(g.p, 10);
        QCOMPARE(g.r, 3);
        QCOMPARE(g.cx, 21);
        QCOMPARE(g.cy, 9);
        QCOMPARE(g.d, 13);
        QCOMPARE(g.leftBlock, QRect(QPoint(0, 0), QPoint(26, 17)));   // (0, 0, 27, 18)
        QCOMPARE(g.rightBlock, QRect(QPoint(15, 0), QPoint(42, 17))); // (15, 0, 43, 18)
        QCOMPARE(g.base, QRect(QPoint(1, 1), QPoint(41, 16)));        // (1, 1, 42, 17)
        QCOMPARE(g.corner, 9);
        QCOMPARE(g.pinX[0], 10);
        QCOMPARE(g.pinX[1], 21);
        QCOMPARE(g.pinX[2], 33);
    }

    void geometryRounding_data()
    {
        QTest::addColumn<int>("fw");
        QTest::addColumn<int>("fh");
        QTest::addColumn<int>("k");
        QTest::addColumn<int>("r");
        // (38 - 2) / 4.5 = 8 exactly; (11 - 2) / 4.5 = 2; (20 - 2) / 4 = 4.5 rounds to the even 4.
        QTest::newRow("38 x 20") << 38 << 20 << 8 << 2;
        QTest::newRow("11 x 20") << 11 << 20 << 2 << 0;
        // A flat frame limits the radius: (6 - 2) / 4 = 1.
        QTest::newRow("43 x 6") << 43 << 6 << 9 << 1;
        // (16.25 - 2)... 18 wide: (18 - 2) / 4.5 = 3.56 rounds to 4.
        QTest::newRow("18 x 43") << 18 << 43 << 4 << 1;
    }

    void geometryRounding()
    {
        QFETCH(int, fw);
        QFETCH(int, fh);
        QFETCH(int, k);
        QFETCH(int, r);
        const SetupCtrls::JumperGeometry g = SetupCtrls::jumperGeometry(fw, fh);
        QCOMPARE(g.k, k);
        QCOMPARE(g.r, r);
        QCOMPARE(g.p, k + 1);
        QCOMPARE(g.d, fw / 2 - (k + 1) + 2);
    }

    // Where the frame's four corners land in each turn, as the turns are described: down is half a turn,
    // left a quarter turn counter-clockwise (the top edge becomes the left edge, the left end the bottom),
    // right a quarter turn clockwise (the top edge becomes the right edge, the left end the top).
    void turnedCorners_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QList<QPoint>>("corners"); // where top left, top right, bottom left, bottom right go
        QTest::newRow("up") << int(otUp) << QSize(3, 2) << QList<QPoint>{{0, 0}, {2, 0}, {0, 1}, {2, 1}};
        QTest::newRow("down") << int(otDown) << QSize(3, 2) << QList<QPoint>{{2, 1}, {0, 1}, {2, 0}, {0, 0}};
        QTest::newRow("left") << int(otLeft) << QSize(2, 3) << QList<QPoint>{{0, 2}, {0, 0}, {1, 2}, {1, 0}};
        QTest::newRow("right") << int(otRight) << QSize(2, 3)
                               << QList<QPoint>{{1, 0}, {1, 2}, {0, 0}, {0, 2}};
    }

    void turnedCorners()
    {
        QFETCH(int, orientation);
        QFETCH(QSize, size);
        QFETCH(QList<QPoint>, corners);
        QImage frame(3, 2, QImage::Format_RGB32);
        const QList<QPoint> from{{0, 0}, {2, 0}, {0, 1}, {2, 1}};
        const QList<QRgb> marks{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
        frame.fill(Qt::black);
        for (int i = 0; i < 4; ++i)
            frame.setPixel(from[i], marks[i]);
        const QImage view = SetupCtrls::turnJumperImage(frame, TOrientationType(orientation));
        QCOMPARE(view.size(), size);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(view.pixel(corners[i]), marks[i]);
    }

    // The turns move whole pictures: turning back undoes a turn, and two quarter turns make half a turn. With
    // a distinct value in every pixel of an odd-sized frame, no pixel can go astray.
    void turnsCompose()
    {
        QImage frame(5, 3, QImage::Format_RGB32);
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                frame.setPixel(x, y, qRgb(40 * x, 60 * y, 7));
        const auto turn = [](const QImage &image, TOrientationType o) {
            return SetupCtrls::turnJumperImage(image, o);
        };
        QCOMPARE(turn(frame, otUp), frame);
        QCOMPARE(turn(turn(frame, otDown), otDown), frame);
        QCOMPARE(turn(turn(frame, otLeft), otRight), frame);
        QCOMPARE(turn(turn(frame, otRight), otLeft), frame);
        QCOMPARE(turn(turn(frame, otLeft), otLeft), turn(frame, otDown));
        QCOMPARE(turn(turn(frame, otRight), otRight), turn(frame, otDown));
    }

    // The default 43 x 18 drawing, probed area by area: every pixel of an area has the colour given.
    void drawing_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("border");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QColor>("color");
        const auto row = [](const char *name, TJumperState state, QRect area, QColor color,
                            TBorderStyle border = bsSingle) {
            QTest::newRow(name) << int(state) << int(border) << area << color;
        };
        const auto point = [](int x, int y) {
            return QRect(x, y, 1, 1);
        };
        // Open: background outside the base, the base's black outline one pixel in, grey inside; the rounded
        // corner leaves the frame's corner to the background.
        row("open: background left", jsOpen, point(0, 9), background);
        row("open: background right", jsOpen, point(42, 9), background);
        row("open: background below", jsOpen, point(21, 17), background);
        row("open: round corner", jsOpen, point(1, 1), background);
        row("open: outline left", jsOpen, point(1, 9), black);
        row("open: outline right", jsOpen, point(41, 9), black);
        row("open: outline top", jsOpen, point(21, 1), black);
        row("open: outline bottom", jsOpen, point(21, 16), black);
        row("open: base", jsOpen, point(2, 9), gray);
        row("open: base between pins", jsOpen, point(15, 4), gray);
        // Three yellow pins of radius 3 on row 9, each in the box (x - 3, 6, x + 3, 12).
        for (const int x : {10, 21, 33}) {
            QTest::addRow("open: pin %d", x)
                << int(jsOpen) << int(bsSingle) << QRect(x - 3, 9, 6, 1) << yellow;
            QTest::addRow("open: right of pin %d", x)
                << int(jsOpen) << int(bsSingle) << point(x + 3, 9) << gray;
            QTest::addRow("open: above pin %d", x) << int(jsOpen) << int(bsSingle) << point(x, 5) << gray;
        }
        // Left: a maroon block with black outline from x = 0 to 26 over the full height, the left and middle
        // pins on top of it, the right pin on the base.
        row("left: outline left", jsLeft, QRect(0, 0, 1, 18), black);
        row("left: outline right", jsLeft, QRect(26, 0, 1, 18), black);
        row("left: outline top", jsLeft, point(13, 0), black);
        row("left: outline bottom", jsLeft, point(13, 17), black);
        row("left: block top left", jsLeft, point(1, 1), maroon);
        row("left: block bottom right", jsLeft, point(25, 16), maroon);
        row("left: block between pins", jsLeft, point(15, 9), maroon);
        row("left: base right of it", jsLeft, point(27, 9), gray);
        row("left: base right of the pin", jsLeft, point(37, 9), gray);
        row("left: left pin", jsLeft, point(10, 9), yellow);
        row("left: middle pin", jsLeft, point(21, 9), yellow);
        row("left: right pin", jsLeft, point(33, 9), yellow);
        // Right: the block from x = 15 to the frame's right edge.
        row("right: outline left", jsRight, QRect(15, 0, 1, 18), black);
        row("right: outline right", jsRight, QRect(42, 0, 1, 18), black);
        row("right: base left of it", jsRight, point(14, 9), gray);
        row("right: block", jsRight, point(30, 3), maroon);
        row("right: left pin on the base", jsRight, point(10, 9), yellow);
        // Without a border the base has no visible outline.
        row("no border: left", jsOpen, point(1, 9), gray, bsNone);
        row("no border: top", jsOpen, point(21, 1), gray, bsNone);
    }

    void drawing()
    {
        QFETCH(int, state);
        QFETCH(int, border);
        QFETCH(QRect, area);
        QFETCH(QColor, color);
        const QImage frame = SetupCtrls::drawJumperFrame(43, 18, TJumperState(state), background, gray,
                                                         yellow, maroon, TBorderStyle(border));
        QCOMPARE(frame.size(), QSize(43, 18));
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                QVERIFY2(frame.pixelColor(x, y) == color, qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
        }
    }

    // On a screen of twice the density the same shapes are drawn at the screen's pixels: crisp, in the same
    // places, the outlines still one unit wide, and turned as at one pixel per unit.
    void denseDrawing_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("border");
        QTest::newRow("open") << int(jsOpen) << int(bsSingle);
        QTest::newRow("left") << int(jsLeft) << int(bsSingle);
        QTest::newRow("right, no border") << int(jsRight) << int(bsNone);
    }

    void denseDrawing()
    {
        QFETCH(int, state);
        QFETCH(int, border);
        const auto draw = [&](qreal ratio) {
            return SetupCtrls::drawJumperFrame(43, 18, TJumperState(state), background, gray, yellow, maroon,
                                               TBorderStyle(border), ratio);
        };
        const QImage single = draw(1.0);
        const QImage dense = draw(2.0);
        const QString departure = testsupport::denseDeparture(single, dense);
        QVERIFY2(departure.isEmpty(), qPrintable(departure));
        QVERIFY(!testsupport::isEnlargement(single, dense));
        // The base's outline: two screen pixels of black, then the base.
        if (state == jsOpen) {
            QCOMPARE(dense.pixelColor(42, 2), black);
            QCOMPARE(dense.pixelColor(42, 3), black);
            QCOMPARE(dense.pixelColor(42, 4), gray);
        }
        const QImage turned = SetupCtrls::turnJumperImage(dense, otLeft);
        QCOMPARE(turned.size(), QSize(36, 86));
        QCOMPARE(turned.devicePixelRatio(), 2.0);
    }

    void settersRules()
    {
        TThreeJumper jumper;
        QCOMPARE(jumper.size(), QSize(43, 18));
        QCOMPARE(jumper.JumperState(), jsOpen);
        QCOMPARE(jumper.Orientation(), otUp);
        QCOMPARE(jumper.BorderStyle(), bsSingle);
        QVERIFY(jumper.AllowOpen());

        // Clearing AllowOpen while open moves to the left; jsOpen is then refused.
        jumper.setAllowOpen(false);
        QCOMPARE(jumper.JumperState(), jsLeft);
        jumper.setJumperState(jsOpen);
        QCOMPARE(jumper.JumperState(), jsLeft);
        // Clearing it in jsRight keeps jsRight.
        jumper.setAllowOpen(true);
        jumper.setJumperState(jsRight);
        jumper.setAllowOpen(false);
        QCOMPARE(jumper.JumperState(), jsRight);
    }

    void clickCycles_data()
    {
        QTest::addColumn<bool>("allowOpen");
        QTest::addColumn<QList<int>>("states");
        QTest::newRow("open allowed") << true << QList<int>{jsRight, jsOpen, jsLeft};
        QTest::newRow("open not allowed") << false << QList<int>{jsRight, jsLeft, jsRight};
    }

    void clickCycles()
    {
        QFETCH(bool, allowOpen);
        QFETCH(QList<int>, states);
        TThreeJumper jumper;
        jumper.setJumperState(jsLeft);
        jumper.setAllowOpen(allowOpen);
        QList<int> seen;
        jumper.OnClick = [&](QObject *sender) {
            QCOMPARE(sender, &jumper);
            seen << jumper.JumperState(); // the handler reads the new state
        };
        for (int i = 0; i < states.size(); ++i)
            QTest::mouseClick(&jumper, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(seen, states);
        // A press that is released outside, or a right click, is no click.
        QTest::mousePress(&jumper, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(&jumper, Qt::LeftButton, {}, QPoint(60, 5));
        QTest::mouseClick(&jumper, Qt::RightButton, {}, QPoint(5, 5));
        QCOMPARE(seen.size(), states.size());
    }

    void turningAPaintedControlExchangesItsSize()
    {
        QWidget parent;
        parent.resize(100, 100);
        auto *jumper = new TThreeJumper(&parent);
        jumper->setJumperState(jsLeft);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QTRY_VERIFY(jumper->HasPainted());

        // Within the horizontal pair the size stays; jsLeft now shows its block on the right.
        jumper->setOrientation(otDown);
        QVERIFY(!jumper->SwapPending());
        QTRY_COMPARE(jumper->ViewBuffer(), SetupCtrls::turnJumperImage(jumper->DrawBuffer(), otDown));
        QCOMPARE(jumper->size(), QSize(43, 18));
        QCOMPARE(jumper->ViewBuffer().pixelColor(42, 9), black);
        QCOMPARE(jumper->ViewBuffer().pixelColor(30, 3), maroon);

        // To the vertical pair: 18 x 43, the pins in a column and the jsLeft block at the bottom.
        jumper->setOrientation(otLeft);
        QVERIFY(jumper->SwapPending());
        QTRY_COMPARE(jumper->size(), QSize(18, 43));
        QTRY_COMPARE(jumper->ViewBuffer().size(), QSize(18, 43));
        QTRY_VERIFY(!jumper->SwapPending());
        QTRY_COMPARE(jumper->DrawBuffer().size(), QSize(43, 18));
        const QImage view = jumper->ViewBuffer();
        QCOMPARE(view.pixelColor(9, 42 - 10), yellow);
        QCOMPARE(view.pixelColor(9, 42 - 21), yellow);
        QCOMPARE(view.pixelColor(9, 42 - 33), yellow);
        QCOMPARE(view.pixelColor(9, 42), black);       // the block's outline on the bottom edge
        QCOMPARE(view.pixelColor(3, 42 - 15), maroon); // the block in the lower part
        QCOMPARE(view.pixelColor(3, 3), gray);         // the base at the top
    }

    void orientationBeforeTheFirstPaintKeepsTheSize()
    {
        QWidget parent;
        parent.resize(100, 100);
        auto *jumper = new TThreeJumper(&parent);
        jumper->resize(18, 43);
        jumper->setOrientation(otRight);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QTRY_VERIFY(jumper->HasPainted());
        QCOMPARE(jumper->size(), QSize(18, 43));
        QCOMPARE(jumper->DrawBuffer().size(), QSize(43, 18));
    }

    void turningThereAndBackKeepsTheSize()
    {
        QWidget parent;
        parent.resize(100, 100);
        auto *jumper = new TThreeJumper(&parent);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QTRY_VERIFY(jumper->HasPainted());
        jumper->setOrientation(otLeft);
        jumper->setOrientation(otUp);
        QVERIFY(!jumper->SwapPending());
        QCOMPARE(jumper->size(), QSize(43, 18));
    }

    void backgroundFromTheParentPanel()
    {
        TRadioPanel panel;
        panel.setColor(QColor(10, 120, 30));
        auto *onPanel = new TThreeJumper(&panel);
        QCOMPARE(onPanel->backgroundColor(), QColor(10, 120, 30));

        // Any other parent, whatever its colour: the button face.
        QWidget plain;
        QPalette pal = plain.palette();
        pal.setColor(QPalette::Window, Qt::red);
        plain.setPalette(pal);
        auto *onPlain = new TThreeJumper(&plain);
        QCOMPARE(onPlain->backgroundColor(), talvo::buttonFaceColor());

        // A class derived from the panel does not count.
        DerivedPanel derived;
        derived.setColor(QColor(10, 120, 30));
        auto *onDerived = new TThreeJumper(&derived);
        QCOMPARE(onDerived->backgroundColor(), talvo::buttonFaceColor());
    }
};

QTEST_MAIN(TestThreeJumper)
#include "tst_threejumper.moc"
