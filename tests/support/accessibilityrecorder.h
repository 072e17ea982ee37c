/*
 * Puts its own functions into the two seams by which controls reach an assistive technology: one
 * answers that somebody is listening, the other passes the event to record(), which files it under
 * the object it concerns. A test makes a recorder, drives a control, then asks changesOf() or
 * eventsOf() for that object, with clear() to start a new step.
 */
#pragma once

#include "assistivetech.h"
#include "seamoverride.h"

#include <QAccessible>
#include <QList>
#include <QObject>

#include <utility>

namespace testsupport {

// While it lives, an assistive technology counts as listening, and what the controls would tell it is
// recorded here instead.
class AccessibilityRecorder {
public:
    AccessibilityRecorder() = default;
    // The function held by m_tell captures this, so a recorder must stay where it was built.
    AccessibilityRecorder(const AccessibilityRecorder &) = delete;
    AccessibilityRecorder &operator=(const AccessibilityRecorder &) = delete;

    // The state changes and the events told of `object` so far.
    QList<QAccessible::State> changesOf(const QObject *object) const
    {
        QList<QAccessible::State> found;
        for (const auto &[target, changes] : m_changes) {
            if (target == object)
                found << changes;
        }
        return found;
    }
    QList<QAccessible::Event> eventsOf(const QObject *object) const
    {
        QList<QAccessible::Event> found;
        for (const auto &[target, type] : m_events) {
            if (target == object)
                found << type;
        }
        return found;
    }
    void clear()
    {
        m_changes.clear();
        m_events.clear();
    }

private:
    void record(QAccessibleEvent *event)
    {
        m_events.append({event->object(), event->type()});
        // The cast is valid for this event type alone, so it must stay behind the check.
        if (event->type() == QAccessible::StateChanged)
            m_changes.append(
                {event->object(), static_cast<QAccessibleStateChangeEvent *>(event)->changedStates()});
    }

    QList<std::pair<QObject *, QAccessible::State>> m_changes;
    QList<std::pair<QObject *, QAccessible::Event>> m_events;
    // Declared after the lists and so destroyed before them: the seams get their previous
    // functions back while the lists still exist.
    SeamOverride<bool()> m_listens{talvo::assistiveTechnologyListens, [] {
                                       return true;
                                   }};
    SeamOverride<void(QAccessibleEvent *)> m_tell{talvo::tellAssistiveTechnology,
                                                  [this](QAccessibleEvent *event) {
                                                      record(event);
                                                  }};
};

} // namespace testsupport
