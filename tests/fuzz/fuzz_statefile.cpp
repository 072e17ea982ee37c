// Puts arbitrary bytes where the simulated board's state file goes and opens it as a program would, then
// works on every board. A file that is not a valid state file is replaced; nothing may crash or hang.
#include "devicelist.h"
#include "simulator.h"

#include <cstddef> // IWYU pragma: keep (std::size_t)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {
std::string g_path;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    char folder[] = "/tmp/talvo-fuzz-statefile-XXXXXX";
    if (!::mkdtemp(folder))
        std::abort();
    g_path = std::string(folder) + "/talvo24-orvusb-sim.state";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    ::unlink(g_path.c_str());
    if (std::FILE *file = std::fopen(g_path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    ::chmod(g_path.c_str(), 0600);
    talvosim::Simulator simulator(talvosim::parseDeviceList("0:0x8032:A;31:0x8032:B"), g_path,
                                  [](const std::string &) {});
    for (std::uint32_t index : {0u, 31u}) {
        std::uint32_t levels = 0;
        const std::uint8_t mask = 3;
        const std::uint32_t value = 0x00A5A5A5;
        simulator.dioReadAll(index, &levels);
        simulator.dioConfigure(index, 0, &mask, &value);
        simulator.dioWrite1(index, 17, 1);
        simulator.dioReadAll(index, &levels);
    }
    return 0;
}
