#pragma once

// The TALVO-24 board library: everything of it with one include.
//   c++ -std=c++20 app.cpp $(pkg-config --cflags --libs talvo24)
#include "talvo24/board.h"     // IWYU pragma: export
#include "talvo24/cancel.h"    // IWYU pragma: export
#include "talvo24/errors.h"    // IWYU pragma: export
#include "talvo24/event.h"     // IWYU pragma: export
#include "talvo24/lines.h"     // IWYU pragma: export
#include "talvo24/options.h"   // IWYU pragma: export
#include "talvo24/readback.h"  // IWYU pragma: export
#include "talvo24/recording.h" // IWYU pragma: export
#include "talvo24/watcher.h"   // IWYU pragma: export
