"""The TALVO-24 USB I/O board from Python: read and drive its 24 lines, wait for and watch their changes,
record them, on the board or on the simulated board.

Lines are named as on the board and in ``talvo24-io``: ``A0``-``A7`` and ``B0``-``B7`` the digital lines
(port A and B), ``C0``-``C7`` the relays (port C); ``"A"``, ``"B"`` and ``"C"`` the ports. A line reads 0 or
1, a port 0 to 255. Durations are seconds (``0.3``), a ``datetime.timedelta``, or a string with a unit as
the command line takes them (``"300ms"``)::

    import talvo24

    with talvo24.Board() as board:          # the only TALVO-24 present
        board.config(out="A")               # port A drives, port B reads
        board.set(A0=1, C4=1)               # in order: line A0 high, relay C4 on
        print(board.get("B"))               # port B, 0-255
        board.pulse(0.3, C6=1)              # relay C6 on for 0.3 s, then as it was
        event = board.wait("B2", 0, timeout=5)
        for event in board.watch(["B3", "B4"], edge="falling", count=2):
            print(event.line, event.value, event.time)

Bad names, values, edges and durations raise ``ValueError`` with the words of ``talvo24-io``; a failure of
the board or its library raises :class:`DeviceError`. Waiting calls release the GIL, and Ctrl+C ends them.
Tests run on a simulated board of their own with the pytest plugin :mod:`talvo24.testing`.
"""

from __future__ import annotations

import asyncio
import collections
import dataclasses
import datetime
import math
import os
import threading
import time
import weakref
from types import TracebackType
from typing import Callable, Iterable, Literal, Mapping, NamedTuple, TypeVar, Union, overload

from . import _core
from ._errors import DeviceError, OpenError, RecordError

__all__ = [
    "Board",
    "DeviceError",
    "DeviceInfo",
    "Event",
    "OpenError",
    "RecordError",
    "RecordSummary",
    "Watch",
    "AsyncWatch",
    "devices",
    "TALVO24_PRODUCT_ID",
]

__version__ = "1.0"

#: The product ID a TALVO-24 reports.
TALVO24_PRODUCT_ID: int = _core.TALVO24_PRODUCT_ID

#: Seconds (int or float), a timedelta, or a string with a unit ("200ms", "1.5s", "250us", "2min").
Duration = Union[float, int, str, datetime.timedelta]
#: Which changes count: to 1, to 0, or both.
EdgeName = Literal["rising", "falling", "both"]

# The longest a blocking call waits in the library before Python looks at its signals (Ctrl+C) again: a
# signal to the main thread ends the wait at once, this is for one that another thread took.
_SLICE = 0.05
_T = TypeVar("_T")


def _describe_fields(record: type, words: Mapping[str, str]) -> None:
    # help() shows a named tuple's fields as "Alias for field number N" unless they carry words of their own.
    for name, text in words.items():
        getattr(record, name).__doc__ = text


class Event(NamedTuple):
    """One change of one line."""

    line: str
    value: int
    time: float


_describe_fields(
    Event,
    {
        "line": 'The line\'s name, "B2".',
        "value": "Its new level, 0 or 1.",
        "time": "When the poll first read it: seconds of the monotonic clock, as time.monotonic() gives them.",
    },
)


@dataclasses.dataclass(frozen=True)
class DeviceInfo:
    """A device the board library reports: its index, product ID and name, and is_talvo24, true for a
    TALVO-24 (product ID 0x8032), which :class:`Board` can open."""

    index: int
    product_id: int
    name: str
    is_talvo24: bool


class RecordSummary(NamedTuple):
    """What :meth:`Board.record` recorded."""

    changes: int
    polls: int
    missed: int
    seconds: float


_describe_fields(
    RecordSummary,
    {
        "changes": "Line changes recorded.",
        "polls": "Reads of the board, the first one included.",
        "missed": "Ticks of the 1 ms poll that passed without a read (the poll was late).",
        "seconds": "Seconds from the first read to the last.",
    },
)


def devices() -> list[DeviceInfo]:
    """Every device the board library reports (what ``talvo24-io list`` lists as present), by index."""
    return [DeviceInfo(*device) for device in _core.devices()]


