#pragma once

#include <cstdint>
#include <string>

// Run-time binding of the maker's PCI driver library (ORVWDM). The guide never links against it: the library
// is loaded by file name the first time a caller asks, and its entry points are bound by name into the
// process-wide references below. The guide runs whether the library is there or not.
//
// Only GetNumCards is called by the guide; the other entry points are bound so that the binding counts as
// complete only for a library that offers the whole interface. Their signatures are those of our own
// substitute (sim/orvwdm): every one answers a status word, 0 for success.
namespace LLORVWDM {

// Every entry point, in binding order, as X(name, result, (parameters)). This list is the only place the
// names and signatures are written: the references and their types below, the binding, the substitute
// library's exports and the tests are all generated from it.
#define LLORVWDM_ENTRY_POINTS(X)                                                                             \
    X(GetNumCards, std::int32_t, ())                                                                         \
    LLORVWDM_STATUS_ENTRY_POINTS(X)
// The entry points after GetNumCards: those the guide never calls, each answering a status word.
#define LLORVWDM_STATUS_ENTRY_POINTS(X)                                                                      \
    X(QueryCardInfo, std::uint32_t,                                                                          \
      (std::int32_t /*CardIndex*/, std::uint32_t * /*DeviceID*/, std::uint32_t * /*Base*/,                   \
       std::uint32_t * /*NameSize*/, char * /*Name*/))                                                       \
    X(QueryBARBase, std::uint32_t,                                                                           \
      (std::int32_t /*CardIndex*/, std::int32_t /*BARIndex*/, std::uint32_t * /*Base*/))                     \
    X(WaitForIRQ, std::uint32_t, (std::int32_t /*CardIndex*/))                                               \
    X(COSWaitForIRQ, std::uint32_t,                                                                          \
      (std::int32_t /*CardIndex*/, std::uint32_t /*PortCount*/, void * /*Data*/))                            \
    X(WDGHandleIRQ, std::uint32_t, (std::int32_t /*CardIndex*/, std::uint32_t /*Action*/))                   \
    X(AbortRequest, std::uint32_t, (std::int32_t /*CardIndex*/))                                             \
    X(CloseCard, std::uint32_t, (std::int32_t /*CardIndex*/))                                                \
    X(WDGInit, std::uint32_t, (std::int32_t /*CardIndex*/))                                                  \
    X(WDGSetTimeout, std::uint32_t, (std::int32_t /*CardIndex*/, std::uint32_t /*Milliseconds*/))            \
    X(WDGSetResetDuration, std::uint32_t, (std::int32_t /*CardIndex*/, std::uint32_t /*Milliseconds*/))      \
    X(WDGPet, std::uint32_t, (std::int32_t /*CardIndex*/))                                                   \
    X(WDGReadTemp, std::uint32_t, (std::int32_t /*CardIndex*/, double * /*Celsius*/))                        \
    X(WDGReadStatus, std::uint32_t, (std::int32_t /*CardIndex*/, std::uint32_t * /*Status*/))                \
    X(WDGStart, std::uint32_t, (std::int32_t /*CardIndex*/))                                                 \
    X(WDGStop, std::uint32_t, (std::int32_t /*CardIndex*/))                                                  \
    X(EmergencyReboot, std::uint32_t, (std::int32_t /*CardIndex*/))                                          \
    /* Absolute port access. */                                                                              \
    X(InPortB, std::uint32_t, (std::uint32_t /*Port*/, std::uint8_t * /*Value*/))                            \
    X(OutPortB, std::uint32_t, (std::uint32_t /*Port*/, std::uint8_t /*Value*/))                             \
    X(InPort, std::uint32_t, (std::uint32_t /*Port*/, std::uint16_t * /*Value*/))                            \
    X(OutPort, std::uint32_t, (std::uint32_t /*Port*/, std::uint16_t /*Value*/))                             \
    X(InPortL, std::uint32_t, (std::uint32_t /*Port*/, std::uint32_t * /*Value*/))                           \
    X(OutPortL, std::uint32_t, (std::uint32_t /*Port*/, std::uint32_t /*Value*/))                            \
    X(InPortDWord, std::uint32_t, (std::uint32_t /*Port*/, std::uint32_t * /*Value*/))                       \
    X(OutPortDWord, std::uint32_t, (std::uint32_t /*Port*/, std::uint32_t /*Value*/))                        \
    /* Port access relative to a card's base address. */                                                     \
    X(RelInPortB, std::uint32_t,                                                                             \
      (std::int32_t /*CardIndex*/, std::uint32_t /*Register*/, std::uint8_t * /*Value*/))                    \
    X(RelOutPortB, std::uint32_t,                                                                            \
      (std::int32_t /*CardIndex*/, std::uint32_t /*Register*/, std::uint8_t /*Value*/))                      \
    X(RelInPort, std::uint32_t,                                                                              \
      (std::int32_t /*CardIndex*/, std::uint32_t /*Register*/, std::uint16_t * /*Value*/))                   \
    X(RelOutPort, std::uint32_t,                                                                             \
      (std::int32_t /*CardIndex*/, std::uint32_t /*Register*/, std::uint16_t /*Value*/))                     \
    X(RelInPortL, std::uint32_t,                                                                             \
      (std::int32_t /*CardIndex*/, std::uint32_t /*Register*/, std::uint32_t * /*Value*/))                   \
    X(RelOutPortL, std::uint32_t,                                                                            \
      (std::int32_t /*CardIndex*/, std::uint32_t /*Register*/, std::uint32_t /*Value*/))                     \
    X(RelInPortDWord, std::uint32_t,                                                                         \
      (std::int32_t /*CardIndex*/, std::uint32_t /*Register*/, std::uint32_t * /*Value*/))                   \
    X(RelOutPortDWord, std::uint32_t,                                                                        \
      (std::int32_t /*CardIndex*/, std::uint32_t /*Register*/, std::uint32_t /*Value*/))

// For each entry point a type TName and a reference Name, null until bound.
#define LLORVWDM_DECLARE_REFERENCE(name, result, parameters)                                                 \
    using T##name = result(*) parameters;                                                                    \
    extern T##name name;
LLORVWDM_ENTRY_POINTS(LLORVWDM_DECLARE_REFERENCE)
#undef LLORVWDM_DECLARE_REFERENCE

#define LLORVWDM_COUNT_ONE(name, result, parameters) +1
inline constexpr int EntryPointCount = 0 LLORVWDM_ENTRY_POINTS(LLORVWDM_COUNT_ONE);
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
