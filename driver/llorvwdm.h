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

using TGetNumCards = std::int32_t (*)();
using TQueryCardInfo = std::uint32_t (*)(std::int32_t CardIndex, std::uint32_t *DeviceID, std::uint32_t *Base,
                                         std::uint32_t *NameSize, char *Name);
using TQueryBARBase = std::uint32_t (*)(std::int32_t CardIndex, std::int32_t BARIndex, std::uint32_t *Base);
using TWaitForIRQ = std::uint32_t (*)(std::int32_t CardIndex);
using TCOSWaitForIRQ = std::uint32_t (*)(std::int32_t CardIndex, std::uint32_t PortCount, void *Data);
using TWDGHandleIRQ = std::uint32_t (*)(std::int32_t CardIndex, std::uint32_t Action);
using TAbortRequest = std::uint32_t (*)(std::int32_t CardIndex);
using TCloseCard = std::uint32_t (*)(std::int32_t CardIndex);
using TWDGInit = std::uint32_t (*)(std::int32_t CardIndex);
using TWDGSetTimeout = std::uint32_t (*)(std::int32_t CardIndex, std::uint32_t Milliseconds);
using TWDGSetResetDuration = std::uint32_t (*)(std::int32_t CardIndex, std::uint32_t Milliseconds);
using TWDGPet = std::uint32_t (*)(std::int32_t CardIndex);
using TWDGReadTemp = std::uint32_t (*)(std::int32_t CardIndex, double *Celsius);
using TWDGReadStatus = std::uint32_t (*)(std::int32_t CardIndex, std::uint32_t *Status);
using TWDGStart = std::uint32_t (*)(std::int32_t CardIndex);
using TWDGStop = std::uint32_t (*)(std::int32_t CardIndex);
using TEmergencyReboot = std::uint32_t (*)(std::int32_t CardIndex);
// Absolute port access.
using TInPortB = std::uint32_t (*)(std::uint32_t Port, std::uint8_t *Value);
using TOutPortB = std::uint32_t (*)(std::uint32_t Port, std::uint8_t Value);
using TInPort = std::uint32_t (*)(std::uint32_t Port, std::uint16_t *Value);
using TOutPort = std::uint32_t (*)(std::uint32_t Port, std::uint16_t Value);
using TInPortL = std::uint32_t (*)(std::uint32_t Port, std::uint32_t *Value);
using TOutPortL = std::uint32_t (*)(std::uint32_t Port, std::uint32_t Value);
using TInPortDWord = std::uint32_t (*)(std::uint32_t Port, std::uint32_t *Value);
using TOutPortDWord = std::uint32_t (*)(std::uint32_t Port, std::uint32_t Value);
// Port access relative to a card's base address.
using TRelInPortB = std::uint32_t (*)(std::int32_t CardIndex, std::uint32_t Register, std::uint8_t *Value);
using TRelOutPortB = std::uint32_t (*)(std::int32_t CardIndex, std::uint32_t Register, std::uint8_t Value);
using TRelInPort = std::uint32_t (*)(std::int32_t CardIndex, std::uint32_t Register, std::uint16_t *Value);
using TRelOutPort = std::uint32_t (*)(std::int32_t CardIndex, std::uint32_t Register, std::uint16_t Value);
using TRelInPortL = std::uint32_t (*)(std::int32_t CardIndex, std::uint32_t Register, std::uint32_t *Value);
using TRelOutPortL = std::uint32_t (*)(std::int32_t CardIndex, std::uint32_t Register, std::uint32_t Value);
using TRelInPortDWord = std::uint32_t (*)(std::int32_t CardIndex, std::uint32_t Register,
                                          std::uint32_t *Value);
using TRelOutPortDWord = std::uint32_t (*)(std::int32_t CardIndex, std::uint32_t Register,
                                           std::uint32_t Value);

// The entry points, null until bound, in binding order.
extern TGetNumCards GetNumCards;
extern TQueryCardInfo QueryCardInfo;
extern TQueryBARBase QueryBARBase;
extern TWaitForIRQ WaitForIRQ;
extern TCOSWaitForIRQ COSWaitForIRQ;
extern TWDGHandleIRQ WDGHandleIRQ;
extern TAbortRequest AbortRequest;
extern TCloseCard CloseCard;
extern TWDGInit WDGInit;
extern TWDGSetTimeout WDGSetTimeout;
extern TWDGSetResetDuration WDGSetResetDuration;
extern TWDGPet WDGPet;
extern TWDGReadTemp WDGReadTemp;
extern TWDGReadStatus WDGReadStatus;
extern TWDGStart WDGStart;
extern TWDGStop WDGStop;
extern TEmergencyReboot EmergencyReboot;
extern TInPortB InPortB;
extern TOutPortB OutPortB;
extern TInPort InPort;
extern TOutPort OutPort;
extern TInPortL InPortL;
extern TOutPortL OutPortL;
extern TInPortDWord InPortDWord;
extern TOutPortDWord OutPortDWord;
extern TRelInPortB RelInPortB;
extern TRelOutPortB RelOutPortB;
extern TRelInPort RelInPort;
extern TRelOutPort RelOutPort;
extern TRelInPortL RelInPortL;
extern TRelOutPortL RelOutPortL;
extern TRelInPortDWord RelInPortDWord;
extern TRelOutPortDWord RelOutPortDWord;

inline constexpr int EntryPointCount = 33;
// The exported names, in binding order.
extern const char *const EntryPointNames[EntryPointCount];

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
