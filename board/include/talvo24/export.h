#pragma once

// What the board library exports: its public names only, everything else stays inside libtalvo24.
#if defined(TALVO24_BUILDING_LIBRARY) && defined(__GNUC__)
#define TALVO24_API __attribute__((visibility("default")))
#else
#define TALVO24_API
#endif

// The C++ interface needs C++20 (std::chrono's clocks in events, designated initialisers in the examples,
// defaulted comparisons); an older standard would fail deep inside a header instead of here.
#if defined(__cplusplus) && __cplusplus < 202002L && !defined(_MSVC_LANG)
#error "the TALVO-24 board library needs C++20 or later: compile with -std=c++20 (pkg-config talvo24 adds it)"
#endif
