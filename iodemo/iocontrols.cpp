/*
 * Implements a picture control, a list of same-sized pictures and a periodic timer. Mouse events
 * on the picture control pass through its left-click tracker and end in OnClick. Changes to the
 * timer's interval or enabled state go through one re-arming step, and its expirations come back
 * through the event loop to OnTimer.
 */
#include "iocontrols.h"

#include "devicepixels.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdint>

#include <sys/timerfd.h>
#include <unistd.h>

// ---- TImage ----

TImage::TImage(QWidget *parent) : QWidget(parent) {}

TImage::~TImage() = default;

void TImage::setPicture(const QImage &picture)
{
    m_picture = picture;
    ++m_assignments;
    update();
}

void TImage::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_picture);
}

void TImage::mousePressEvent(QMouseEvent *event)
{
    m_click.press(event);
}

void TImage::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_click.release(event, rect()) && OnClick)
        talvo::fireEvent(OnClick, static_cast<QObject *>(this));
}

// ---- TImageList ----

TImageList::TImageList(QObject *owner, QSize imageSize) : QObject(owner), m_size(imageSize) {}

TImageList::~TImageList() = default;

void TImageList::add(const QImage &image)
{
    // The list's size is in units; a picture drawn for a dense screen has more pixels than units.
    if (image.deviceIndependentSize() == QSizeF(m_size)) {
        m_images.append(image);
        return;
    }
    // Copying from the top-left corner cuts a larger picture at the right and bottom and pads a
    // smaller one there with zero pixels.
    m_images.append(
        image.copy(QRect(QPoint(0, 0), talvo::devicePixelSize(m_size, image.devicePixelRatio()))));
}

// ---- TTimer ----

TTimer::TTimer(QObject *owner) : QObject(owner)
{
    m_fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_fd >= 0) {
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &TTimer::tick);
    } else {
        m_fallback = new QTimer(this);
        m_fallback->setTimerType(Qt::PreciseTimer);
        connect(m_fallback, &QTimer::timeout, this, &TTimer::tick);
    }
    rearm();
}

TTimer::~TTimer()
{
    // The notifier goes before the descriptor is closed, so that the event loop is not left
    // watching a closed or reused descriptor number.
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

void TTimer::setInterval(int milliseconds)
{
    if (milliseconds == m_interval)
        return;
    m_interval = milliseconds;
    rearm();
}

void TTimer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    rearm();
}

void TTimer::rearm()
{
    const bool running = m_enabled && m_interval > 0;
    if (m_fallback) {
        if (running)
            m_fallback->start(m_interval);
        else
            m_fallback->stop();
        return;
    }
    itimerspec spec{};
    if (running) {
        spec.it_interval.tv_sec = m_interval / 1000;
        spec.it_interval.tv_nsec = static_cast<long>(m_interval % 1000) * 1000000L;
        // The first tick comes one full interval after the change. At 1500 ms both fields hold 1 s
        // and 500000000 ns; when not running, the all-zero spec disarms the timer.
        spec.it_value = spec.it_interval;
    }
    ::timerfd_settime(m_fd, 0, &spec, nullptr);
    // Drop a tick that fell due before the change.
    std::uint64_t expirations = 0;
    [[maybe_unused]] const ssize_t ignored = ::read(m_fd, &expirations, sizeof expirations);
    m_notifier->setEnabled(running);
}

void TTimer::tick()
{
    if (m_fd >= 0) {
        std::uint64_t expirations = 0;
        // One read takes all merged expirations and resets the descriptor, so they lead to one
        // OnTimer call; a failed read means no tick is due.
        if (::read(m_fd, &expirations, sizeof expirations) != static_cast<ssize_t>(sizeof expirations))
            return;
    }
    if (m_enabled && OnTimer)
        talvo::fireEvent(OnTimer, static_cast<QObject *>(this));
}
