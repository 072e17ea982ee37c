#include "radiopanel.h"
#include "syscolors.h"
#include "threejumper.h"

#include <QApplication>
#include <QTest>

namespace {

const QColor background(200, 200, 200);
const QColor gray(128, 128, 128);
const QColor yellow(255, 255, 0);
const QColor maroon(128, 0, 0);
const QColor black(0, 0, 0);

QColor at(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y);
}

QImage defaultFrame(TJumperState state, TBorderStyle border = bsSingle)
{
    return drawJumperFrame(43, 18, state, background, gray, yellow, maroon, border);
}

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
        const JumperGeometry g = jumperGeometry(43, 18);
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
        const JumperGeometry g = jumperGeometry(fw, fh);
        QCOMPARE(g.k, k);
        QCOMPARE(g.r, r);
        QCOMPARE(g.p, k + 1);
        QCOMPARE(g.d, fw / 2 - (k + 1) + 2);
    }

    // Each turn by its mapping, on a 3 x 2 frame with a distinct value in every pixel.
    void turns_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("size");
        QTest::newRow("up") << int(otUp) << QSize(3, 2);
        QTest::newRow("down") << int(otDown) << QSize(3, 2);
        QTest::newRow("left") << int(otLeft) << QSize(2, 3);
        QTest::newRow("right") << int(otRight) << QSize(2, 3);
    }

    void turns()
    {
        QFETCH(int, orientation);
        QFETCH(QSize, size);
        const int fw = 3;
        const int fh = 2;
        QImage frame(fw, fh, QImage::Format_RGB32);
        for (int y = 0; y < fh; ++y)
            for (int x = 0; x < fw; ++x)
                frame.setPixel(x, y, qRgb(10 * x, 10 * y, 7));
        const QImage view = turnJumperImage(frame, TOrientationType(orientation));
        QCOMPARE(view.size(), size);
        for (int y = 0; y < fh; ++y) {
            for (int x = 0; x < fw; ++x) {
                QPoint to(x, y);
                switch (TOrientationType(orientation)) {
                case otUp:
                    break;
                case otDown:
                    to = QPoint(fw - 1 - x, fh - 1 - y);
                    break;
                case otLeft:
                    to = QPoint(y, fw - 1 - x);
                    break;
                case otRight:
                    to = QPoint(fh - 1 - y, x);
                    break;
                }
                QCOMPARE(view.pixel(to), frame.pixel(x, y));
            }
        }
    }

    void turnedCorners()
    {
        QImage frame(3, 2, QImage::Format_RGB32);
        frame.fill(Qt::white);
        frame.setPixel(0, 0, qRgb(255, 0, 0)); // the frame's top-left corner
        // Left: the top edge becomes the left edge, the left end the bottom.
        QCOMPARE(turnJumperImage(frame, otLeft).pixel(0, 2), qRgb(255, 0, 0));
        // Right: the top edge becomes the right edge, the left end the top.
        QCOMPARE(turnJumperImage(frame, otRight).pixel(1, 0), qRgb(255, 0, 0));
        QCOMPARE(turnJumperImage(frame, otDown).pixel(2, 1), qRgb(255, 0, 0));
    }

    void drawingOpen()
    {
        const QImage frame = defaultFrame(jsOpen);
        QCOMPARE(frame.size(), QSize(43, 18));
        // Background outside the base, the base's black outline one pixel in, grey inside.
        QCOMPARE(at(frame, 0, 9), background);
        QCOMPARE(at(frame, 42, 9), background);
        QCOMPARE(at(frame, 1, 9), black);
        QCOMPARE(at(frame, 41, 9), black);
        QCOMPARE(at(frame, 21, 1), black);
        QCOMPARE(at(frame, 21, 16), black);
        QCOMPARE(at(frame, 21, 17), background);
        QCOMPARE(at(frame, 2, 9), gray);
        QCOMPARE(at(frame, 15, 4), gray);
        // The rounded corner leaves the frame's corner to the background.
        QCOMPARE(at(frame, 1, 1), background);
        // Three yellow pins of radius 3 on row 9: the box (x - 3, 6, x + 3, 12).
        for (int x : {10, 21, 33}) {
            QCOMPARE(at(frame, x, 9), yellow);
            QCOMPARE(at(frame, x - 3, 9), yellow);
            QCOMPARE(at(frame, x + 2, 9), yellow);
            QCOMPARE(at(frame, x + 3, 9), gray);
            QCOMPARE(at(frame, x, 5), gray);
        }
    }

    void drawingLeftBlock()
    {
        const QImage frame = defaultFrame(jsLeft);
        // A maroon block with black outline from x = 0 to 26 over the full height.
        for (int y = 0; y < 18; ++y) {
            QCOMPARE(at(frame, 0, y), black);
            QCOMPARE(at(frame, 26, y), black);
        }
        QCOMPARE(at(frame, 13, 0), black);
        QCOMPARE(at(frame, 13, 17), black);
        QCOMPARE(at(frame, 1, 1), maroon);
        QCOMPARE(at(frame, 25, 16), maroon);
        QCOMPARE(at(frame, 15, 9), maroon);
        // Right of the block: the base.
        QCOMPARE(at(frame, 27, 9), gray);
        // Left and middle pins on top of the block, the right pin on the base.
        QCOMPARE(at(frame, 10, 9), yellow);
        QCOMPARE(at(frame, 21, 9), yellow);
        QCOMPARE(at(frame, 33, 9), yellow);
        QCOMPARE(at(frame, 37, 9), gray);
    }

    void drawingRightBlock()
    {
        const QImage frame = defaultFrame(jsRight);
        for (int y = 0; y < 18; ++y) {
            QCOMPARE(at(frame, 15, y), black);
            QCOMPARE(at(frame, 42, y), black);
        }
        QCOMPARE(at(frame, 14, 9), gray);
        QCOMPARE(at(frame, 30, 3), maroon);
        QCOMPARE(at(frame, 10, 9), yellow);
    }

    void drawingWithoutBorder()
    {
        const QImage frame = defaultFrame(jsOpen, bsNone);
        QCOMPARE(at(frame, 1, 9), gray);
        QCOMPARE(at(frame, 21, 1), gray);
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
        QTRY_COMPARE(jumper->ViewBuffer(), turnJumperImage(jumper->DrawBuffer(), otDown));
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
