#pragma once

// What the board library exports: its public names only, everything else stays inside libtalvo24.
#if defined(TALVO24_BUILDING_LIBRARY) && defined(__GNUC__)
#define TALVO24_API __attribute__((visibility("default")))
#else
#define TALVO24_API
#endif

// The C++ interface needs C++20 (defaulted comparisons, among others); an older standard would otherwise fail
// deep inside a header, with an error for every declaration, instead of once here.
#if defined(__cplusplus) && __cplusplus < 202002L && !defined(_MSVC_LANG)
#error "the TALVO-24 board library needs C++20 or later: compile with -std=c++20 (pkg-config talvo24 adds it)"
// Compilers go on after #error, and every declaration after it would add an error of its own; a missing
// include ends the compilation here instead.
#include "talvo24: compile with -std=c++20" // IWYU pragma: keep
#endif
