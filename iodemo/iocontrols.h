#pragma once

#include "events.h"
#include "leftclick.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QWidget>

class QSocketNotifier;
class QTimer;

// A picture control: shows its picture at its top-left corner (nothing while the picture is empty) and
// reports a left-button click (press and release inside) through OnClick. Its tag is the platform's
// (talvo::tag), as every control's.
class TImage : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TImage)
    Q_PROPERTY(QImage Picture READ picture WRITE setPicture)

public:
    explicit TImage(QWidget *parent);
    ~TImage() override;

    QImage picture() const { return m_picture; }
    // Takes a copy of the picture and repaints.
    void setPicture(const QImage &picture);

    // How many pictures the control has been given so far (which controls a poll repainted).
    int pictureAssignments() const { return m_assignments; }

    TNotifyEvent OnClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QImage m_picture;
    int m_assignments = 0;
    talvo::LeftClick m_click;
};

// An image list: pictures of one size, kept for copying, never shown itself.
class TImageList : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TImageList)

public:
    TImageList(QObject *owner, QSize imageSize);
    ~TImageList() override;

    QSize imageSize() const { return m_size; }
    int count() const { return static_cast<int>(m_images.size()); }
    // Adds a picture, cut or padded to the list's image size.
    void add(const QImage &image);
    QImage image(int index) const { return m_images.value(index); }

private:
    QSize m_size;
    QList<QImage> m_images;
};

// A timer whose ticks arrive through the GUI thread's event loop, as exactly as the system allows: a
// periodic timerfd read through a socket notifier, which does not drift by the handler's own run time (a
// 1 ms timer reaches about 1000 ticks a second); a precise QTimer where no timerfd can be had. Ticks that
// fall due while the loop is busy are merged into one.
class TTimer : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TTimer)
    Q_PROPERTY(int Interval READ interval WRITE setInterval)
    Q_PROPERTY(bool Enabled READ enabled WRITE setEnabled)

public:
    explicit TTimer(QObject *owner);
    ~TTimer() override;

    int interval() const { return m_interval; }
    void setInterval(int milliseconds);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    TNotifyEvent OnTimer;

private:
    void rearm();
    void tick();

    int m_interval = 1000;
    bool m_enabled = true;
    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_fallback = nullptr;
};
