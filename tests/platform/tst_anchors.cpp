/*
 * Checks where anchored controls go when their parent changes size, first as plain arithmetic on
 * rectangles, then on real widgets. The widget tests set the geometry before the anchors, and the
 * parent's size at that time is the reference for later moves. A visible parent lays out its
 * children after a resize; a hidden one is laid out by a direct call.
 */
#include "anchors.h"

#include <QTest>
#include <QWidget>

using talvo::Anchor;
using talvo::Anchors;

class TestAnchors : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rule_data()
    {
        QTest::addColumn<int>("anchors");
        QTest::addColumn<QRect>("expected");
        // A 40 x 20 control at (30, 50) in a 200 x 100 parent that grows to 300 x 160.
        const int L = int(Anchor::Left), T = int(Anchor::Top), R = int(Anchor::Right),
                  B = int(Anchor::Bottom);
        QTest::newRow("left top stays") << (L | T) << QRect(30, 50, 40, 20);
        // The right edge is at 70, 130 from the parent's; 300 - 130 - 40 gives x = 130.
        QTest::newRow("right keeps its distance") << (R | T) << QRect(130, 50, 40, 20);
        QTest::newRow("left and right stretch") << (L | R | T) << QRect(30, 50, 140, 20);
        QTest::newRow("bottom keeps its distance") << (L | B) << QRect(30, 110, 40, 20);
        QTest::newRow("all four stretch both ways") << (L | T | R | B) << QRect(30, 50, 140, 80);
        // Centre 50 of 200 becomes 75 of 300; centre 60 of 100 becomes 96 of 160.
        QTest::newRow("neither side: proportional centre") << 0 << QRect(55, 86, 40, 20);
        QTest::newRow("bottom only: proportional across") << B << QRect(55, 110, 40, 20);
    }

    void rule()
    {
        QFETCH(int, anchors);
        QFETCH(QRect, expected);
        const QRect result = talvo::anchoredRect(QRect(30, 50, 40, 20), QSize(200, 100), QSize(300, 160),
                                                 Anchors::fromInt(anchors));
        QCOMPARE(result, expected);
    }

    void shrinkingBelowTheControlNeverGivesANegativeSize()
    {
        const QRect result =
            talvo::anchoredRect(QRect(10, 10, 50, 50), QSize(100, 100), QSize(40, 40), talvo::allAnchors);
        // The right gap is 40, so in a width of 40 the right edge would fall at 0, left of x = 10.
        // The size stops at 0 and the position stays.
        QCOMPARE(result, QRect(10, 10, 0, 0));
    }

    void childrenFollowTheirParent()
    {
        QWidget parent;
        parent.resize(200, 100);
        auto *stretched = new QWidget(&parent);
        stretched->setGeometry(6, 6, 188, 50);
        talvo::setAnchors(stretched, talvo::allAnchors);
        auto *button = new QWidget(&parent);
        button->setGeometry(80, 70, 40, 20);
        talvo::setAnchors(button, Anchors(Anchor::Bottom));
        QCOMPARE(talvo::anchors(button), Anchors(Anchor::Bottom));
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));

        parent.resize(300, 150);
        QTRY_COMPARE(stretched->geometry(), QRect(6, 6, 288, 100));
        // Across, centre 100 of 200 becomes 150 of 300, so x is 130; the bottom gap of 10 gives y
        // = 120.
        QCOMPARE(button->geometry(), QRect(130, 120, 40, 20));

        // Moved by hand: the new place is the reference from now on.
        button->move(10, 70);
        parent.resize(300, 200);
        // The move left a bottom gap of 60 in a height of 150, so y is 200 - 60 - 20 = 120.
        QTRY_COMPARE(button->geometry(), QRect(10, 120, 40, 20));
    }

    void hiddenParentsAreLaidOutOnRequest()
    {
        QWidget parent;
        parent.resize(200, 100);
        auto *child = new QWidget(&parent);
        child->setGeometry(0, 0, 200, 100);
        talvo::setAnchors(child, talvo::allAnchors);
        parent.resize(250, 120);
        // Qt holds back the resize event of a hidden widget until it is shown, so the layout has
        // to be asked for.
        talvo::applyAnchors(&parent);
        QCOMPARE(child->geometry(), QRect(0, 0, 250, 120));
    }
};

QTEST_MAIN(TestAnchors)
#include "tst_anchors.moc"
