#include "llorvwdm.h"

#include <dlfcn.h>

namespace LLORVWDM {

#define LLORVWDM_DEFINE_REFERENCE(name, result, parameters) T##name name = nullptr;
ORVWDM_ENTRY_POINTS(LLORVWDM_DEFINE_REFERENCE)
#undef LLORVWDM_DEFINE_REFERENCE

bool DriverLibraryBound = false;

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
template <typename Fn> bool bind(void *library, const char *name, Fn &reference)
{
    ++lookups;
    reference = reinterpret_cast<Fn>(dlsym(library, name));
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
    // Every lookup is made, whatever the earlier ones found; each reference is bound to the export of its
    // own name.
#define LLORVWDM_BIND(name, result, parameters) bound += bind(library, #name, name);
    ORVWDM_ENTRY_POINTS(LLORVWDM_BIND)
#undef LLORVWDM_BIND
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
