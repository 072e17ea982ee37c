#pragma once

namespace talvo {

// A widget's tag: a number the program attaches to a window or a control, kept in this dynamic property.
// A widget without the property has tag 0.
inline constexpr char tagProperty[] = "Tag";

} // namespace talvo
