#pragma once

#include "imagecontrol.h"

namespace iodemo {

// A bit picture of the sample: the picture control of one line that also knows the level it shows, takes
// the keyboard focus with Tab (never with the mouse) and toggles its line with Space as a click does. While
// it has the keyboard focus a focus frame is drawn over the picture; without it, it looks as any picture.
class BitImage : public talvo::ImageControl {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BitImage)

public:
    explicit BitImage(QWidget *parent);
    ~BitImage() override;

    // The level the picture shows: 0 or 1, or -1 before the first poll.
    int level() const { return m_level; }
    // Shows the picture of a level; a change of level is told to assistive technology.
    void showLevel(int level, const QImage &picture);
    // What a click on the picture does: clicked().
    void click();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_level = -1;
};

} // namespace iodemo
