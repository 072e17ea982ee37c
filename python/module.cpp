// talvo24._core: the board library for Python. The pure Python part of the package (talvo24/*.py) gives it
// its shape (keyword arguments, seconds, enums, iterators, asyncio, callbacks) and checks every argument in
// Python's terms first; this part calls the library, with the GIL released whenever the library may wait or
// touch the board, and turns its exceptions into Python's: bad input into ValueError with the library's
// words, board and library failures into talvo24.DeviceError, a closed board into talvo24.ClosedError.
#include "talvo24/talvo24.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <pybind11/pybind11.h>
#include <pybind11/stl.h> // IWYU pragma: keep (the conversions of std::vector, std::optional ...)

namespace py = pybind11;

namespace pytalvo24 {

namespace {

using Micro = std::chrono::microseconds;
// An event as Python's Event takes it: the line's name, its new level, the monotonic time in seconds, then
// seqno, line_seqno, dropped and missed_ticks.
using EventTuple =
    std::tuple<std::string, int, double, std::uint64_t, std::uint64_t, std::uint32_t, std::uint32_t>;
// A wait's end: "reached" with its event, or "timed out", "interrupted", "closed" without one.
using WaitTuple = std::tuple<std::string, std::optional<EventTuple>>;
// A read-back finding: "error" or "warning", the line, talvo24-io's words.
using FindingTuple = std::tuple<std::string, int, std::string>;

// Runs `work` with the GIL released. The GIL is taken back by hand, not by a guard's destructor: at
// interpreter exit CPython ends a daemon thread that asks for the GIL by unwinding its stack, and an
// unwinding that passes through a destructor ends the whole process in std::terminate.
template <class Work> auto released(Work &&work) -> decltype(work())
{
    using Result = decltype(work());
    std::exception_ptr failure;
    PyThreadState *const state = PyEval_SaveThread();
    if constexpr (std::is_void_v<Result>) {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        PyEval_RestoreThread(state);
        if (failure)
            std::rethrow_exception(failure);
    } else {
        std::optional<Result> result;
        try {
            result.emplace(work());
        } catch (...) {
            failure = std::current_exception();
        }
        PyEval_RestoreThread(state);
        if (failure)
            std::rethrow_exception(failure);
        return std::move(*result);
    }
}

double seconds(talvo24::Clock::time_point time)
{
    return std::chrono::duration<double>(time.time_since_epoch()).count();
}

EventTuple toTuple(const talvo24::Event &event)
{
    return {talvo24::lineName(event.line()),
            event.value() ? 1 : 0,
            seconds(event.time()),
            event.seqno(),
            event.lineSeqno(),
            event.dropped(),
            event.missedTicks()};
}

WaitTuple toTuple(const talvo24::WaitResult &result)
{
    switch (result.status()) {
    case talvo24::WaitStatus::Reached:
        return {"reached", toTuple(result.event())};
    case talvo24::WaitStatus::TimedOut:
        return {"timed out", std::nullopt};
    case talvo24::WaitStatus::Interrupted:
        return {"interrupted", std::nullopt};
    case talvo24::WaitStatus::Closed:
        break;
    }
    return {"closed", std::nullopt};
}

// A value as Python gives it, checked by the Python part to be an int or a string the command line would
// take ("0x5a"). Both go through the library's reader, so that a value out of range gets the command
// line's words.
std::uint32_t valueFor(const talvo24::Target &target, const py::handle &value)
{
    if (py::isinstance<py::str>(value))
        return talvo24::parseValue(target, value.cast<std::string>());
    return talvo24::parseValue(target, py::str(value).cast<std::string>());
}

std::vector<talvo24::Assignment> assignments(const std::vector<std::pair<std::string, py::object>> &pairs)
{
    std::vector<talvo24::Assignment> result;
    for (const auto &[name, value] : pairs) {
        const talvo24::Target target = talvo24::parseTarget(name);
        result.push_back({target, valueFor(target, value)});
    }
    return result;
}

std::uint32_t linesOf(const std::vector<std::string> &names)
{
    std::uint32_t mask = 0;
    for (const std::string &name : names)
        mask |= talvo24::parseTarget(name).mask();
    return mask;
}

py::object valueOf(std::uint32_t levels, const std::optional<std::string> &name)
{
    if (name)
        return py::int_(talvo24::parseTarget(*name).valueIn(levels));
    py::dict ports;
    for (int port = 0; port < 3; ++port) {
        const talvo24::Target target{port, -1};
        ports[py::str(talvo24::targetName(target))] = target.valueIn(levels);
    }
    return ports;
}

std::vector<FindingTuple> findings(const std::vector<talvo24::ReadBackProblem> &problems)
{
    std::vector<FindingTuple> result;
    for (const talvo24::ReadBackProblem &problem : problems)
        result.emplace_back(problem.kind() == talvo24::ReadBackProblem::Kind::Error ? "error" : "warning",
                            problem.line(), problem.message());
    return result;
}

bool hasError(const std::vector<talvo24::ReadBackProblem> &problems)
{
    for (const talvo24::ReadBackProblem &problem : problems)
        if (problem.kind() == talvo24::ReadBackProblem::Kind::Error)
            return true;
    return false;
}

talvo24::WaitOptions waitOptions(std::optional<std::int64_t> timeout, std::int64_t debounce,
                                 const talvo24::Cancel *cancel)
{
    talvo24::WaitOptions options;
    options.setTimeout(timeout ? std::optional<Micro>(Micro(*timeout)) : std::nullopt)
        .setDebounce(Micro(debounce))
        .setCancel(cancel);
    return options;
}

// The library's exceptions as the package's own, made in Python (talvo24/_errors.py) so that they carry
// their fields as attributes.
void raiseFromPython(const char *name, const py::tuple &arguments)
{
    const py::object type = py::module_::import("talvo24._errors").attr(name);
    const py::object error = type(*arguments);
    PyErr_SetObject(type.ptr(), error.ptr());
}

void translate(std::exception_ptr exception)
{
    try {
        std::rethrow_exception(exception);
    } catch (const talvo24::InvalidArgument &error) {
        PyErr_SetString(PyExc_ValueError, error.what());
    } catch (const talvo24::OpenError &error) {
        static const char *const reasons[] = {"no board", "not a TALVO-24", "ambiguous"};
        raiseFromPython("OpenError", py::make_tuple(error.what(), reasons[static_cast<int>(error.reason())],
                                                    error.indexes()));
    } catch (const talvo24::DeviceError &error) {
        raiseFromPython("DeviceError", py::make_tuple(error.what(), error.code(), error.call(),
                                                      talvo24::errorName(error.code()), error.gone()));
    } catch (const talvo24::ClosedError &error) {
        raiseFromPython("ClosedError", py::make_tuple(error.what()));
    } catch (const talvo24::RecordError &error) {
        raiseFromPython(
            "RecordError",
            py::make_tuple(error.what(),
                           error.keptAny()
                               ? py::object(py::float_(static_cast<double>(error.keptUntil().count()) / 1e6))
                               : py::object(py::none())));
    } catch (const talvo24::Error &error) {
        raiseFromPython("DeviceError", py::make_tuple(error.what()));
    }
}

// A board the module opened. Every one still open when the interpreter has finished is closed then, before
// the process exits: threads that Python no longer runs (daemon threads in a wait or a watch) still hold
// boards open, and the library's poll threads must not outlive what the process tears down after Python.
class OpenedBoard : public talvo24::Board {
public:
    explicit OpenedBoard(std::optional<std::uint32_t> device) : Board(device)
    {
        const std::lock_guard<std::mutex> locked(mutex());
        opened().insert(this);
    }
    ~OpenedBoard()
    {
        const std::lock_guard<std::mutex> locked(mutex());
        opened().erase(this);
    }
    OpenedBoard(const OpenedBoard &) = delete;
    OpenedBoard &operator=(const OpenedBoard &) = delete;
    OpenedBoard(OpenedBoard &&) = delete;
    OpenedBoard &operator=(OpenedBoard &&) = delete;

