#include "llorvwdm.h"

#include <dlfcn.h>

namespace LLORVWDM {

TGetNumCards GetNumCards = nullptr;
TQueryCardInfo QueryCardInfo = nullptr;
TQueryBARBase QueryBARBase = nullptr;
TWaitForIRQ WaitForIRQ = nullptr;
TCOSWaitForIRQ COSWaitForIRQ = nullptr;
TWDGHandleIRQ WDGHandleIRQ = nullptr;
TAbortRequest AbortRequest = nullptr;
TCloseCard CloseCard = nullptr;
TWDGInit WDGInit = nullptr;
TWDGSetTimeout WDGSetTimeout = nullptr;
TWDGSetResetDuration WDGSetResetDuration = nullptr;
TWDGPet WDGPet = nullptr;
TWDGReadTemp WDGReadTemp = nullptr;
TWDGReadStatus WDGReadStatus = nullptr;
TWDGStart WDGStart = nullptr;
TWDGStop WDGStop = nullptr;
TEmergencyReboot EmergencyReboot = nullptr;
TInPortB InPortB = nullptr;
TOutPortB OutPortB = nullptr;
TInPort InPort = nullptr;
TOutPort OutPort = nullptr;
TInPortL InPortL = nullptr;
TOutPortL OutPortL = nullptr;
TInPortDWord InPortDWord = nullptr;
TOutPortDWord OutPortDWord = nullptr;
TRelInPortB RelInPortB = nullptr;
TRelOutPortB RelOutPortB = nullptr;
TRelInPort RelInPort = nullptr;
TRelOutPort RelOutPort = nullptr;
TRelInPortL RelInPortL = nullptr;
TRelOutPortL RelOutPortL = nullptr;
TRelInPortDWord RelInPortDWord = nullptr;
TRelOutPortDWord RelOutPortDWord = nullptr;

bool DriverLibraryBound = false;

const char *const EntryPointNames[EntryPointCount] = {
    "GetNumCards",
    "QueryCardInfo",
    "QueryBARBase",
    "WaitForIRQ",
    "COSWaitForIRQ",
    "WDGHandleIRQ",
    "AbortRequest",
    "CloseCard",
    "WDGInit",
    "WDGSetTimeout",
    "WDGSetResetDuration",
    "WDGPet",
    "WDGReadTemp",
    "WDGReadStatus",
    "WDGStart",
    "WDGStop",
    "EmergencyReboot",
    "InPortB",
    "OutPortB",
    "InPort",
    "OutPort",
    "InPortL",
    "OutPortL",
    "InPortDWord",
    "OutPortDWord",
    "RelInPortB",
    "RelOutPortB",
    "RelInPort",
    "RelOutPort",
    "RelInPortL",
    "RelOutPortL",
    "RelInPortDWord",
    "RelOutPortDWord",
};

namespace {

// The platform's file name for ORVWDM.dll.
constexpr const char *defaultFileName = "libORVWDM.so";

std::string &fileNameOverride()
{
    static std::string name;
    return name;
}

int loads = 0;
int lookups = 0;

// Binds one reference; true when the library exports the name.
template <typename Fn> bool bind(void *library, int index, Fn &reference)
{
    ++lookups;
    reference = reinterpret_cast<Fn>(dlsym(library, EntryPointNames[index]));
    return reference != nullptr;
}

} // namespace

void BindDriverLibrary()
{
    if (DriverLibraryBound)
        return;
    // A bare file name: the system's search order (our programs' run path, then the system's directories),
    // never the current directory. The handle is dropped on purpose: the library stays loaded for good.
    ++loads;
    void *library = dlopen(testing::libraryFileName().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return;
    int bound = 0;
    int i = 0;
    // Every lookup is made, whatever the earlier ones found.
    bound += bind(library, i++, GetNumCards);
    bound += bind(library, i++, QueryCardInfo);
    bound += bind(library, i++, QueryBARBase);
    bound += bind(library, i++, WaitForIRQ);
    bound += bind(library, i++, COSWaitForIRQ);
    bound += bind(library, i++, WDGHandleIRQ);
    bound += bind(library, i++, AbortRequest);
    bound += bind(library, i++, CloseCard);
    bound += bind(library, i++, WDGInit);
    bound += bind(library, i++, WDGSetTimeout);
    bound += bind(library, i++, WDGSetResetDuration);
    bound += bind(library, i++, WDGPet);
    bound += bind(library, i++, WDGReadTemp);
    bound += bind(library, i++, WDGReadStatus);
    bound += bind(library, i++, WDGStart);
    bound += bind(library, i++, WDGStop);
    bound += bind(library, i++, EmergencyReboot);
    bound += bind(library, i++, InPortB);
    bound += bind(library, i++, OutPortB);
    bound += bind(library, i++, InPort);
    bound += bind(library, i++, OutPort);
    bound += bind(library, i++, InPortL);
    bound += bind(library, i++, OutPortL);
    bound += bind(library, i++, InPortDWord);
    bound += bind(library, i++, OutPortDWord);
    bound += bind(library, i++, RelInPortB);
    bound += bind(library, i++, RelOutPortB);
    bound += bind(library, i++, RelInPort);
    bound += bind(library, i++, RelOutPort);
    bound += bind(library, i++, RelInPortL);
    bound += bind(library, i++, RelOutPortL);
    bound += bind(library, i++, RelInPortDWord);
    bound += bind(library, i++, RelOutPortDWord);
    DriverLibraryBound = bound == EntryPointCount;
}

namespace testing {

void setLibraryFileName(const std::string &fileName)
{
    fileNameOverride() = fileName;
}

std::string libraryFileName()
{
    return fileNameOverride().empty() ? std::string(defaultFileName) : fileNameOverride();
}

int loadCount()
{
    return loads;
}

int lookupCount()
{
    return lookups;
}

} // namespace testing

} // namespace LLORVWDM
