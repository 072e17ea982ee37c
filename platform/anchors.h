#pragma once

#include <QFlags>
#include <QRect>
#include <QSize>

class QWidget;

namespace talvo {

// Anchors of a child widget to the sides of its parent, kept by this module rather than by a layout: a side
// that is anchored keeps its distance to the same side of the parent's client area. With both left and
// right anchored the child stretches; with neither, its centre keeps its proportional place across the
// parent's width (integer arithmetic, truncating). Likewise top and bottom.
enum class Anchor : unsigned char { Left = 1, Top = 2, Right = 4, Bottom = 8 };
Q_DECLARE_FLAGS(Anchors, Anchor)
Q_DECLARE_OPERATORS_FOR_FLAGS(Anchors)

inline constexpr Anchors defaultAnchors = Anchors(Anchor::Left) | Anchor::Top;
inline constexpr Anchors allAnchors = Anchors(Anchor::Left) | Anchor::Top | Anchor::Right | Anchor::Bottom;

// The pure rule: where a control that stood at `original` in a parent of `originalParent` size goes when
// the parent becomes `parent` in size.
QRect anchoredRect(const QRect &original, const QSize &originalParent, const QSize &parent, Anchors anchors);

// Attaches the rule to a child widget. The child's current geometry and its parent's current size become the
// reference; whenever the parent is resized the child is placed by anchoredRect. Moving or resizing the
// child by hand makes its new geometry the reference. Left and top (the default) need no bookkeeping.
void setAnchors(QWidget *child, Anchors anchors);
Anchors anchors(const QWidget *child);

// Places every anchored child of `parent` for the parent's current size at once. Qt sends no resize event to
// a hidden window, so code that resizes a hidden window and reads its children's geometry calls this first.
void applyAnchors(QWidget *parent);

} // namespace talvo