    // For Py_AtExit, which runs once the interpreter has finished: no Python is called.
    static void closeAll()
    {
        const std::lock_guard<std::mutex> locked(mutex());
        for (OpenedBoard *board : opened())
            board->close();
    }

private:
    // Never destroyed: closeAll() runs while the process is being torn down.
    static std::mutex &mutex()
    {
        static auto *const lock = new std::mutex;
        return *lock;
    }
    static std::set<OpenedBoard *> &opened()
    {
        static auto *const boards = new std::set<OpenedBoard *>;
        return *boards;
    }
};

} // namespace

} // namespace pytalvo24

using namespace pytalvo24;

PYBIND11_MODULE(_core, m)
{
    Py_AtExit(&OpenedBoard::closeAll);
    m.doc() = "The TALVO-24 board library, as the talvo24 package uses it; use talvo24 itself.";
    py::register_exception_translator(translate);

    m.attr("TALVO24_PRODUCT_ID") = talvo24::talvo24ProductId;
    m.attr("RESERVED_INDEX") = talvo24::reservedIndex;
    m.attr("MAX_DURATION_US") = talvo24::maxDuration.count();
    m.attr("DEFAULT_QUEUE_SIZE") = talvo24::defaultQueueSize;
    m.attr("MAX_QUEUE_SIZE") = talvo24::maxQueueSize;

    m.def("devices", [] {
        return released([] {
            std::vector<std::tuple<std::uint32_t, std::uint32_t, std::string, bool>> found;
            for (const talvo24::DeviceInfo &device : talvo24::listDevices())
                found.emplace_back(device.index(), device.productId(), device.name(), device.isTalvo24());
            return found;
        });
    });
    m.def(
        "parse_duration", [](const std::string &text) { return talvo24::parseDuration(text).count(); },
        py::arg("text"));
    m.def(
        "check_duration",
        [](std::int64_t micro, const std::string &what, bool zeroAllowed) {
            talvo24::checkDuration(Micro(micro), what, zeroAllowed);
        },
        py::arg("micro"), py::arg("what"), py::arg("zero_allowed"));
    m.def(
        "check_edge",
        [](const std::string &text) { return std::string(talvo24::edgeName(talvo24::parseEdge(text))); },
        py::arg("text"));
    // (port, bit) of a line or port name, bit -1 for a port; ValueError for an unknown name.
    m.def(
        "parse_target",
        [](const std::string &name) {
            const talvo24::Target target = talvo24::parseTarget(name);
            return std::make_pair(target.port, target.bit);
        },
        py::arg("name"));
    m.def(
        "parse_ports", [](const std::string &text) { return talvo24::parsePorts(text); }, py::arg("text"));
    m.def(
        "parse_value",
        [](const std::string &target, const py::object &value) {
            return valueFor(talvo24::parseTarget(target), value);
        },
        py::arg("target"), py::arg("value"));
    m.def("lines_of", &linesOf, py::arg("names"));
    m.def("value_of", &valueOf, py::arg("levels"), py::arg("target") = py::none());
    m.def("line_name", &talvo24::lineName, py::arg("line"));
    m.def(
        "read_levels",
        [](std::uint32_t index) { return released([index] { return talvo24::Board(index).readAll(); }); },
        py::arg("index"));

    py::class_<talvo24::Cancel>(m, "Cancel")
        .def(py::init<>())
        .def("request", &talvo24::Cancel::request)
        .def("clear", &talvo24::Cancel::clear)
        .def_property_readonly("requested", &talvo24::Cancel::requested);

    py::class_<OpenedBoard>(m, "Board")
        .def(py::init([](std::optional<std::uint32_t> device) {
                 return released([device] { return std::make_unique<OpenedBoard>(device); });
             }),
             py::arg("device") = py::none())
        .def_property_readonly("index", &talvo24::Board::index)
        .def_property_readonly("name", &talvo24::Board::name)
        .def_property_readonly("closed", &talvo24::Board::closed)
        .def("read_all", [](const OpenedBoard &board) { return released([&] { return board.readAll(); }); })
        // Writes, then reads back as talvo24-io set does, and returns what the read-back found.
        .def(
            "set",
            [](OpenedBoard &board, const std::vector<std::pair<std::string, py::object>> &pairs) {
                const std::vector<talvo24::Assignment> list = assignments(pairs);
                return findings(released([&] {
                    const std::uint32_t before = board.readAll();
                    board.set(list);
                    return talvo24::checkReadBack(before, board.readAll(), list);
                }));
            },
            py::arg("pairs"))
        .def(
            "configure",
            [](OpenedBoard &board, std::uint8_t ports, bool tristate) {
                released([&] { board.configure(ports, tristate); });
            },
            py::arg("ports"), py::arg("tristate"))
        // The pulse, read back once its values are set. A read-back error ends it at once (its lines put
        // back): a pulse that did not take holds nothing worth waiting for. Returns whether the whole
        // duration passed, and the findings.
        .def(
            "pulse",
            [](OpenedBoard &board, const std::vector<std::pair<std::string, py::object>> &pairs,
               std::int64_t micro, talvo24::Cancel &cancel) {
                const std::vector<talvo24::Assignment> list = assignments(pairs);
                return released([&] {
                    std::vector<talvo24::ReadBackProblem> problems;
                    const std::uint32_t before = board.readAll();
                    const bool whole = board.pulse(list, Micro(micro), &cancel, [&] {
                        problems = talvo24::checkReadBack(before, board.readAll(), list);
                        if (hasError(problems))
                            cancel.request();
                    });
                    return std::make_pair(whole, findings(problems));
                });
            },
            py::arg("pairs"), py::arg("micro"), py::arg("cancel"))
        .def(
            "wait_for",
            [](OpenedBoard &board, int line, bool value, std::optional<std::int64_t> timeout,
               std::int64_t debounce, const talvo24::Cancel &cancel) {
                const talvo24::WaitOptions options = waitOptions(timeout, debounce, &cancel);
                return toTuple(released([&] { return board.waitFor(line, value, options); }));
            },
            py::arg("line"), py::arg("value"), py::arg("timeout"), py::arg("debounce"), py::arg("cancel"))
        .def(
            "wait_for_edge",
            [](OpenedBoard &board, int line, const std::string &edge, std::optional<std::int64_t> timeout,
               std::int64_t debounce, const talvo24::Cancel &cancel) {
                const talvo24::Edge parsed = talvo24::parseEdge(edge);
                const talvo24::WaitOptions options = waitOptions(timeout, debounce, &cancel);
                return toTuple(released([&] { return board.waitForEdge(line, parsed, options); }));
            },
            py::arg("line"), py::arg("edge"), py::arg("timeout"), py::arg("debounce"), py::arg("cancel"))
        .def(
            "record",
            [](OpenedBoard &board, const std::string &vcd, const std::string &csv, std::int64_t duration,
               const std::string &program, const talvo24::Cancel &cancel) {
                talvo24::RecordOptions options;
                options.setVcdPath(vcd).setCsvPath(csv).setDuration(Micro(duration)).setProgram(program);
                const talvo24::RecordSummary summary =
                    released([&] { return talvo24::record(board, options, &cancel); });
                return std::make_tuple(summary.changes(), summary.stats().polls(), summary.stats().missed(),
                                       static_cast<double>(summary.stats().elapsed().count()) / 1e6);
            },
            py::arg("vcd"), py::arg("csv"), py::arg("duration"), py::arg("program"), py::arg("cancel"))
        .def("close", [](OpenedBoard &board) { released([&] { board.close(); }); });

    py::class_<talvo24::Watcher>(m, "Watcher")
        .def(py::init([](const OpenedBoard &board, std::uint32_t lines, const std::string &edge,
                         std::int64_t debounce, std::size_t queueSize) {
                 talvo24::WatchOptions options;
                 options.setLines(lines)
                     .setEdge(talvo24::parseEdge(edge))
                     .setDebounce(Micro(debounce))
                     .setQueueSize(queueSize);
                 return released([&] { return std::make_unique<talvo24::Watcher>(board, options); });
             }),
             py::arg("board"), py::arg("lines"), py::arg("edge"), py::arg("debounce"), py::arg("queue_size"),
             py::keep_alive<1, 2>())
        .def_property_readonly("levels", &talvo24::Watcher::levels)
        .def_property_readonly("fd", &talvo24::Watcher::fd)
        .def_property_readonly("ended", &talvo24::Watcher::ended)
        // Every queued event, without waiting (at most `max`, when it is not 0).
        .def(
            "read_events",
            [](talvo24::Watcher &watcher, std::size_t max) {
                std::vector<EventTuple> events;
                for (const talvo24::Event &event : watcher.readEvents(max))
                    events.push_back(toTuple(event));
                return events;
            },
            py::arg("max") = 0)
        .def("close", [](talvo24::Watcher &watcher) { released([&] { watcher.close(); }); });
}
