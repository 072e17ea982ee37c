/*
 * Draws a small icon for a control's class name with plain painter calls, so no image files are
 * needed. The name must match exactly, including case. Each branch sets its own pen and brush
 * before drawing, and later shapes cover earlier ones.
 */
#include "controlicons.h"

#include <QPainter>
#include <QPixmap>

namespace designerplugin {

QIcon controlIcon(const QString &className)
{
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (className == QLatin1String("TBoardImage")) {
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        p.setBrush(QColor(0, 110, 60));
        p.drawRect(2, 4, 18, 14);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 200, 60));
        p.drawRect(5, 7, 4, 4);
    } else if (className == QLatin1String("TBoardHighlight")) {
        // The pen is 3 wide and centred on the outline, so the ring reaches 1.5 pixels beyond its
        // rectangle and still fits the pixmap.
        p.setPen(QPen(QColor(255, 200, 0), 3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(3, 3, 16, 16);
    } else if (className == QLatin1String("TRadioPanel")) {
        p.setPen(QColor(128, 128, 128));
        p.setBrush(QColor(240, 240, 240));
        p.drawRect(1, 3, 20, 16);
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawEllipse(4, 8, 6, 6);
        p.drawLine(12, 11, 18, 11);
    } else if (className == QLatin1String("TThreeJumper")) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(128, 128, 128));
        p.drawRoundedRect(1, 6, 20, 10, 3, 3);
        p.setBrush(QColor(128, 0, 0));
        // The cover spans 2 to 13 across, under the first two pins but not the third at 16. The
        // pins are drawn afterwards to stay visible.
        p.drawRect(2, 7, 11, 8);
        p.setBrush(QColor(255, 255, 0));
        for (int x : {4, 10, 16})
            p.drawEllipse(x, 9, 3, 3);
    } else if (className == QLatin1String("TSetupSupporter")) {
        p.setPen(Qt::black);
        p.setBrush(QColor(255, 255, 225));
        p.drawRect(2, 2, 18, 18);
        p.drawText(QRect(2, 2, 18, 18), Qt::AlignCenter, QStringLiteral("?"));
    } else {
        return {};
    }
    // Painting must be finished before the pixmap is handed to the icon.
    p.end();
    return QIcon(pixmap);
}

} // namespace designerplugin