def _micro(duration: Duration, what: str, zero_allowed: bool) -> int:
    """A duration in microseconds, or ValueError in the library's words naming ``what``."""
    if isinstance(duration, str):
        micro = _core.parse_duration(duration)
    elif isinstance(duration, datetime.timedelta):
        micro = duration // datetime.timedelta(microseconds=1)
    elif isinstance(duration, (int, float)) and not isinstance(duration, bool):
        if math.isnan(duration):
            raise ValueError(f"{what} is a number of seconds, not {duration}")
        # Beyond any limit either way: the library's check says which.
        micro = round(duration * 1e6) if math.isfinite(duration) else int(math.copysign(2**62, duration))
    else:
        raise TypeError(f"{what} is seconds or a string with a unit, not {type(duration).__name__}")
    _core.check_duration(micro, what, zero_allowed)
    return micro


def _pairs(mapping: Mapping[str, int | str] | None, lines: Mapping[str, int | str]) -> list[tuple[str, int | str]]:
    pairs = list(mapping.items()) if mapping is not None else []
    pairs += list(lines.items())
    if not pairs:
        raise TypeError("name at least one line or port, for example C4=1 or {'A': 0x0F}")
    return pairs


def _names(lines: str | Iterable[str] | None) -> list[str]:
    if lines is None:
        return ["A", "B", "C"]
    if isinstance(lines, str):
        return [lines]
    names = list(lines)
    if not names:
        raise ValueError("name at least one line or port to watch")
    return names


def _interruptible(call: Callable[[], _T], cancel: _core.Cancel) -> _T:
    """Runs a blocking library call so that Ctrl+C ends it: on the main thread the call runs on a helper
    thread while this one waits in short slices, and a KeyboardInterrupt cancels the call (which then
    puts back what it changed) before it goes on up.
    """
    if threading.current_thread() is not threading.main_thread():
        return call()
    outcome: dict[str, object] = {}
    done = threading.Event()

    def run() -> None:
        try:
            outcome["value"] = call()
        except BaseException as error:  # handed to the caller's thread
            outcome["error"] = error
        finally:
            done.set()

    # Waits on an Event, not with Thread.join: a join cut short by KeyboardInterrupt takes the thread for
    # ended while it still runs, and the call would outlive the program's handling of Ctrl+C.
    threading.Thread(target=run, name="talvo24 wait", daemon=True).start()
    try:
        while not done.wait(_SLICE):
            pass
    except BaseException:
        cancel.request()
        done.wait()
        raise
    if "error" in outcome:
        raise outcome["error"]  # type: ignore[misc]
    return outcome["value"]  # type: ignore[return-value]


async def _in_thread(call: Callable[[], _T], cancel: _core.Cancel) -> _T:
    """Runs a blocking library call on a thread of its own and awaits it; cancelling the task cancels the
    call. A thread each, not the loop's executor, whose few workers would hold later waits back.
    """
    loop = asyncio.get_running_loop()
    future: asyncio.Future[_T] = loop.create_future()

    def settle(value: object, error: BaseException | None) -> None:
        if future.done():
            return
        if error is not None:
            future.set_exception(error)
        else:
            future.set_result(value)  # type: ignore[arg-type]

    def run() -> None:
        try:
            value = call()
        except BaseException as error:
            loop.call_soon_threadsafe(settle, None, error)
        else:
            loop.call_soon_threadsafe(settle, value, None)

    threading.Thread(target=run, name="talvo24 wait", daemon=True).start()
    try:
        return await future
    except asyncio.CancelledError:
        cancel.request()
        raise


def _wait_call(
    board: _core.Board,
    line: str,
    value: int | None,
    edge: EdgeName | None,
    timeout: Duration | None,
    debounce: Duration,
) -> tuple[Callable[[], tuple[str, int, float] | None], _core.Cancel, str]:
    """The library call of a wait, its cancel, and what its TimeoutError says."""
    if (value is None) == (edge is None):
        raise TypeError("wait for a value (wait('B2', 0)) or an edge (wait('B2', edge='falling')), not both")
    timeout_us = None if timeout is None else _micro(timeout, "the timeout", True)
    debounce_us = _micro(debounce, "the debounce time", True)
    cancel = _core.Cancel()
    within = "" if timeout_us is None else f" within {timeout_us / 1e6:g} s"
    if value is not None:
        if isinstance(value, bool):
            value = int(value)
        level = value

        def call() -> tuple[str, int, float] | None:
            return board.wait_for(line, level, timeout_us, debounce_us, cancel)

        return call, cancel, f"{line} did not read {value}{within}"
    edge_name = _core.check_edge(str(edge))

    def edge_call() -> tuple[str, int, float] | None:
        return board.wait_for_edge(line, edge_name, timeout_us, debounce_us, cancel)

    return edge_call, cancel, f"no {edge_name} edge of {line}{within}"


