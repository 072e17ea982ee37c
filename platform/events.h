#pragma once

#include <QString>

#include <cstdint>
#include <functional>

class QObject;

// Event slots: an empty function is an unassigned event; callers test it before the call and pass the
// firing object as the sender.
using TNotifyEvent = std::function<void(QObject *sender)>;
using TPCIEvent = std::function<QString(QObject *sender, std::int32_t cardIndex)>;
using TCalibEvent = std::function<QString(QObject *sender, std::uint8_t channel, bool &itsAllBad)>;
using TRadioPanelChangeEvent = std::function<void(QObject *sender)>;

namespace talvo {

// Copies the slot before calling it, so that a handler may clear or replace the very slot it runs from.
template <typename Fn, typename... Args> auto fireEvent(const Fn &slot, Args &&...args)
{
    Fn handler = slot;
    return handler(std::forward<Args>(args)...);
}

} // namespace talvo
