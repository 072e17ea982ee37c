#pragma once

// What the board library exports: its public names only, everything else stays inside libtalvo24.
#if defined(TALVO24_BUILDING_LIBRARY) && defined(__GNUC__)
#define TALVO24_API __attribute__((visibility("default")))
#else
#define TALVO24_API
#endif
