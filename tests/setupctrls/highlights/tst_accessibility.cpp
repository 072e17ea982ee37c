/*
 * Checks what assistive technology is told about the board controls: roles, names, descriptions,
 * states and actions. The tests work through the QAccessible interfaces, as a screen reader would,
 * and compare the answers with the controls' own state. Board supplies the window, image and panel
 * for the highlight tests, seen() reads the two popup states, and an AccessibilityRecorder
 * collects the events sent while it exists. A test that opens a popup shows the board first and
 * creates or clears the recorder just before the step it judges.
 */
#include "accessibilityrecorder.h"
#include "boardhighlight.h"
#include "boardimage.h"
#include "makehighlight.h"
#include "popupform.h"
#include "radiopanel.h"
#include "threejumper.h"

#include <QAccessible>
#include <QCursor>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

using enum SetupCtrls::THighlightType;
using enum SetupCtrls::TJumperState;

namespace {

// A window with a board image for highlights, and a radio panel for their popup.
class Board {
public:
    Board()
    {
        window.resize(400, 300);
        image = new TBoardImage(&window);
        // Automatic size and centring are both off so that the image stays where the geometry
        // below puts it.
        image->setAutoSize(false);
        image->setCenterOnForm(false);
        image->setGeometry(0, 0, 300, 200);
        panel = new TRadioPanel(&window);
        panel->setLines(
            {QStringLiteral("Set the I/O level with this jumper."), QStringLiteral("5 V or 3.3 V.")});
    }

    bool show()
    {
        window.show();
        // The mouse stays away from the highlights and their popups.
        QCursor::setPos(window.screen()->geometry().bottomRight());
        // False when the window does not appear in time, so callers wrap show() in QVERIFY.
        return QTest::qWaitForWindowExposed(&window);
    }

