// Window frames and the outer-rectangle rules: the frame read from a window's rectangles, the pure rules
// that turn outer sizes and places into a client rectangle, and the fitter that redoes them once the real
// frame is known.

#include "windowframe.h"

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QTest>
#include <QWidget>

Q_DECLARE_METATYPE(talvo::OuterRules)

namespace {

// openbox's tool-window frame: one pixel at the sides, a 20 pixel title bar, a 5 pixel bottom edge.
const QMargins toolFrame(1, 20, 1, 5);

} // namespace

class TestWindowFrame : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void frameAround_data()
    {
        QTest::addColumn<QRect>("client");
        QTest::addColumn<QRect>("outer");
        QTest::addColumn<QMargins>("expected");
        QTest::newRow("framed") << QRect(831, 322, 192, 230) << QRect(830, 302, 194, 255) << toolFrame;
        QTest::newRow("not framed yet")
            << QRect(830, 302, 194, 230) << QRect(830, 302, 194, 230) << QMargins();
        // Seen on a real X server while the window was being reparented.
        QTest::newRow("passing 1 x 1 outer") << QRect(0, 0, 194, 230) << QRect(0, 0, 1, 1) << QMargins();
        QTest::newRow("outer off to one side")
            << QRect(831, 322, 192, 230) << QRect(840, 302, 194, 255) << QMargins();
        QTest::newRow("client at the frame's origin")
            << QRect(0, 0, 194, 230) << QRect(-1, -20, 196, 255) << toolFrame;
    }

    void frameAround()
    {
        QFETCH(QRect, client);
        QFETCH(QRect, outer);
        QFETCH(QMargins, expected);
        QCOMPARE(talvo::frameAround(client, outer), expected);
    }

    void keepOnScreen_data()
    {
        QTest::addColumn<QRect>("outer");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QPoint>("expected");
        const QRect screen(0, 0, 800, 600);
        QTest::newRow("inside") << QRect(10, 20, 100, 50) << screen << QPoint(10, 20);
        QTest::newRow("off the left and top") << QRect(-5, -9, 100, 50) << screen << QPoint(0, 0);
        QTest::newRow("off the right and bottom") << QRect(750, 580, 100, 50) << screen << QPoint(700, 550);
        QTest::newRow("wider than the screen") << QRect(10, 10, 900, 650) << screen << QPoint(-100, -50);
        QTest::newRow("exactly at the edge") << QRect(700, 550, 100, 50) << screen << QPoint(700, 550);
        // A work area that does not start at the origin (a panel on the left and at the top).
        const QRect area(40, 30, 760, 570);
        QTest::newRow("area: off the left and top") << QRect(10, 10, 100, 50) << area << QPoint(40, 30);
        QTest::newRow("area: off the right and bottom")
            << QRect(750, 580, 100, 50) << area << QPoint(700, 550);
    }

    void keepOnScreen()
    {
        QFETCH(QRect, outer);
        QFETCH(QRect, screen);
        QFETCH(QPoint, expected);
        QCOMPARE(talvo::keepOnScreen(outer, screen), expected);
        if (screen.topLeft().isNull())
            QCOMPARE(talvo::keepOnScreen(outer, screen.size()), expected);
    }

    void centredOver_data()
    {
        QTest::addColumn<QRect>("owner");
        QTest::addColumn<QSize>("outer");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("inside a moved window")
            << QRect(100, 50, 1000, 700) << QSize(311, 163) << QPoint(100 + 344, 50 + 268);
        QTest::newRow("larger than the owner")
            << QRect(0, 0, 300, 100) << QSize(401, 201) << QPoint(-50, -50);
        QTest::newRow("the sample on a full HD screen")
            << QRect(0, 0, 1920, 1080) << QSize(625, 188) << QPoint(647, 446);
    }

    void centredOver()
    {
        QFETCH(QRect, owner);
        QFETCH(QSize, outer);
        QFETCH(QPoint, expected);
        QCOMPARE(talvo::centredOver(owner, outer), expected);
    }

    void outerRect_data()
    {
        QTest::addColumn<talvo::OuterRules>("rules");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QRect>("expected");

        talvo::OuterRules popup;
        popup.minimumOuter = QSize(194, 122);
        popup.at = QPoint(300, 200);
        popup.screenRule = talvo::ScreenRule::KeepInside;
        popup.screen = QRect(0, 0, 1280, 1024);
        popup.client = QSize(153, 230);
        QTest::newRow("narrow client widened to the minimum outer width")
            << popup << toolFrame << QRect(300, 200, 194, 255);
        popup.client = QSize(242, 118);
        QTest::newRow("framed: the frame makes it tall enough")
            << popup << toolFrame << QRect(300, 200, 244, 143);
        QTest::newRow("no frame yet: the minimum outer height holds")
            << popup << QMargins() << QRect(300, 200, 242, 122);
        popup.client = QSize();
        popup.outer = QSize(194, 141);
        QTest::newRow("outer size asked: the frame does not change it")
            << popup << toolFrame << QRect(300, 200, 194, 141);
        popup.at = QPoint(1200, -30);
        QTest::newRow("kept inside the screen") << popup << toolFrame << QRect(1086, 0, 194, 141);

        talvo::OuterRules sample;
        sample.outer = QSize(625, 188);
        sample.centreOn = QRect(0, 0, 1024, 768);
        QTest::newRow("centred on the screen")
            << sample << QMargins(4, 30, 4, 4) << QRect(199, 290, 625, 188);

        talvo::OuterRules help;
        help.client = QSize(390, 177);
        help.centreOn = QRect(-300, -100, 600, 250);
        help.screenRule = talvo::ScreenRule::KeepTopLeftInside;
        help.screen = QRect(0, 24, 1024, 744);
        QTest::newRow("centred over a window: only the title bar is kept on the screen")
            << help << QMargins(4, 30, 4, 4) << QRect(0, 24, 398, 211);
        help.centreOn = QRect(800, 600, 600, 250);
        QTest::newRow("centred over a window that sticks out right and bottom: left there")
            << help << QMargins(4, 30, 4, 4) << QRect(901, 619, 398, 211);
    }

    void outerRect()
    {
        QFETCH(talvo::OuterRules, rules);
        QFETCH(QMargins, frame);
        QFETCH(QRect, expected);
        QCOMPARE(talvo::outerRect(rules, frame), expected);
    }

    // A reported place off by the frame (the known ways a window placed before it was framed comes out) is
    // put right; the rules' own place and a user's move stay, the user's even when it is close to the frame.
    void judgePlaceReport_data()
    {
        QTest::addColumn<QPoint>("reported");
        QTest::addColumn<bool>("putRight");
        const QPoint wanted(510, 311);
        QTest::newRow("where the rules put it") << wanted << false;
        QTest::newRow("client area where the frame belongs") << QPoint(509, 291) << true;
        QTest::newRow("frame where the client area belongs") << QPoint(511, 331) << true;
        QTest::newRow("off by the title bar") << QPoint(510, 291) << true;
        QTest::newRow("below by the title bar") << QPoint(510, 331) << true;
        QTest::newRow("moved by the user") << QPoint(550, 341) << false;
        QTest::newRow("moved up by the title bar and one more") << QPoint(510, 290) << false;
        QTest::newRow("moved left by the frame's edge alone") << QPoint(509, 311) << false;
    }

    void judgePlaceReport()
    {
        QFETCH(QPoint, reported);
        QFETCH(bool, putRight);
        QCOMPARE(talvo::judgePlaceReport(reported, QPoint(510, 311), toolFrame) ==
                     talvo::PlaceReport::PutRight,
                 putRight);
    }

    // The fitter lays the window out with a guessed frame and corrects it with the one the window gets once
    // shown (the offscreen platform makes one up); later showings keep what the user did.
    void fitterFollowsTheRealFrameDuringTheFirstShowing()
    {
        QWidget window;
        talvo::OuterRules rules;
        rules.outer = QSize(300, 200);
        rules.at = QPoint(50, 60);
        rules.startIsMinimum = true;
        auto *fitter = new talvo::FrameFitter(&window, rules);
        int fits = 0;
        connect(fitter, &talvo::FrameFitter::fitted, this, [&] { ++fits; });
        fitter->start(QMargins());
        QCOMPARE(fits, 1);
        QCOMPARE(window.size(), QSize(300, 200));

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QMargins frame = talvo::frameOf(&window);
        QVERIFY2(!frame.isNull(), "the platform gave the window no frame");
        QTRY_COMPARE(window.frameGeometry(), QRect(50, 60, 300, 200));
        QCOMPARE(fitter->appliedFrame(), frame);
        QCOMPARE(window.minimumSize(), window.size());
        QCOMPARE(fits, 2);

        // The next window of this kind starts from the frame this one got.
        QWidget other;
        QCOMPARE(talvo::learntFrame(&other, QMargins(9, 9, 9, 9)), frame);
        QWidget tool(nullptr, Qt::Tool);
        QCOMPARE(talvo::learntFrame(&tool, QMargins(9, 9, 9, 9)), QMargins(9, 9, 9, 9));

        // Moved and enlarged by the user, hidden and shown again: it stays as the user left it.
        const QRect moved(QPoint(10, 20), window.size() + QSize(40, 30));
        window.setGeometry(moved);
        window.hide();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.geometry(), moved);
        QCOMPARE(fits, 2);
    }
};

QTEST_MAIN(TestWindowFrame)
#include "tst_windowframe.moc"
