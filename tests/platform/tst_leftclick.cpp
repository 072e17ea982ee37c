// The click rule shared by every clickable control: the left button pressed and released inside, and a
// double click counted once. Run over each control that counts clicks, with the events a real X server
// delivers.

#include "imagecontrol.h"
#include "recordinghighlight.h"
#include "threejumper.h"

#include <QApplication>
#include <QMenuBar> // IWYU pragma: keep (boardhighlight.h holds a QPointer<QMenuBar> of a type it only declares)
#include <QMouseEvent>
#include <QTest>

#include <functional>
#include <memory>

namespace {

enum class Control { BitPicture, Highlight, Jumper };

// A control and how many clicks it has reported so far.
struct Clickable {
    std::unique_ptr<QWidget> widget;
    // May look into the widget itself, so call it only while the widget is alive.
    std::function<int()> clicks;
};

// Builds the control and a uniform way to read its clicks. Two controls report through a callback
// that raises a shared counter, while the highlight keeps its own record of calls, which is
// searched instead.
Clickable makeControl(Control control)
{
    // Shared ownership, because the control's callback and the reading function both use the
    // number after this function has returned.
    auto count = std::make_shared<int>(0);
    auto counter = [count] {
        ++*count;
    };
    Clickable made;
    switch (control) {
    case Control::BitPicture: {
        auto image = std::make_unique<talvo::ImageControl>(nullptr);
        QObject::connect(image.get(), &talvo::ImageControl::clicked, image.get(), counter);
        made.widget = std::move(image);
        break;
    }
    case Control::Highlight: {
        auto highlight = std::make_unique<testsupport::RecordingHighlight>();
        // Taken before the move, since the widget pointer in the result no longer gives access to
        // the recorded calls. Moving the unique_ptr leaves the object at the same address, so this
        // pointer stays valid.
        const auto *recorded = highlight.get();
        made.widget = std::move(highlight);
        made.clicks = [recorded] {
            return static_cast<int>(recorded->calls.count(QStringLiteral("click")));
        };
        break;
    }
    case Control::Jumper: {
        auto jumper = std::make_unique<TThreeJumper>();
        jumper->OnClick = [counter](QObject *) {
            counter();
        };
        made.widget = std::move(jumper);
        break;
    }
    }
    // Still empty for the controls that use the shared counter; the highlight has set its own
    // reader above.
    if (!made.clicks)
        made.clicks = [count] {
            return *count;
        };
    // The size gives the two test points their meaning: (5, 5) lies within 24 by 24, and (-3, 5)
    // lies just past the left edge.
    made.widget->setGeometry(0, 0, 24, 24);
    return made;
}

// One mouse event of a gesture, with the position in the control's own coordinates.
struct MouseStep {
    QEvent::Type type;
    Qt::MouseButton button;
    QPoint pos;
};
using Gesture = QList<MouseStep>;

const QPoint inside(5, 5);
const QPoint outside(-3, 5);

} // namespace

// Both types travel through QTest columns, which requires them to be known metatypes.
Q_DECLARE_METATYPE(Control)
Q_DECLARE_METATYPE(Gesture)

class TestLeftClick : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void clicksCounted_data()
    {
        QTest::addColumn<Control>("control");
        QTest::addColumn<Gesture>("gesture");
        QTest::addColumn<int>("clicks");

        const MouseStep press{QEvent::MouseButtonPress, Qt::LeftButton, inside};
        const MouseStep release{QEvent::MouseButtonRelease, Qt::LeftButton, inside};
        // The toolkit turns the second press of a double click into a double-click event.
        const MouseStep doublePress{QEvent::MouseButtonDblClick, Qt::LeftButton, inside};
        // Each gesture with the clicks it must yield. The double click and the two clicks differ
        // only in the type of the second press, yet one counts 1 and the other 2, so a control has
        // to tell these events apart.
        const struct {
            const char *name = nullptr;
            Gesture gesture;
            int clicks = 0;
        } gestures[] = {
            {"click", {press, release}, 1},
            {"double click", {press, release, doublePress, release}, 1},
            {"two clicks", {press, release, press, release}, 2},
            {"released outside", {press, {QEvent::MouseButtonRelease, Qt::LeftButton, outside}}, 0},
            {"right click",
             {{QEvent::MouseButtonPress, Qt::RightButton, inside},
              {QEvent::MouseButtonRelease, Qt::RightButton, inside}},
             0},
        };
        const struct {
            const char *name;
            Control control;
        } controls[] = {
            {"bit picture", Control::BitPicture},
            {"highlight", Control::Highlight},
            {"jumper", Control::Jumper},
        };
        // Pairs every control with every gesture: 3 times 5 gives 15 rows, named like "jumper,
        // double click". A new control or gesture needs just one more entry in its table.
        for (const auto &control : controls) {
            for (const auto &gesture : gestures)
                QTest::addRow("%s, %s", control.name, gesture.name)
                    << control.control << gesture.gesture << gesture.clicks;
        }
    }

    void clicksCounted()
    {
        QFETCH(Control, control);
        QFETCH(Gesture, gesture);
        QFETCH(int, clicks);
        // Owns the widget, so it has to last until the final count is read.
        const Clickable clickable = makeControl(control);
        QWidget *widget = clickable.widget.get();
        for (const MouseStep &step : gesture) {
            // Qt reports the buttons held after the event: a press includes its own button,
            // whereas the release of the only button leaves none.
            const Qt::MouseButtons held =
                step.type == QEvent::MouseButtonRelease ? Qt::NoButton : step.button;
            QMouseEvent event(step.type, QPointF(step.pos), widget->mapToGlobal(QPointF(step.pos)),
                              step.button, held, Qt::NoModifier);
            // Delivered before the call returns, so the event can live on the stack and the count
            // is complete when the loop ends.
            QApplication::sendEvent(widget, &event);
        }
        QCOMPARE(clickable.clicks(), clicks);
    }
};

QTEST_MAIN(TestLeftClick)
#include "tst_leftclick.moc"
