#pragma once

#include <QColor>

namespace tools {

// The board's materials, shared by the passes that draw them.
inline const QColor maskGreen(22, 92, 50);
inline const QColor maskOverCopper(38, 122, 66);
inline const QColor silk(236, 238, 228);
inline const QColor tin(196, 198, 200);
inline const QColor gold(212, 172, 82);

} // namespace tools
