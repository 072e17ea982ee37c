// talvo24._core: the board library for Python. The pure Python part of the package (talvo24/__init__.py)
// gives it its shape (keyword arguments, seconds, iterators, asyncio); this part calls the library, with the
// GIL released whenever the library may wait or touch the board, and turns its exceptions into Python's:
// bad input into ValueError with the library's words, board and library failures into talvo24.DeviceError.
#include "talvo24/talvo24.h"
#include "watchthread.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <pybind11/pybind11.h>
#include <pybind11/stl.h> // IWYU pragma: keep (the conversions of std::vector, std::optional ...)

namespace py = pybind11;

namespace pytalvo24 {

namespace {

using Micro = std::chrono::microseconds;
// An event as Python's Event takes it: the line's name, its new level, the monotonic time in seconds.
using EventTuple = std::tuple<std::string, int, double>;
using Release = py::call_guard<py::gil_scoped_release>;

double seconds(talvo24::Clock::time_point time)
{
    return std::chrono::duration<double>(time.time_since_epoch()).count();
}

EventTuple toTuple(const talvo24::Event &event)
{
    return {talvo24::lineName(event.line), event.value ? 1 : 0, seconds(event.time)};
}

// A value as Python gives it: an int, or a string the command line would take ("0x5a"). Both go through
// the library's reader, so that a value out of range gets the command line's words.
std::uint32_t valueFor(const talvo24::Target &target, const py::handle &value)
{
    if (py::isinstance<py::str>(value))
        return talvo24::parseValue(target, value.cast<std::string>());
    if (py::isinstance<py::bool_>(value))
        return value.cast<bool>() ? 1u : 0u;
    if (py::isinstance<py::int_>(value))
        return talvo24::parseValue(target, py::str(value).cast<std::string>());
    throw py::type_error(talvo24::targetName(target) + " takes an int or a string, not " +
                         py::str(py::type::handle_of(value).attr("__name__")).cast<std::string>());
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

std::optional<Micro> optionalMicro(const std::optional<std::int64_t> &micro)
{
    return micro ? std::optional<Micro>(Micro(*micro)) : std::nullopt;
}

// A wait's result: the event, or nothing when it timed out or was cancelled (Python knows which).
std::optional<EventTuple> reached(const talvo24::WaitResult &result)
{
    return result ? std::optional<EventTuple>(toTuple(result.event)) : std::nullopt;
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
        raiseFromPython("DeviceError", py::make_tuple(error.what(), error.code(), error.call()));
    } catch (const talvo24::RecordError &error) {
        raiseFromPython(
            "RecordError",
            py::make_tuple(error.what(),
                           error.keptAny()
                               ? py::object(py::float_(static_cast<double>(error.keptUntil().count()) / 1e6))
                               : py::object(py::none())));
    } catch (const talvo24::Error &error) {
        raiseFromPython("DeviceError", py::make_tuple(error.what(), py::none(), py::none()));
    }
}

} // namespace

} // namespace pytalvo24

using namespace pytalvo24;

