// The guided walk without a window on screen: rings that open no popup show where the walk went by being lit.
#include "boardimage.h"
#include "guidedwalk.h"
#include "highlighttypes.h"
#include "makehighlight.h"
#include "menuentries.h"
#include "recordinghighlight.h"

#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <memory>

using SetupCtrls::THighlightType;
using enum SetupCtrls::THighlightType;

namespace {

// A main menu and a board image naming it, neither shown, with rings whose entries have joined the walk as
// their first paint would join them.
class Board {
public:
    Board()
    {
        menu.addMenu(QStringLiteral("&File"));
        menu.addMenu(QStringLiteral("&Help"));
        image.setMenu(&menu);
        walk = SetupCtrls::GuidedWalk::of(&menu);
    }

    TBoardHighlight *ring(const QString &name, THighlightType type, const QString &title)
    {
        TBoardHighlight *h = testsupport::makeHighlight(&image, name, QRect(0, 0, 20, 20), type, title);
        h->setCreatePopup(false);
        const SetupCtrls::HighlightCategory &category = SetupCtrls::highlightTypeMeaning(type).category;
        if (SetupCtrls::MenuEntry *entry =
                SetupCtrls::addMenuEntry(&menu, category, title, h->EntryNameBase()))
            walk->addGroup(h, entry);
        return h;
    }

    QMenu *category(const QString &caption) const
    {
        const QList<QAction *> items = menu.actions();
        for (QAction *item : items) {
            if (item->text() == caption)
                return item->menu();
        }
        return nullptr;
    }

    QList<TBoardHighlight *> lit() const
    {
        QList<TBoardHighlight *> result;
        const QList<TBoardHighlight *> all = image.findChildren<TBoardHighlight *>();
        for (TBoardHighlight *h : all) {
            if (h->Lit())
                result << h;
        }
        return result;
    }

    QMenuBar menu;
    TBoardImage image;
    SetupCtrls::GuidedWalk *walk = nullptr;
};

QList<TBoardHighlight *> owners(const QList<SetupCtrls::GuidedWalk::Group> &groups)
{
    QList<TBoardHighlight *> result;
    for (const SetupCtrls::GuidedWalk::Group &group : groups)
        result << group.owner;
    return result;
}

} // namespace

class TestGuidedWalk : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Next and Previous follow the menu order of the category, wrap around at both ends, open whole groups
    // (from any member), and stay in the category; a category of one opens its group again.
    void walkFollowsTheMenuAndWraps()
    {
        Board board;
        TBoardHighlight *usb = board.ring(QStringLiteral("USB"), htOptions, QStringLiteral("&USB Connector"));
        TBoardHighlight *ttl = board.ring(QStringLiteral("TTL"), htSettings, QStringLiteral("&TTL"));
        TBoardHighlight *led = board.ring(QStringLiteral("Led"), htOptions, QStringLiteral("LED Light"));
        TBoardHighlight *mini =
            board.ring(QStringLiteral("MiniUSB"), htOptions, QStringLiteral("&USB Connector"));
        TBoardHighlight *relay = board.ring(QStringLiteral("Relay"), htOptions, QStringLiteral("Relay"));
        QCOMPARE(owners(board.walk->groups(QStringLiteral("&Options"))),
                 (QList<TBoardHighlight *>{usb, led, relay}));
        QCOMPARE(owners(board.walk->groups(QStringLiteral("&Settings"))), QList<TBoardHighlight *>{ttl});
        QVERIFY(board.walk->groups(QStringLiteral("&Calibration")).isEmpty());

        // The entry opens its group at the member that made it.
        board.category(QStringLiteral("&Options"))->actions().at(0)->trigger();
        QCOMPARE(board.lit(), (QList<TBoardHighlight *>{usb, mini}));

        board.walk->next(mini); // from the member that did not make the entry
        QCOMPARE(board.lit(), QList<TBoardHighlight *>{led});
        board.walk->next(led);
        QCOMPARE(board.lit(), QList<TBoardHighlight *>{relay});
        board.walk->next(relay); // last to first
        QCOMPARE(board.lit(), (QList<TBoardHighlight *>{usb, mini}));
        board.walk->previous(usb); // first to last
        QCOMPARE(board.lit(), QList<TBoardHighlight *>{relay});

        relay->PopupClosed();
        ttl->MenuEntryClick(ttl);
        board.walk->next(ttl);
        QCOMPARE(board.lit(), QList<TBoardHighlight *>{ttl});
        board.walk->previous(ttl);
        QCOMPARE(board.lit(), QList<TBoardHighlight *>{ttl});
    }

    // The walk finds a ring's entry by its Title and type as they are now; an item the page put into a
    // category itself is a stop that opens nothing.
    void entriesTheWalkDoesNotKnow()
    {
        Board board;
        TBoardHighlight *a = board.ring(QStringLiteral("A"), htOptions, QStringLiteral("A"));
        TBoardHighlight *b = board.ring(QStringLiteral("B"), htOptions, QStringLiteral("B"));
        board.category(QStringLiteral("&Options"))->addAction(QStringLiteral("The page's own"));

        b->MenuEntryClick(b);
        board.walk->next(b);
        QVERIFY(board.lit().isEmpty());
        QCOMPARE(owners(board.walk->groups(QStringLiteral("&Options"))), (QList<TBoardHighlight *>{a, b}));

        // A retitled ring has no entry any more: the walk does not move it.
        a->setTitle(QStringLiteral("A, retitled"));
        a->MenuEntryClick(a);
        board.walk->next(a);
        QCOMPARE(board.lit(), QList<TBoardHighlight *>{a});
        // Nor does a ring whose type changed after its entry was made.
        a->PopupClosed();
        b->setHighlightType(htSettings);
        b->MenuEntryClick(b);
        board.walk->previous(b);
        QCOMPARE(board.lit(), QList<TBoardHighlight *>{b});
    }

    void start_data()
    {
        QTest::addColumn<bool>("withFirst");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("First unset") << false << QStringList();
        QTest::newRow("First set") << true
                                   << QStringList{QStringLiteral("enter 0"), QStringLiteral("click"),
                                                  QStringLiteral("leave 0")};
    }

    // Start is the pointer coming onto First, a click and the pointer going away, in that order.
    void start()
    {
        QFETCH(bool, withFirst);
        QFETCH(QStringList, calls);
        TBoardImage image;
        auto *highlight = new testsupport::RecordingHighlight(&image);
        if (withFirst)
            image.setFirst(highlight);
        SetupCtrls::GuidedWalk::start(&image);
        QCOMPARE(highlight->calls, calls);
    }

    void startAfterFirstIsGone()
    {
        TBoardImage image;
        auto highlight = std::make_unique<testsupport::RecordingHighlight>(&image);
        image.setFirst(highlight.get());
        highlight.reset();
        QCOMPARE(image.First(), nullptr);
        SetupCtrls::GuidedWalk::start(&image); // nothing to call, nothing breaks
    }
};

QTEST_MAIN(TestGuidedWalk)
#include "tst_guidedwalk.moc"