class Board:
    """A TALVO-24 board, opened as ``talvo24-io`` opens one.

    ``Board()`` opens the only TALVO-24 present (the reserved index when the library answers there, else
    the one TALVO-24 it lists) and never guesses between several: with more than one present it raises
    :class:`OpenError` listing their indexes, to be named with ``Board(device=3)``. Opening changes nothing
    on the board. A context manager; :meth:`close` ends the watches made on it.
    """

    def __init__(self, device: int | None = None) -> None:
        self._board: _core.Board | None = _core.Board(device)
        self._index = self._board.index
        self._name = self._board.name
        self._watches: weakref.WeakSet[_WatchBase] = weakref.WeakSet()

    @property
    def index(self) -> int:
        """The device index the board was opened at (``0xFFFFFFFD``: the reserved index)."""
        return self._index

    @property
    def name(self) -> str:
        """How messages name the board: ``"device 0"``, ``"the reserved device index"``."""
        return self._name

    @property
    def closed(self) -> bool:
        """True after :meth:`close`."""
        return self._board is None

    def __repr__(self) -> str:
        return f"<talvo24.Board {self._name}{' (closed)' if self.closed else ''}>"

    def close(self) -> None:
        """Ends the watches on the board; later calls raise ``ValueError``. The lines keep their levels."""
        for watch in list(self._watches):
            watch.close()
        self._board = None

    def __enter__(self) -> Board:
        return self

    def __exit__(
        self,
        kind: type[BaseException] | None,
        value: BaseException | None,
        traceback: TracebackType | None,
    ) -> None:
        self.close()

    def _live(self) -> _core.Board:
        if self._board is None:
            raise ValueError("I/O operation on a closed board")
        return self._board

    @overload
    def get(self, target: str) -> int: ...

    @overload
    def get(self, target: None = None) -> dict[str, int]: ...

    def get(self, target: str | None = None) -> int | dict[str, int]:
        """The level of a line (``get("A5")``: 0 or 1) or the value of a port (``get("B")``: 0-255); without
        a target, the three ports as ``{"A": ..., "B": ..., "C": ...}``.
        """
        if target is not None:
            _core.lines_of([target])
        value: int | dict[str, int] = _core.value_of(self._live().read_all(), target)
        return value

    def set(self, mapping: Mapping[str, int | str] | None = None, /, **lines: int | str) -> None:
        """Drives lines and ports and switches relays, in the order given, as ``talvo24-io set`` does:
        ``set(C4=1)``, ``set({"A": 0x0F, "C2": 0})``. A line takes 0 or 1, a port 0 to 255 (a string as the
        command line takes it, ``"0x5a"``, too). A line of port A or B takes the level while its port is an
        output (see :meth:`config`). Every value is checked before the first is written.
        """
        self._live().set(_pairs(mapping, lines))

    def config(self, out: str | Iterable[str] = "", tristate: bool = False) -> None:
        """Makes the ports named in ``out`` (``"A"``, ``"B"``, ``"A,B"`` or ``["A", "B"]``) outputs and the
        other of A and B inputs, and floats the digital lines when ``tristate`` is true. Every line keeps
        the level it reads now: a port that becomes an output drives what it read, the relays stay.
        """
        ports = out if isinstance(out, str) else ",".join(out)
        self._live().configure(ports, bool(tristate))

    def pulse(self, duration: Duration, mapping: Mapping[str, int | str] | None = None, /, **lines: int | str) -> None:
        """Sets the lines as :meth:`set` does, waits ``duration``, then puts back each one's previous value:
        ``pulse(0.3, C6=1)``. They are put back also when the wait is ended by Ctrl+C (the
        KeyboardInterrupt goes on up afterwards) or a write fails on the way.
        """
        micro = _micro(duration, "the pulse's duration", False)
        board = self._live()
        pairs = _pairs(mapping, lines)
        cancel = _core.Cancel()
        _interruptible(lambda: board.pulse(pairs, micro, cancel), cancel)

    def wait(
        self,
        line: str,
        value: int | None = None,
        *,
        edge: EdgeName | None = None,
        timeout: Duration | None = None,
        debounce: Duration = 0,
    ) -> Event:
        """Waits until ``line`` reads ``value`` (``wait("B2", 0, timeout=5)``), returning at once when it
        already does; or, with ``edge`` instead of a value, for the next ``"rising"``, ``"falling"`` or
        (``"both"``) change after the call. A change counts once the new level has held for ``debounce``.

        Returns the :class:`Event` (for a level that already held: the line, its level and the time of the
        read). Raises ``TimeoutError`` when ``timeout`` passes first (None: no limit; 0: look once),
        :class:`DeviceError` when the board goes away meanwhile. Ctrl+C ends it.
        """
        call, cancel, late = _wait_call(self._live(), line, value, edge, timeout, debounce)
        result = _interruptible(call, cancel)
        if result is None:
            raise TimeoutError(late)
        return Event(*result)

    async def wait_async(
        self,
        line: str,
        value: int | None = None,
        *,
        edge: EdgeName | None = None,
        timeout: Duration | None = None,
        debounce: Duration = 0,
    ) -> Event:
        """:meth:`wait` for an asyncio program: ``event = await board.wait_async("B2", 0, timeout=5)``. The
        event loop runs on meanwhile; cancelling the task ends the wait.
        """
        call, cancel, late = _wait_call(self._live(), line, value, edge, timeout, debounce)
        result = await _in_thread(call, cancel)
        if result is None:
            raise TimeoutError(late)
        return Event(*result)

    def watch(
        self,
        lines: str | Iterable[str] | None = None,
        *,
        edge: EdgeName = "both",
        debounce: Duration = 0,
        timeout: Duration | None = None,
        count: int | None = None,
    ) -> Watch:
        """The changes of lines as they happen: an iterator of :class:`Event`, polled every millisecond by
        the library from the moment of the call::

            for event in board.watch(["A1", "B"], edge="both", debounce=0.005):
                print(event.line, event.value, event.time)

        ``lines``: line and port names (a port stands for its eight lines); all 24 when None. ``edge``:
        which changes count. ``debounce``: a change counts once the level has held that long. The
        iteration ends after ``count`` events or ``timeout`` (seconds from the call), else when Ctrl+C
        ends it or the watch is closed. Changes that come while the program is busy are queued, never
        lost. Events of one poll come in line order, A0 first.
        """
        return Watch(self, self._live(), lines, edge, debounce, timeout, count)

    def events(
        self,
        lines: str | Iterable[str] | None = None,
        *,
        edge: EdgeName = "both",
        debounce: Duration = 0,
        timeout: Duration | None = None,
        count: int | None = None,
    ) -> AsyncWatch:
        """:meth:`watch` for an asyncio program: ``async for event in board.events("B3"): ...``. The event
        loop waits for the events without a thread of its own; cancelling the task leaves the watch
        open until it is closed (``async with board.events(...) as events:`` closes it).
        """
        return AsyncWatch(self, self._live(), lines, edge, debounce, timeout, count)


    def record(
        self,
        vcd: str | os.PathLike[str] | None = None,
        csv: str | os.PathLike[str] | None = None,
        duration: Duration | None = None,
    ) -> RecordSummary:
        """Records every change of the 24 lines, polled every millisecond, into the same files as
        ``talvo24-io record``: a Value Change Dump (``vcd``; PulseView, GTKWave and sigrok-cli open it)
        and/or a CSV table (``csv``); ``"-"`` writes one of them to standard output. Records for
        ``duration``, or until Ctrl+C (then the files are completed and the KeyboardInterrupt goes on up).
        Raises :class:`RecordError` when a file cannot be written; a file that cannot be opened leaves
        every file as it was.
        """
        micro = 0 if duration is None else _micro(duration, "the recording's duration", False)
        board = self._live()
        vcd_path = "" if vcd is None else os.fspath(vcd)
        csv_path = "" if csv is None else os.fspath(csv)
        cancel = _core.Cancel()
        program = f"talvo24 Python module {__version__}"
        result = _interruptible(lambda: board.record(vcd_path, csv_path, micro, program, cancel), cancel)
        return RecordSummary(*result)


