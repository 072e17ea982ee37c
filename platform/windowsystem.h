#pragma once

namespace talvo {

// The guide's popups are placed at their panel's place on the screen, kept on top and closed by where the
// global cursor is: all three are out of a Wayland client's reach, and all three work through XWayland. So
// where the user has not chosen a platform (QT_QPA_PLATFORM unset or empty) and an X server answers, the
// programs run on X. Call before the application object is made. Silent unless the logging category
// "talvo.windowsystem" is enabled at debug level.
void preferX11();

} // namespace talvo
