#pragma once

#include <QSize>
#include <QtMath>

namespace talvo {

// The screen pixels an off-screen drawing needs to cover an area of `logical` units at `ratio` screen pixels
// per unit: whole pixels, rounded up so that a fractional ratio leaves no gap (at 1 the size itself).
inline QSize devicePixelSize(QSize logical, qreal ratio)
{
    return {qCeil(logical.width() * ratio - 1e-9), qCeil(logical.height() * ratio - 1e-9)};
}

} // namespace talvo