class _WatchBase:
    """What the two watches share: the poll on the library's thread and the ends by count and timeout."""

    _thread: _core.WatchThread | None = None  # also for a watch whose making failed

    def __init__(
        self,
        owner: Board,
        board: _core.Board,
        lines: str | Iterable[str] | None,
        edge: EdgeName,
        debounce: Duration,
        timeout: Duration | None,
        count: int | None,
    ) -> None:
        mask = _core.lines_of(_names(lines))
        if count is not None and (isinstance(count, bool) or not isinstance(count, int) or count < 1):
            raise ValueError(f"the count takes a number of changes from 1, not {count!r}")
        debounce_us = _micro(debounce, "the debounce time", True)
        timeout_us = None if timeout is None else _micro(timeout, "the timeout", True)
        self._left = count
        self._deadline = None if timeout_us is None else time.monotonic() + timeout_us / 1e6
        self._thread: _core.WatchThread | None = _core.WatchThread(board, mask, edge, debounce_us)
        self._levels = self._thread.levels
        owner._watches.add(self)

    @overload
    def levels(self, target: str) -> int: ...

    @overload
    def levels(self, target: None = None) -> dict[str, int]: ...

    def levels(self, target: str | None = None) -> int | dict[str, int]:
        """The levels when the watch began, as :meth:`Board.get` gives them."""
        value: int | dict[str, int] = _core.value_of(self._levels, target)
        return value

    @property
    def closed(self) -> bool:
        """True once the watch has ended: closed, or its count or timeout reached."""
        return self._thread is None

    def close(self) -> None:
        """Ends the poll. Idempotent."""
        thread, self._thread = self._thread, None
        if thread is not None:
            thread.stop()

    def __del__(self) -> None:
        self.close()

    def _remaining(self) -> float | None:
        return None if self._deadline is None else self._deadline - time.monotonic()

    def _counted(self, event: tuple[str, int, float]) -> Event:
        if self._left is not None:
            self._left -= 1
            if self._left == 0:
                self.close()
        return Event(*event)


