#include "pulses.h"

#include "talvo24/lines.h"

#include <map>
#include <mutex>

namespace talvo24::internal {

namespace {

struct Held {
    int pulses = 0;
    bool level = false; // before the first of them
};

// Never destroyed: a pulse on a thread that outlives main (a detached one) may end during static destruction.
struct Registry {
    std::mutex mutex;
    std::map<std::uint64_t, Held> lines; // by device index and line
};

Registry &registry()
{
    static Registry &registry = *new Registry;
    return registry;
}

std::uint64_t key(std::uint32_t index, int line)
{
    return static_cast<std::uint64_t>(index) << 8 | static_cast<std::uint64_t>(line);
}

} // namespace

void PulseLines::begin(std::uint32_t index, std::uint32_t mask, const std::function<std::uint32_t()> &read)
{
    Registry &pulses = registry();
    const std::lock_guard<std::mutex> locked(pulses.mutex);
    std::uint32_t fresh = 0;
    for (int line = 0; line < lineCount; ++line) {
        if ((mask >> line & 1u) && !pulses.lines.contains(key(index, line)))
            fresh |= 1u << line;
    }
    // Read before anything is counted: a failed read leaves the registry as it was.
    const std::uint32_t levels = fresh ? read() : 0;
    for (int line = 0; line < lineCount; ++line) {
        if (!(mask >> line & 1u))
            continue;
        Held &held = pulses.lines[key(index, line)];
        if (held.pulses++ == 0)
            held.level = (levels >> line & 1u) != 0;
    }
}

void PulseLines::end(std::uint32_t index, std::uint32_t mask,
                     const std::function<void(std::uint32_t, std::uint32_t)> &restore)
{
    Registry &pulses = registry();
    const std::lock_guard<std::mutex> locked(pulses.mutex);
    std::uint32_t lines = 0, levels = 0;
    for (int line = 0; line < lineCount; ++line) {
        if (!(mask >> line & 1u))
            continue;
        const auto found = pulses.lines.find(key(index, line));
        if (found == pulses.lines.end() || --found->second.pulses > 0)
            continue;
        lines |= 1u << line;
        levels |= (found->second.level ? 1u : 0u) << line;
        pulses.lines.erase(found);
    }
    if (lines)
        restore(lines, levels);
}

} // namespace talvo24::internal
