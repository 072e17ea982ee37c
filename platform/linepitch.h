#pragma once

class QTextDocument;

namespace talvo {

// How far apart the lines of the programs' default font stand, as their windows were designed: "MS Sans
// Serif" at 8 point, 13 pixels from one line to the next (11 above the baseline, 2 below). On a denser
// screen Tahoma draws that font with its lines 10 pixels apart, so a text area sized for a whole number of
// 13-pixel lines would end in a cut line.
inline constexpr int designedLinePitch = 13;

// Sets every line of the document's present text at least the designed pitch apart (the extra space above
// its letters): at one pixel per unit, where the lines stand 13 pixels apart already, nothing moves. Text put
// in later gets the document's default layout again.
void keepDesignedLinePitch(QTextDocument *document);

} // namespace talvo
