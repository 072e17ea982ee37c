#pragma once

#include "orvwdm.h"

#include <string>

// Run-time binding of the maker's PCI driver library (ORVWDM). The guide never links against it: the library
// is loaded by file name the first time a caller asks, and its entry points (orvwdm.h) are bound by name
// into the process-wide references below. The guide runs whether the library is there or not.
namespace LLORVWDM {

// For each entry point a type TName and a reference Name, null until bound.
#define LLORVWDM_DECLARE_REFERENCE(name, result, parameters)                                                 \
    using T##name = result(*) parameters;                                                                    \
    extern T##name name;
ORVWDM_ENTRY_POINTS(LLORVWDM_DECLARE_REFERENCE)
#undef LLORVWDM_DECLARE_REFERENCE

#define LLORVWDM_COUNT_ONE(name, result, parameters) +1
inline constexpr int EntryPointCount = 0 ORVWDM_ENTRY_POINTS(LLORVWDM_COUNT_ONE);
#undef LLORVWDM_COUNT_ONE
static_assert(EntryPointCount == 33, "the driver library's interface has 33 entry points");

// True once a binding found every entry point; from then on BindDriverLibrary does nothing.
extern bool DriverLibraryBound;

// Loads the library (unless bound already) and binds every entry point it exports. Neither a missing
// library nor a missing entry point is reported: callers look at DriverLibraryBound and the references.
// A library that lacks an entry point is loaded and searched again at the next call; it is never released.
void BindDriverLibrary();

// How the binding reaches the system, replaceable by tests.
namespace testing {
// The file name handed to the system loader (a bare name, so the system's search order applies).
// An empty name restores the library's own name.
void setLibraryFileName(const std::string &fileName);
std::string libraryFileName();
// How often the binding has asked the system to load the library and to look up a name.
int loadCount();
int lookupCount();
} // namespace testing

} // namespace LLORVWDM