class Watch(_WatchBase):
    """The iterator :meth:`Board.watch` returns; a context manager that closes it."""

    def __iter__(self) -> Watch:
        return self

    def __next__(self) -> Event:
        try:
            while self._thread is not None:
                remaining = self._remaining()
                if remaining is not None and remaining <= 0:
                    break
                wait = _SLICE if remaining is None else min(_SLICE, remaining)
                event = self._thread.next(max(1, int(wait * 1e6)))
                if event is not None:
                    return self._counted(event)
                if self._thread.ended:
                    break
        except BaseException:
            # Ctrl+C, or the board gone: the watch ends with it.
            self.close()
            raise
        self.close()
        raise StopIteration

    def __enter__(self) -> Watch:
        return self

    def __exit__(
        self,
        kind: type[BaseException] | None,
        value: BaseException | None,
        traceback: TracebackType | None,
    ) -> None:
        self.close()


class AsyncWatch(_WatchBase):
    """The asynchronous iterator :meth:`Board.events` returns; an asynchronous context manager that
    closes it. The event loop waits on a descriptor that the library's poll marks when events come.
    """

    def __init__(self, *arguments: object) -> None:
        super().__init__(*arguments)  # type: ignore[arg-type]
        self._queued: collections.deque[tuple[str, int, float]] = collections.deque()

    def __aiter__(self) -> AsyncWatch:
        return self

    async def __anext__(self) -> Event:
        while True:
            thread = self._thread
            if thread is None:
                raise StopAsyncIteration
            if self._queued:
                return self._counted(self._queued.popleft())
            try:
                self._queued.extend(thread.drain())
            except Exception:
                # The board gone: the watch ends with it.
                self.close()
                raise
            if self._queued:
                continue
            remaining = self._remaining()
            if thread.ended or (remaining is not None and remaining <= 0):
                self.close()
                raise StopAsyncIteration
            loop = asyncio.get_running_loop()
            ready: asyncio.Future[None] = loop.create_future()

            def wake() -> None:
                if not ready.done():
                    ready.set_result(None)

            loop.add_reader(thread.ready_fd, wake)
            try:
                await asyncio.wait_for(ready, remaining)
            except TimeoutError:
                pass
            finally:
                loop.remove_reader(thread.ready_fd)

    async def aclose(self) -> None:
        """Ends the poll."""
        self.close()

    async def __aenter__(self) -> AsyncWatch:
        return self

    async def __aexit__(
        self,
        kind: type[BaseException] | None,
        value: BaseException | None,
        traceback: TracebackType | None,
    ) -> None:
        self.close()
