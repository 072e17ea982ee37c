#pragma once

#include <QEventLoop>
#include <QObject>
#include <QTimer>

// The event loop as the programs run it. QTest's waits only process what is already queued and never let
// the loop block, so the application's idle slot never runs inside them; these helpers run a real loop.
namespace testsupport {

// Runs the event loop for a while, letting it go idle in between.
inline void runLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until the condition holds or the time is up; returns the condition.
template <typename Condition> bool runUntil(Condition condition, int ms = 5000)
{
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    check.start(5);
    if (!condition())
        loop.exec();
    return condition();
}

} // namespace testsupport
