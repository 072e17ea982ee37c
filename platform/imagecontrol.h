#pragma once

#include "leftclick.h"

#include <QImage>
#include <QWidget>

namespace talvo {

// The toolkit's image control in Qt: shows its picture at its top-left corner (nothing while the picture is
// empty) and reports a left-button click (press and release inside) through clicked().
class ImageControl : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ImageControl)
    Q_PROPERTY(QImage Picture READ picture WRITE setPicture)

public:
    explicit ImageControl(QWidget *parent);
    ~ImageControl() override;

    QImage picture() const { return m_picture; }
    // Takes a copy of the picture and repaints.
    void setPicture(const QImage &picture);

    // How many pictures the control has been given so far (which controls a poll repainted).
    int pictureAssignments() const { return m_assignments; }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QImage m_picture;
    int m_assignments = 0;
    LeftClick m_click;
};

} // namespace talvo
