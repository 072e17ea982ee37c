#pragma once

#include "setupctrlsenums.h"

#include <QColor>
#include <QString>
#include <QStringList>

namespace SetupCtrls {

// Colour and ring strengths of a highlight type.
struct HighlightLook {
    QColor tint;
    float restWeight = 0.0f;
    float litWeight = 0.0f;
    float brightWeight = 0.0f;
};

// The category menu of a highlight type: its caption, the stem of its component name, and the captions of
// the top-level menus it stands before (the first top-level item with any of them), which keeps the
// categories in the order Settings, Calibration, Options just ahead of Help.
struct HighlightCategory {
    QString caption;
    QString stem;
    QStringList before;
};

// What a highlight type means: the ring it draws, the category menu its entry goes to, and the words that
// tell a screen reader's user what kind of circle it is.
struct HighlightTypeMeaning {
    HighlightLook look;
    HighlightCategory category;
    QString description;
};

// A value outside the enumeration means htSettings, the default type.
const HighlightTypeMeaning &highlightTypeMeaning(THighlightType type);

} // namespace SetupCtrls
