// The frame a popup window takes from the window manager, read from its client and outer rectangles: the
// outer-size rules are redone with it, so a passing rectangle during reparenting must not count as a frame.

#include "boardhighlight.h"
#include "popupform.h"

#include <QMargins>
#include <QMenuBar>
#include <QRect>
#include <QTest>

class TestPopupFrame : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void frameAround_data()
    {
        QTest::addColumn<QRect>("client");
        QTest::addColumn<QRect>("outer");
        QTest::addColumn<QMargins>("expected");
        // openbox's tool-window frame: one pixel at the sides, a 20 pixel title bar, a 5 pixel bottom edge.
        QTest::newRow("framed") << QRect(831, 322, 192, 230) << QRect(830, 302, 194, 255)
                                << QMargins(1, 20, 1, 5);
        QTest::newRow("not framed yet")
            << QRect(830, 302, 194, 230) << QRect(830, 302, 194, 230) << QMargins();
        // Seen on a real X server while the window was being reparented.
        QTest::newRow("passing 1 x 1 outer") << QRect(0, 0, 194, 230) << QRect(0, 0, 1, 1) << QMargins();
        QTest::newRow("outer off to one side")
            << QRect(831, 322, 192, 230) << QRect(840, 302, 194, 255) << QMargins();
        QTest::newRow("client at the frame's origin")
            << QRect(0, 0, 194, 230) << QRect(-1, -20, 196, 255) << QMargins(1, 20, 1, 5);
    }

    void frameAround()
    {
        QFETCH(QRect, client);
        QFETCH(QRect, outer);
        QFETCH(QMargins, expected);
        QCOMPARE(talvo::frameAround(client, outer), expected);
    }
};

QTEST_APPLESS_MAIN(TestPopupFrame)
#include "tst_popupframe.moc"
