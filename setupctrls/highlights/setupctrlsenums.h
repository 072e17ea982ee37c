#pragma once

#include <QObject>

// The enumerations of the page controls, in one namespace so that a form designer lists their values by
// name and a form stores them by name (SetupCtrls::htOptions), which is also how uic's code names them. Code
// outside the namespace names them so too, or says in its own source file which it uses unqualified.
namespace SetupCtrls {
Q_NAMESPACE

// The kind of information behind a highlight. The ordinal is the tag of the highlight's popup window, by
// which linked highlights find the group's popup; the order is fixed.
enum THighlightType : quint8 { htOptions = 0, htSettings = 1, htCalibration = 2 };
Q_ENUM_NS(THighlightType)

enum TJumperState : quint8 { jsOpen = 0, jsLeft = 1, jsRight = 2 };
Q_ENUM_NS(TJumperState)

enum TOrientationType : quint8 { otUp = 0, otDown = 1, otLeft = 2, otRight = 3 };
Q_ENUM_NS(TOrientationType)

enum TBorderStyle : quint8 { bsNone = 0, bsSingle = 1 };
Q_ENUM_NS(TBorderStyle)

} // namespace SetupCtrls