PYBIND11_MODULE(_core, m)
{
    m.doc() = "The TALVO-24 board library, as the talvo24 package uses it; use talvo24 itself.";
    py::register_exception_translator(translate);

    m.attr("TALVO24_PRODUCT_ID") = talvo24::talvo24ProductId;
    m.attr("RESERVED_INDEX") = talvo24::reservedIndex;
    m.attr("MAX_DURATION_US") = talvo24::maxDuration.count();

    m.def(
        "devices",
        [] {
            std::vector<std::tuple<std::uint32_t, std::uint32_t, std::string, bool>> found;
            for (const talvo24::DeviceInfo &device : talvo24::listDevices())
                found.emplace_back(device.index, device.productId, device.name, device.isTalvo24());
            return found;
        },
        Release());
    m.def("parse_duration", [](const std::string &text) { return talvo24::parseDuration(text).count(); });
    m.def("check_duration", [](std::int64_t micro, const std::string &what, bool zeroAllowed) {
        talvo24::checkDuration(Micro(micro), what, zeroAllowed);
    });
    m.def("check_edge",
          [](const std::string &text) { return std::string(talvo24::edgeName(talvo24::parseEdge(text))); });
    m.def("lines_of", &linesOf);
    m.def("value_of", &valueOf, py::arg("levels"), py::arg("target") = py::none());
    m.def("line_name", &talvo24::lineName);
    m.def(
        "read_levels", [](std::uint32_t index) { return talvo24::Board(index).readAll(); }, Release());

    py::class_<talvo24::Cancel>(m, "Cancel")
        .def(py::init<>())
        .def("request", &talvo24::Cancel::request)
        .def_property_readonly("requested", &talvo24::Cancel::requested);

    py::class_<talvo24::Board>(m, "Board")
        .def(py::init<std::optional<std::uint32_t>>(), py::arg("device") = py::none(), Release())
        .def_property_readonly("index", &talvo24::Board::index)
        .def_property_readonly("name", &talvo24::Board::name)
        .def("read_all", &talvo24::Board::readAll, Release())
        .def("set",
             [](talvo24::Board &board, const std::vector<std::pair<std::string, py::object>> &pairs) {
                 const std::vector<talvo24::Assignment> list = assignments(pairs);
                 const py::gil_scoped_release release;
                 board.set(list);
             })
        .def("configure",
             [](talvo24::Board &board, const std::string &out, bool tristate) {
                 const std::uint8_t ports = out.empty() ? 0 : talvo24::parsePorts(out);
                 const py::gil_scoped_release release;
                 board.configure(ports, tristate);
             })
        .def("pulse",
             [](talvo24::Board &board, const std::vector<std::pair<std::string, py::object>> &pairs,
                std::int64_t micro, const talvo24::Cancel *cancel) {
                 const std::vector<talvo24::Assignment> list = assignments(pairs);
                 const py::gil_scoped_release release;
                 return board.pulse(list, Micro(micro), cancel);
             })
        .def("wait_for",
             [](talvo24::Board &board, const std::string &line, int value,
                std::optional<std::int64_t> timeout, std::int64_t debounce, const talvo24::Cancel *cancel) {
                 const int number = talvo24::parseLine(line);
                 const std::uint32_t level =
                     talvo24::parseValue(talvo24::Target::ofLine(number), std::to_string(value));
                 const talvo24::WaitOptions options{optionalMicro(timeout), Micro(debounce), cancel};
                 const py::gil_scoped_release release;
                 return reached(board.waitFor(number, level != 0, options));
             })
        .def("wait_for_edge",
             [](talvo24::Board &board, const std::string &line, const std::string &edge,
                std::optional<std::int64_t> timeout, std::int64_t debounce, const talvo24::Cancel *cancel) {
                 const int number = talvo24::parseLine(line);
                 const talvo24::Edge parsed = talvo24::parseEdge(edge);
                 const talvo24::WaitOptions options{optionalMicro(timeout), Micro(debounce), cancel};
                 const py::gil_scoped_release release;
                 return reached(board.waitForEdge(number, parsed, options));
             })
        .def("record", [](talvo24::Board &board, const std::string &vcd, const std::string &csv,
                          std::int64_t duration, const std::string &program, const talvo24::Cancel *cancel) {
            talvo24::RecordOptions options;
            options.vcdPath = vcd;
            options.csvPath = csv;
            options.duration = Micro(duration);
            options.program = program;
            const py::gil_scoped_release release;
            const talvo24::RecordSummary summary = talvo24::record(board, options, cancel);
            return std::make_tuple(summary.changes, summary.stats.polls, summary.stats.missed,
                                   static_cast<double>(summary.stats.elapsed.count()) / 1e6);
        });

    py::class_<WatchThread>(m, "WatchThread")
        .def(py::init([](talvo24::Board &board, std::uint32_t lines, const std::string &edge,
                         std::int64_t debounce) {
                 talvo24::WatchOptions options;
                 options.lines = lines;
                 options.edge = talvo24::parseEdge(edge);
                 options.debounce = Micro(debounce);
                 const py::gil_scoped_release release;
                 return std::make_unique<WatchThread>(board, options);
             }),
             py::keep_alive<1, 2>())
        .def_property_readonly("levels", &WatchThread::levels)
        .def_property_readonly("ready_fd", &WatchThread::readyFd)
        .def_property_readonly("ended", &WatchThread::ended)
        .def("next",
             [](WatchThread &watch, std::int64_t timeout) -> std::optional<EventTuple> {
                 std::optional<talvo24::Event> event;
                 {
                     const py::gil_scoped_release release;
                     event = watch.next(Micro(timeout));
                 }
                 return event ? std::optional<EventTuple>(toTuple(*event)) : std::nullopt;
             })
        .def("drain",
             [](WatchThread &watch) {
                 std::vector<EventTuple> events;
                 for (const talvo24::Event &event : watch.drain())
                     events.push_back(toTuple(event));
                 return events;
             })
        .def("stop", &WatchThread::stop, Release());
}