    // Owns the image and the panel as its children; the two pointers below are good for as long as
    // the Board.
    QWidget window;
    TBoardImage *image = nullptr;
    TRadioPanel *panel = nullptr;
};

QAccessibleInterface *accessible(QObject *object)
{
    // The interface belongs to QAccessible's cache, so callers must not delete it. An object
    // without one gives null, which seen() does not check for.
    return QAccessible::queryAccessibleInterface(object);
}

struct Seen {
    bool expanded = false;
    bool checked = false;
    // Lets one QCOMPARE check both flags together.
    bool operator==(const Seen &) const = default;
};

Seen seen(QObject *object)
{
    const QAccessible::State state = accessible(object)->state();
    // The state's flags are one-bit fields of a wider integer; without the casts the braces would
    // reject them as a narrowing conversion.
    return {bool(state.expanded), bool(state.checked)};
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void highlightIsANamedButtonWithItsPartAndText()
    {
        // Never shown: the name, description, actions and states can be read without a window on
        // screen.
        Board board;
        auto *ttl =
            testsupport::makeHighlight(board.image, QStringLiteral("TTL"), QRect(10, 10, 40, 30), htSettings,
                                       QStringLiteral("&TTL/LVTTL Configuration"), board.panel);
        auto *led = testsupport::makeHighlight(board.image, QStringLiteral("Led"), QRect(60, 10, 40, 30),
                                               htOptions, QStringLiteral("LED Light"));
        QAccessibleInterface *iface = accessible(ttl);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Button);
        // The ampersand in the title marks a keyboard shortcut and must not be read out.
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("TTL/LVTTL Configuration"));
        // The description is the sentence for the highlight's type followed by the panel's lines,
        // joined by blanks. The Led highlight below has no panel and gets the sentence alone.
        QCOMPARE(
            iface->text(QAccessible::Description),
            QStringLiteral("Yellow circle: configuring jumpers and switches. Set the I/O level with this "
                           "jumper. 5 V or 3.3 V."));
        QCOMPARE(accessible(led)->text(QAccessible::Description),
                 QStringLiteral("Blue circle: information on standard and optional features."));
        // The lists are compared in order, so press has to come before show menu.
        QCOMPARE(iface->actionInterface()->actionNames(),
                 (QStringList{QAccessibleActionInterface::pressAction(),
                              QAccessibleActionInterface::showMenuAction()}));
        const QAccessible::State state = iface->state();
        // The first two flags say what the control can do, the next two what it is doing now;
        // before any popup only the first pair is set.
        QVERIFY(state.expandable);
        QVERIFY(state.checkable);
        QVERIFY(!state.expanded);
        QVERIFY(!state.checked);
    }

    // Hovering opens the group's popup (expanded), a click pins it (checked), closing clears both. Every
    // member of a linked group follows, and a change is told once: repeating an action tells nothing.
    void popupStatesAreToldOnChangeOnly()
    {
        Board board;
        const QString title = QStringLiteral("&USB Connector");
        // The shared title makes these two one group.
        auto *usb = testsupport::makeHighlight(board.image, QStringLiteral("USB"), QRect(10, 10, 40, 30),
                                               htOptions, title);
        auto *mini = testsupport::makeHighlight(board.image, QStringLiteral("MiniUSB"), QRect(60, 10, 40, 30),
                                                htOptions, title);
        QVERIFY(board.show());
        // Created after the board is shown, so events from showing it are not counted.
        testsupport::AccessibilityRecorder recorder;
        QAccessibleActionInterface *actions = accessible(mini)->actionInterface();

        actions->doAction(QAccessibleActionInterface::showMenuAction());
        QVERIFY(mini->Popup() && mini->Popup()->isVisible());
        QVERIFY(!mini->Pinned());
        for (TBoardHighlight *h : {usb, mini}) {
            QCOMPARE(seen(h), (Seen{true, false}));
            // A failed QCOMPARE leaves the test, so first() below is not reached with an empty
            // list.
            QCOMPARE(recorder.changesOf(h).size(), 1);
            // The flags in a recorded change say which states changed, not what they are now.
            // Opening marks expanded alone; the later pin marks checked alone although the popup
            // is still expanded.
            QVERIFY(recorder.changesOf(h).first().expanded);
            QVERIFY(!recorder.changesOf(h).first().checked);
        }
        recorder.clear();
        actions->doAction(QAccessibleActionInterface::showMenuAction());
        QVERIFY(recorder.changesOf(usb).isEmpty());
        QVERIFY(recorder.changesOf(mini).isEmpty());

        // The other member's press pins the popup its partner built.
        accessible(usb)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The press went to usb but is checked on mini, because pinning belongs to the group.
        QVERIFY(mini->Pinned());
        for (TBoardHighlight *h : {usb, mini}) {
            QCOMPARE(seen(h), (Seen{true, true}));
            QCOMPARE(recorder.changesOf(h).size(), 1);
            QVERIFY(recorder.changesOf(h).first().checked);
            QVERIFY(!recorder.changesOf(h).first().expanded);
        }
        recorder.clear();
        // A second press does not unpin: the state stays as it is and there is nothing to tell.
        accessible(usb)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(recorder.changesOf(usb).isEmpty());

        mini->Popup()->DoneButton()->click();
        // Closing hides the popup and keeps the object, so Popup() still returns it.
        QVERIFY(mini->Popup()->isHidden());
        for (TBoardHighlight *h : {usb, mini}) {
            QCOMPARE(seen(h), (Seen{false, false}));
            QCOMPARE(recorder.changesOf(h).size(), 1);
            // Both states fall together and arrive as one event with both flags, not as two.
            QVERIFY(recorder.changesOf(h).first().expanded && recorder.changesOf(h).first().checked);
        }
    }

    // A press on a highlight whose popup was never opened does what a real click does, with the pointer
    // coming first: the popup opens pinned.
    void pressOpensThePopupPinned()
    {
        Board board;
        auto *ttl =
            testsupport::makeHighlight(board.image, QStringLiteral("TTL"), QRect(10, 10, 40, 30), htSettings,
                                       QStringLiteral("&TTL/LVTTL Configuration"), board.panel);
        int clicks = 0;
        ttl->OnClick = [&](QObject *) {
            ++clicks;
        };
        QVERIFY(board.show());
        accessible(ttl)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The press goes through the page's own click handler, exactly once.
        QCOMPARE(clicks, 1);
        QVERIFY(ttl->Popup() && ttl->Popup()->isVisible());
        QVERIFY(ttl->Pinned());
        QCOMPARE(seen(ttl), (Seen{true, true}));

        // The popup's parts are named as a user would call them.
        TPopupForm *popup = ttl->Popup();
        QCOMPARE(accessible(popup)->text(QAccessible::Name), QStringLiteral("TTL/LVTTL Configuration"));
        // The panel has no title of its own; once in the popup it goes by the highlight's.
        QCOMPARE(accessible(board.panel)->text(QAccessible::Name), QStringLiteral("TTL/LVTTL Configuration"));
        QCOMPARE(accessible(popup->StatusMemo())->text(QAccessible::Name), QStringLiteral("Explanation"));
        QCOMPARE(accessible(popup->DoneButton())->text(QAccessible::Name), QStringLiteral("Done"));
        // Only asks that there is a description and leaves its wording open.
        QVERIFY(!accessible(popup->NextButton())->text(QAccessible::Description).isEmpty());
    }

    void jumperIsAValueWithItsWord()
    {
        QWidget panel;
        auto *label = new QLabel(QStringLiteral("VIO"), &panel);
        // This label lies directly above the jumper with the same left edge, while the next one is
        // beside it in the same row. The jumper must take its name from the one above.
        label->setGeometry(48, 8, 41, 17);
        auto *beside = new QLabel(QStringLiteral("+5V"), &panel);
        beside->setGeometry(8, 26, 38, 17);
        auto *jumper = new TThreeJumper(&panel);
        jumper->setGeometry(48, 26, 43, 18);
        jumper->setJumperState(jsLeft);
        auto *unlabelled = new TThreeJumper(&panel);
        // Well below both labels, so no label belongs to it and the name falls back to the bare
        // word.
        unlabelled->setGeometry(48, 100, 43, 18);
        int clicks = 0;
        jumper->OnClick = [&](QObject *) {
            ++clicks;
        };

        QAccessibleInterface *iface = accessible(jumper);
        QCOMPARE(iface->role(), QAccessible::Slider);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("VIO jumper"));
        QCOMPARE(accessible(unlabelled)->text(QAccessible::Name), QStringLiteral("Jumper"));
        QAccessibleValueInterface *value = iface->valueInterface();
        QVERIFY(value);
        // The values are 0 for open, 1 for left and 2 for right.
        QCOMPARE(value->currentValue().toInt(), 1);
        QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("left"));

        testsupport::AccessibilityRecorder recorder;
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicks, 1);
        // A press moves the jumper one step, here from left to right.
        QCOMPARE(value->currentValue().toInt(), 2);
        QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("right"));
        QVERIFY(recorder.eventsOf(jumper).contains(QAccessible::ValueChanged));

        // Setting the value moves the jumper by clicks, so the page hears of it; a refused value does
        // nothing.
        value->setCurrentValue(0);
        QCOMPARE(jumper->JumperState(), jsOpen);
        // Clicks run left, right, open and back to left, so from right to open takes one click and
        // the count goes from 1 to 2.
        QCOMPARE(clicks, 2);
        value->setCurrentValue(2);
        QCOMPARE(jumper->JumperState(), jsRight);
        // From open the way to right leads over left, which takes two clicks and brings the count
        // to 4.
        QCOMPARE(clicks, 4);
        jumper->setAllowOpen(false);
        // Without the open state the range starts at left, so the 0 set next is out of range: the
        // jumper stays and the count remains 4.
        QCOMPARE(value->minimumValue().toInt(), 1);
        value->setCurrentValue(0);
        QCOMPARE(jumper->JumperState(), jsRight);
        QCOMPARE(clicks, 4);

        // Setting the same state tells nothing.
        recorder.clear();
        jumper->setJumperState(jsRight);
        QVERIFY(recorder.eventsOf(jumper).isEmpty());
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
