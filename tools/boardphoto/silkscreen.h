#pragma once

#include <Qt>

class QFont;
class QPainter;
class QPointF;
class QRectF;
class QString;

namespace tools {

// The lettering of the board: the silkscreen's and the parts' moulded markings.
QFont silkFont(double pixelSize, bool bold = true);

// Silkscreen text with its baseline at `at`, aligned left, centred or right on it.
void silkText(QPainter &p, const QPointF &at, const QString &text, double size,
              Qt::Alignment align = Qt::AlignLeft, bool bold = true);

// A silkscreen outline.
void silkRect(QPainter &p, const QRectF &r, double width = 1.6);

// The silkscreen printed on the mask: outlines, names, pin marks and the maker's lettering.
void drawSilkscreen(QPainter &p);

} // namespace tools
