/*
 * Maps a highlight type to its colours, category menu and spoken description through one constant
 * table indexed by the type's ordinal.
 */
#include "highlighttypes.h"

#include <array>

namespace SetupCtrls {

// The table is built at the first call and lives until the program ends, so callers may keep the
// reference.
const HighlightTypeMeaning &highlightTypeMeaning(THighlightType type)
{
    // In the order of the enumeration's ordinals.
    static const std::array<HighlightTypeMeaning, 3> meanings = {{
        {{QColor(0, 0, 255), 0.25f, 0.5f, 1.0f},
         {QStringLiteral("&Options"), QStringLiteral("Options"), {QStringLiteral("&Help")}},
         QStringLiteral("Blue circle: information on standard and optional features.")},
        {{QColor(255, 255, 0), 0.5f, 0.75f, 1.0f},
         {QStringLiteral("&Settings"),
          QStringLiteral("Settings"),
          {QStringLiteral("&Calibration"), QStringLiteral("&Options"), QStringLiteral("&Help")}},
         QStringLiteral("Yellow circle: configuring jumpers and switches.")},
        {{QColor(255, 0, 0), 0.5f, 0.75f, 1.0f},
         {QStringLiteral("&Calibration"),
          QStringLiteral("Calibration"),
          {QStringLiteral("&Options"), QStringLiteral("&Help")}},
         QStringLiteral("Red circle: calibration and settings that drive the hardware.")},
    }};
    const std::size_t ordinal = type;
    // With three entries, ordinals 0 to 2 index the table and 3 or more falls back to htSettings.
    // A negative value turns into a huge size_t and falls back too.
    return meanings.at(ordinal < meanings.size() ? ordinal : std::size_t{htSettings});
}

} // namespace SetupCtrls
