// talvo-sim: watches the simulated TALVO-24 and drives the levels the outside world puts on its digital
// lines, through the state file the simulated ORVUSB library shares with it.
#include "devicelist.h"
#include "recording.h"
#include "report.h"
#include "simboard.h"
#include "statefile.h"
#include "strictnumber.h"
#include "talvo24/errors.h"
#include "talvo24/lines.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include <unistd.h>

using namespace talvosim;

namespace {

const char *const kUsage =
    "Usage: talvo-sim [--device N] show [--once]\n"
    "       talvo-sim [--device N] set TARGET=VALUE... (or TARGET VALUE...)\n"
    "       talvo-sim [--device N] reset\n"
    "       talvo-sim [--device N] unplug | plug\n"
    "       talvo-sim [--device N] play FILE\n"
    "       talvo-sim check\n"
    "\n"
    "Watches the simulated TALVO-24 board and drives its inputs.\n"
    "\n"
    "  show          shows the board live, once a second: each line's direction and level, the\n"
    "                relays, tristate and how many reads per second the program makes (Ctrl+C ends)\n"
    "  show --once   shows the board once (the read rate measured over a quarter of a second)\n"
    "  set           sets the level the outside world puts on digital lines; lines nothing drives\n"
    "                read 1. TARGET is a port, A or B, with a VALUE of 0 to 255 (0x hex allowed),\n"
    "                or a line, A0 to A7 or B0 to B7, with a VALUE of 0 or 1; TARGET=VALUE, as\n"
    "                talvo24-io takes it, or TARGET VALUE:\n"
    "                  talvo-sim set A3=0      talvo-sim set B 0x5a\n"
    "  reset         puts the board back to its power-on state (inputs high, relays open)\n"
    "  unplug        pulls the board out: programs no longer find it, and their calls on it fail\n"
    "                as on a board that is gone\n"
    "  plug          plugs it back in, at its power-on state\n"
    "  play FILE     drives the digital lines from a recording (VCD or CSV, as talvo24-io\n"
    "                records them) at its own timing; the relays in it are left out (Ctrl+C ends)\n"
    "  check         says whether ORVUSB_SIM_DEVICES is well formed and which devices it gives;\n"
    "                exits with 1 when it is malformed\n"
    "  --device N    the device index (0-31); default: the lowest index present\n"
    "\n"
    "The devices present come from ORVUSB_SIM_DEVICES, as in the library, e.g.\n"
    "  ORVUSB_SIM_DEVICES='0:0x8032:TALVO-24;3:0x8033:OTHER-BOARD'\n"
    "(unset: one TALVO-24 at index 0). The state lives in $XDG_RUNTIME_DIR/talvo24-orvusb-sim.state.\n";

// Atomic because the signal handler may store to it while show or play is reading it.
std::atomic<bool> g_stop{false};
std::atomic<int> g_stopSignal{0};

// Ctrl+C and SIGTERM end the live commands: they set g_stop, and g_stopSignal says which signal it was.
// A sleep is never restarted after a handler: a signal ends the wait at once.
void stopOnSignals()
{
    // The signal number is stored before the flag, so whoever sees g_stop set also finds the
    // number that play builds its exit status from. The lambda captures nothing, which lets it
    // convert to the plain function pointer std::signal takes.
    const auto onSignal = [](int signal) {
        g_stopSignal = signal;
        g_stop = true;
    };
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
}

// One line, as talvo24-io says it; --help has the rest.
int usageError(const std::string &message)
{
    std::fprintf(stderr, "talvo-sim: %s; see talvo-sim --help\n", message.c_str());
    // Status 2 marks a bad command line, as against 1 for a failure while running; callers return
    // it straight out through main.
    return 2;
}

// Accepts 0 to limit inclusive. On failure value is left untouched, and since limit is a 32-bit
// number the cast below loses nothing.
bool parseUnsigned(const char *text, talvo24::NumberForm form, std::uint32_t limit, std::uint32_t &value)
{
    const auto parsed = talvo24::parseStrictNumber(text, form, 0, limit);
    if (!parsed)
        return false;
    value = static_cast<std::uint32_t>(*parsed);
    return true;
}

std::string bits(std::uint32_t value)
{
    std::string text;
    // Goes from bit 7 down so the digits stand under the "7 6 5 4 3 2 1 0" heading in describe:
    // 0x5a gives "0 1 0 1 1 0 1 0". Bits above 7 are ignored.
    for (int k = 7; k >= 0; --k) {
        text += ((value >> k) & 1u) ? '1' : '0';
        if (k)
            text += ' ';
    }
    return text;
}

// What ORVUSB_SIM_DEVICES gives, or its fault: a malformed value means no devices, which a program reports
// as no board found, so the fault is said wherever the board is shown.
std::string describeSetting(const char *setting, const DeviceList &devices)
{
    if (!devices.error.empty())
        return "ORVUSB_SIM_DEVICES is malformed: " + devices.error + "; no devices are simulated\n";
    // A null setting means the variable is unset, yet the list may still hold the default device,
    // so the count is printed in both cases.
    std::string text = std::string("ORVUSB_SIM_DEVICES ") + (setting ? "gives " : "is unset: ") +
                       std::to_string(devices.devices.size()) + " device" +
                       (devices.devices.size() == 1 ? "" : "s") + "\n";
    for (const Device &device : devices.devices) {
        // Only the fixed-width part goes through the buffer. The name is appended as a string, so
        // a long one is not cut off.
        char line[64];
        std::snprintf(line, sizeof line, "  index %u, product 0x%04x, ", device.index, device.productId);
        text += line + ("\"" + device.name + "\"\n");
    }
    return text;
}

// Builds the whole screen as text and touches no state. levels packs port A in bits 0 to 7, port B
// in 8 to 15 and the relays in 16 to 23: 0x035aff shows A as 0xff, B as 0x5a and the relays as
// 0x03. board.outside uses the same places for A and B.
std::string describe(const DeviceList &devices, std::uint32_t index, const StateFile &state,
                     const BoardView &board, std::uint32_t levels, double rate)
{
    // This text stays when the index is not in the list. Such a board can still be shown, because
    // the state file has a slot for each index below kMaxDevices.
    std::string name = "(not present in ORVUSB_SIM_DEVICES)";
    for (const Device &device : devices.devices) {
        if (device.index == index) {
            char product[16];
            std::snprintf(product, sizeof product, "0x%04x", device.productId);
            name = device.name + " (product " + product + ")";
        }
    }
    char line[160];
    std::string text;
    if (!devices.error.empty())
        text += "Warning  ORVUSB_SIM_DEVICES is malformed: " + devices.error + "; programs find no devices\n";
    text += "Device   " + std::to_string(index) + " " + name + (board.unplugged ? ", unplugged" : "") + "\n";
    text += "State    " + state.path() + (state.shared() ? "" : " (not shared)") + "\n";
    text += "Bits              7 6 5 4 3 2 1 0\n";
    for (int port = 0; port < 2; ++port) {
        // Bit 0 of directions stands for port A and bit 1 for port B, set meaning output. Tristate
        // takes precedence in the text below, so a port set to output reads "float" while it is
        // on.
        const bool output = board.directions & (1u << port);
        const std::uint32_t value = (levels >> (8 * port)) & 0xFFu;
        std::snprintf(line, sizeof line, "Port %c   %-6s   %s   levels 0x%02x  outside 0x%02x\n", 'A' + port,
                      board.tristate ? "float"
                      : output       ? "output"
                                     : "input",
                      bits(value).c_str(), value, (board.outside >> (8 * port)) & 0xFFu);
        text += line;
    }
    const std::uint32_t relays = (levels >> 16) & 0xFFu;
    std::snprintf(line, sizeof line, "Relays   output   %s   levels 0x%02x\n", bits(relays).c_str(), relays);
    text += line;
    text += std::string("Tristate ") + (board.tristate ? "on" : "off") + "\n";
    std::snprintf(line, sizeof line, "Reads    %llu total, %.0f per second\n",
                  static_cast<unsigned long long>(board.reads), rate);
    text += line;
    return text;
}

int show(const DeviceList &devices, std::uint32_t index, StateFile &state, bool once)
{
    using Clock = std::chrono::steady_clock;
    stopOnSignals();
    // The starting point for the read rate. With --once the loop sleeps 250 ms before comparing
    // against it, so 5 reads in that time show as 20 per second.
    std::uint64_t lastReads = snapshot(state.board(index)).reads;
    std::uint64_t lastGeneration = state.generation();
    Clock::time_point lastTime = Clock::now();
    const auto period = once ? std::chrono::milliseconds(250) : std::chrono::milliseconds(1000);
    const bool terminal = ::isatty(STDOUT_FILENO);
    bool first = true;
    while (!g_stop) {
        // The first live frame is drawn without waiting, and its rate is 0 because no real
        // interval has passed yet. Later frames wait until one period after the last reading. A
        // signal during the wait still lets one more frame through before the outer loop ends.
        if (!once && !first) {
            // Short naps, so that Ctrl+C ends the tool at once.
            const Clock::time_point until = lastTime + period;
            while (!g_stop && Clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } else if (once) {
            std::this_thread::sleep_for(period);
        }
        // One copy of the slot feeds both the view and the line levels, so a frame never mixes two
        // moments of the board.
        const BoardSlot slot = state.board(index);
        const BoardView board = snapshot(slot);
        const Clock::time_point now = Clock::now();
        const double seconds = std::chrono::duration<double>(now - lastTime).count();
        // A reset or another file starts the counter over: that interval reads as 0, not as a wrapped count.
        const bool comparable = !(first && !once) && seconds > 0 && board.reads >= lastReads &&
                                state.generation() == lastGeneration;
        // A counter going from 1000 to 1250 in 1.25 s shows 200 per second; one that fell from
        // 1000 to 10 shows 0. The division uses the measured time, not the nominal period, since
        // naps and file access make the interval run over.
        const double rate = comparable ? static_cast<double>(board.reads - lastReads) / seconds : 0.0;
        lastReads = board.reads;
        lastGeneration = state.generation();
        lastTime = now;
        const std::string text = describe(devices, index, state, board, lineLevels(slot), rate);
        // Moves the cursor home and clears the screen, so that live frames overwrite each other.
        // Output to a file or pipe gets a blank line between frames instead, and --once leaves the
        // terminal's contents alone.
        if (terminal && !once)
            std::fputs("\033[H\033[2J", stdout);
        std::fputs(text.c_str(), stdout);
        if (!terminal && !once)
            std::fputs("\n", stdout);
        // Output to a pipe is buffered in blocks; without the flush a reader would get the frames
        // late and in bunches.
        std::fflush(stdout);
        first = false;
        if (once)
            break;
    }
    // A signal is the ordinary way out of the live view, so it counts as success here, unlike in
    // play.
    return 0;
}

// Each target with its value, as TARGET=VALUE (talvo24-io's form) or as two words, TARGET VALUE.
int set(StateFile &state, std::uint32_t index, int argc, char **argv)
{
    if (argc == 0)
        return usageError("set takes TARGET=VALUE or TARGET VALUE, for example A3=0 or B 0x5a");
    // The targets are gathered here and written in one change at the end. An error in a later
    // target therefore leaves the board as it was, and other processes see all the named lines
    // move together.
    std::uint32_t mask = 0;
    std::uint32_t levels = 0;
    for (int i = 0; i < argc; ++i) {
        std::string target = argv[i];
        std::string text;
        // A word containing "=" is complete in itself: "A3=" has an empty value and does not take
        // the next word. Otherwise the next word is consumed as the value, so "A3=0 B 0x5a" is two
        // targets.
        if (const std::size_t equals = target.find('='); equals != std::string::npos) {
            text = target.substr(equals + 1);
            target.resize(equals);
        } else if (i + 1 < argc) {
            text = argv[++i];
        } else {
            return usageError("\"" + target +
                              "\" has no value (TARGET=VALUE or TARGET VALUE, for example A3=0)");
        }
        // The relays are talvo-sim's own refusal: a name on port C ("C", "C3", "c9") or "relays".
        const std::optional<talvo24::Target> port =
            talvo24::findTarget(std::string_view(target).substr(0, 1));
        // Port 2 holds the relays. Testing the first letter before the full name is looked up
        // gives "C9" the message about relays, not the one about an unknown line.
        if ((port && port->port == 2) || target == "relays" || target == "Relays")
            return usageError("the relays are outputs: the program switches them, not the outside world");
        const std::optional<talvo24::Target> found = talvo24::findTarget(target);
        if (!found) {
            // Two characters starting with a valid port, such as "A9", can only have a wrong bit
            // number; anything else gets the general message.
            if (port && target.size() == 2)
                return usageError("unknown line \"" + target + "\" (bits 0 to 7)");
            return usageError("unknown target \"" + target + "\" (A, B, A0-A7 or B0-B7)");
        }
        std::uint32_t value = 0;
        // parseValue throws on text that does not fit the target. Catching it here turns that into
        // a usage error worded for a port or a line.
        try {
            value = talvo24::parseValue(*found, text);
        } catch (const talvo24::InvalidArgument &) {
            return usageError(found->isPort() ? "a port takes a value from 0 to 255, not \"" + text + "\""
                                              : "a line takes 0 or 1, not \"" + text + "\"");
        }
        const int shift = found->isPort() ? 8 * found->port : found->line();
        mask |= found->mask();
        // Clearing the target's bits first makes the last mention win: "A=0xf0 A3=1" first gives
        // 0xf0, then 0xf8. For "B 0x5a" the shift is 8, which gives 0x5a00.
        levels = (levels & ~found->mask()) | (value << shift);
    }
    state.change(index, [&](BoardSlot &board) { setOutside(board, mask, levels); });
    return 0;
}

// Drives the outside world's levels from a recording, each step at its time after the start.
int play(StateFile &state, std::uint32_t index, int argc, char **argv)
{
    if (argc != 1)
        return usageError("play takes one recording (a VCD or CSV file)");
    // The recording is read in full before the first step is played, so one that cannot be read
    // leaves the board unchanged.
    const talvosim::Recording recording = talvosim::readRecording(argv[0]);
    if (!recording.error.empty()) {
        std::fprintf(stderr, "talvo-sim: %s: %s\n", argv[0], recording.error.c_str());
        return 1;
    }
    stopOnSignals();
    // All steps are timed against this one moment, so the time spent writing each step does not
    // add up over a long recording. The monotonic clock is not moved when the system time is set.
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    for (const talvosim::RecordedStep &step : recording.steps) {
        // step.at is in microseconds. Adding the start's nanoseconds before splitting carries any
        // overflow into the seconds: a start of 10 s and 900000000 ns with a step at 250000 gives
        // 1150000000, so the step is due at 11 s and 150000000 ns.
        const std::int64_t due = start.tv_nsec + step.at * 1000;
        const timespec until{static_cast<time_t>(start.tv_sec + due / 1000000000),
                             static_cast<long>(due % 1000000000)};
        // clock_nanosleep returns the error itself rather than setting errno. The deadline is
        // absolute, so resuming after an unrelated signal does not lengthen the wait, and a step
        // already overdue is played at once.
        while (!g_stop && ::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
        }
        // Tested after the wait and before the change, so a step whose wait was cut short is not
        // applied.
        if (g_stop) {
            timespec now{};
            ::clock_gettime(CLOCK_MONOTONIC, &now);
            // The nanosecond part may be negative and the sum still holds: from 10.9 s to 12.1 s
            // is 2 - 0.8 = 1.2.
            const double into = static_cast<double>(now.tv_sec - start.tv_sec) +
                                static_cast<double>(now.tv_nsec - start.tv_nsec) / 1e9;
            std::fprintf(stderr, "talvo-sim: play stopped %.3f s into the recording\n", into);
            // The shell's convention for a command ended by a signal: 130 for SIGINT (2), 143 for
            // SIGTERM (15).
            return 128 + g_stopSignal;
        }
        // The file is locked for one step at a time, never during a wait, so programs can use the
        // board between steps.
        state.change(index, [&](BoardSlot &board) { setOutside(board, step.mask, step.levels); });
    }
    // The levels of the last step stay on the board; play does not restore the earlier ones.
    return 0;
}

} // namespace

// Each stage needs more than the one before: help needs nothing, check only the device list, and
// the remaining commands an open state file. A malformed list is a warning here, not an end, so
// the other commands can still work on a slot.
int main(int argc, char **argv)
{
    const char *setting = std::getenv("ORVUSB_SIM_DEVICES");
    const DeviceList devices = parseDeviceList(setting);
    if (!devices.error.empty())
        std::fprintf(stderr, "talvo-sim: ORVUSB_SIM_DEVICES is malformed (%s)\n", devices.error.c_str());

    int arg = 1;
    // kMaxDevices lies above the valid indexes, so the first device always lowers it: devices 3
    // and 7 give 3. With no devices the index is 0, which still names a slot.
    std::uint32_t index = devices.devices.empty() ? 0 : kMaxDevices;
    for (const Device &device : devices.devices)
        index = std::min(index, device.index);
    if (arg < argc && (std::strcmp(argv[arg], "-h") == 0 || std::strcmp(argv[arg], "--help") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // Recognised only ahead of the command. The test for a following word comes first, so argv is
    // not read past its end, and the limit of kMaxDevices - 1 keeps the index inside the slots of
    // the state file. It need not be in the device list.
    if (arg < argc && std::strcmp(argv[arg], "--device") == 0) {
        if (arg + 1 >= argc ||
            !parseUnsigned(argv[arg + 1], talvo24::NumberForm::Decimal, kMaxDevices - 1, index))
            return usageError("--device takes an index from 0 to 31");
        arg += 2;
    }
    if (arg >= argc)
        return usageError("no command given");
    const std::string command = argv[arg++];
    // Handled before the state file is opened, so check neither creates nor repairs one.
    if (command == "check") {
        if (arg != argc)
            return usageError("check takes no arguments");
        std::fputs(describeSetting(setting, devices).c_str(), stdout);
        return devices.error.empty() ? 0 : 1;
    }

    std::string error;
    const std::string path = stateFilePath(&error);
    if (path.empty()) {
        std::fprintf(stderr, "talvo-sim: %s\n", error.c_str());
        return 1;
    }
    const std::unique_ptr<StateFile> state = StateFile::open(path, reportToStderr);
    // Without a shared file an edit would live only in this process and vanish when it exits.
    // StateFile::open has already reported the reason.
    if (!state->shared())
        return 1;

    if (command == "show") {
        bool once = false;
        for (; arg < argc; ++arg) {
            if (std::strcmp(argv[arg], "--once") != 0)
                return usageError(std::string("unknown option \"") + argv[arg] + "\" for show");
            once = true;
        }
        return show(devices, index, *state, once);
    }
    if (command == "set")
        return set(*state, index, argc - arg, argv + arg);
    if (command == "play")
        return play(*state, index, argc - arg, argv + arg);
    if (command == "reset") {
        if (arg != argc)
            return usageError("reset takes no arguments");
        // The same resetBoard fills the slots of a new state file.
        state->change(index, [](BoardSlot &board) { resetBoard(board); });
        return 0;
    }
    if (command == "unplug" || command == "plug") {
        if (arg != argc)
            return usageError(command + " takes no arguments");
        const bool plugged = command == "plug";
        // Nothing is sent to running programs: the library tests unplugged when it is called, so
        // they notice at their next call on the board.
        state->change(index, [plugged](BoardSlot &board) { setPlugged(board, plugged); });
        return 0;
    }
    return usageError("unknown command \"" + command + "\"");
}
