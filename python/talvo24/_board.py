"""The board: opening one, its lines by name, pulses, waits, watches, callbacks and recordings."""

from __future__ import annotations

import os
import threading
import warnings
import weakref
from types import TracebackType
from typing import TYPE_CHECKING, Callable, Iterable, Mapping, overload

from . import _arguments, _blocking, _core, _durations, _shutdown
from ._arguments import Edge, EdgeName
from ._blocking import interrupts_at_caller
from ._callbacks import Dispatcher, Listener
from ._durations import Duration
from ._errors import ClosedError, ReadBackError, ReadBackWarning
from ._records import DeviceInfo, Event, RecordSummary
from ._watching import AsyncWatch, Watch

if TYPE_CHECKING:
    from ._watching import _WatchBase

__all__ = ["Board", "devices"]

#: The package's version, which its recordings name as the program that made them.
VERSION = "1.0"
_Finding = tuple[str, int, str]
_Waited = tuple[str, "tuple[str, int, float, int, int, int, int] | None"]


def devices() -> list[DeviceInfo]:
    """Every device the board library reports (what ``talvo24-io list`` lists as present), by index."""
    return [DeviceInfo(*device) for device in _core.devices()]


def _report(findings: list[_Finding], stacklevel: int) -> None:
    """A read-back's findings as talvo24-io says them: warnings as ReadBackWarning, errors raised."""
    errors = [finding for finding in findings if finding[0] == "error"]
    for kind, _, message in findings:
        if kind == "warning":
            # Warned at the user's call (`stacklevel` frames up from here): their line, not this module's.
            warnings.warn(message, ReadBackWarning, stacklevel=stacklevel)
    if errors:
        raise ReadBackError("\n".join(message for _, _, message in errors), _core.line_name(errors[0][1]))


class Board:
    """A TALVO-24 board, opened as ``talvo24-io`` opens one.

    ``Board()`` opens the only TALVO-24 present, by its index 0-31 (so that it stays reachable when
    another device is plugged in beside it), and never guesses between several: with more than one present it raises
    :class:`OpenError` listing their indexes, to be named with ``Board(device=3)``. Opening changes nothing
    on the board. A context manager; :meth:`close` ends what runs on it.

    Every method may be called from any thread, also while others wait on the same board; :meth:`close`
    from another thread ends the waits, watches, pulses and callbacks under way.
    """

    def __init__(self, device: int | None = None) -> None:
        self._closed = True  # until it is open, for close()
        self._board = _core.Board(_arguments.device(device))
        self._index = self._board.index
        self._name = self._board.name
        self._watches: weakref.WeakSet[_WatchBase] = weakref.WeakSet()
        self._lock = threading.Lock()
        self._dispatcher: Dispatcher | None = None
        self._closed = False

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
        return self._closed

    def __repr__(self) -> str:
        return f"<talvo24.Board {self._name}{' (closed)' if self.closed else ''}>"

    def close(self) -> None:
        """Closes the board, from any thread: waits under way raise :class:`ClosedError`, watches end their
        iteration, pulses put their lines back, callbacks stop; later calls raise :class:`ClosedError`. The
        lines keep their levels. Idempotent."""
        if self._closed:
            return
        self._closed = True
        with self._lock:
            dispatcher, self._dispatcher = self._dispatcher, None
        if dispatcher is not None:
            dispatcher.stop()
        for watch in list(self._watches):
            watch.close()
        self._board.close()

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
        if self._closed:
            raise ClosedError("I/O operation on a closed board")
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
            _core.parse_target(_arguments.name(target, "get", "target"))
        value: int | dict[str, int] = _core.value_of(self._live().read_all(), target)
        return value

    def set(self, mapping: Mapping[str, int | str] | None = None, /, **lines: int | str) -> None:
        """Drives lines and ports and switches relays, in the order given, as ``talvo24-io set`` does:
        ``set(C4=1)``, ``set({"A": 0x0F, "C2": 0})``. A line takes 0 or 1, a port 0 to 255 (a string as the
        command line takes it, ``"0x5a"``, too). A line of port A or B takes the level while its port is an
        output (see :meth:`config`). Every value is checked before the first is written.

        Then reads the lines back as ``talvo24-io`` does: a line that does not read what was written (its
        port is an input or tristate, a relay did not switch) raises :class:`ReadBackError`; a port whose
        lines already read the levels written, so that the read-back cannot tell whether it drives, warns
        with :class:`ReadBackWarning`. Both say it in ``talvo24-io``'s words.
        """
        pairs = _arguments.pairs("set", mapping, lines)
        _report(self._live().set(pairs), 3)

    def config(self, out: str | Iterable[str] = "", tristate: bool = False) -> None:
        """Makes the ports named in ``out`` (``"A"``, ``"B"``, ``"A,B"`` or ``["A", "B"]``) outputs and the
        other of A and B inputs, and floats the digital lines when ``tristate`` is True (a bool, or 0 or 1).
        Every line keeps the level it reads now: a port that becomes an output drives what it read, the
        relays stay.
        """
        ports = _arguments.ports(out)
        floating = _arguments.flag(tristate, "config", "tristate")
        self._live().configure(ports, floating)

    @interrupts_at_caller
    def pulse(self, duration: Duration, mapping: Mapping[str, int | str] | None = None, /, **lines: int | str) -> None:
        """Sets the lines as :meth:`set` does, waits ``duration``, then puts back each one's previous value:
        ``pulse(0.3, C6=1)``. They are put back also when Ctrl+C ends the wait (the KeyboardInterrupt goes
        on up afterwards), when the program exits meanwhile (from any thread), when :meth:`close` ends it
        (then :class:`ClosedError`), and when a write fails on the way.

        The values set are read back as :meth:`set` reads them: a :class:`ReadBackError` ends the pulse at
        once, with its lines put back.
        """
        micro = _durations.micro(duration, "the pulse's duration", False)
        pairs = _arguments.pairs("pulse", mapping, lines)
        call, cancel = self._pulse_call(pairs, micro)
        whole, findings = _blocking.run(call, cancel)
        self._after_pulse(whole, findings, cancel, 5)

    async def pulse_async(
        self, duration: Duration, mapping: Mapping[str, int | str] | None = None, /, **lines: int | str
    ) -> None:
        """:meth:`pulse` for an asyncio program: ``await board.pulse_async(0.3, C6=1)``. The event loop runs
        on meanwhile; cancelling the task ends the pulse, with its lines put back (unlike a pulse in
        ``asyncio.to_thread``, which no cancelling reaches)."""
        micro = _durations.micro(duration, "the pulse's duration", False)
        pairs = _arguments.pairs("pulse", mapping, lines)
        call, cancel = self._pulse_call(pairs, micro)
        whole, findings = await _blocking.in_thread(call, cancel)
        self._after_pulse(whole, findings, cancel, 4)

    def _pulse_call(
        self, pairs: list[tuple[str, int]], micro: int
    ) -> tuple[Callable[[], tuple[bool, list[_Finding]]], _core.Cancel]:
        """The library call of a pulse, and its cancel. The pulse is known to the end of the program while
        the library call runs, on whichever thread, also after the caller stopped waiting for it."""
        board = self._live()
        cancel = _core.Cancel()

        def call() -> tuple[bool, list[_Finding]]:
            with _shutdown.running_pulse(cancel):
                return board.pulse(pairs, micro, cancel)

        return call, cancel

    def _after_pulse(self, whole: bool, findings: list[_Finding], cancel: _core.Cancel, stacklevel: int) -> None:
        """Reports the read-back of a pulse's values; `stacklevel`: as _report takes it."""
        _report(findings, stacklevel)
        if not whole and not cancel.requested:
            raise ClosedError("the pulse ended when the board was closed; its lines were put back")

    def _wait_call(
        self,
        line: str,
        value: int | str | None,
        edge: Edge | EdgeName | None,
        timeout: Duration | None,
        debounce: Duration,
    ) -> tuple[Callable[[], _Waited], _core.Cancel, str]:
        """The library call of a wait, its cancel, and what its TimeoutError says."""
        if (value is None) == (edge is None):
            raise TypeError("wait for a value (wait('B2', 0)) or an edge (wait('B2', edge='falling')), not both")
        number = _arguments.line(line, "wait")
        name = _core.line_name(number)
        timeout_us = _durations.optional_micro(timeout, "the timeout")
        debounce_us = _durations.micro(debounce, "the debounce time", True)
        board = self._live()
        cancel = _core.Cancel()
        within = "" if timeout_us is None else f" within {timeout_us / 1e6:g} s"
        if value is not None:
            level = _arguments.value(name, value, "value")

            def call() -> _Waited:
                return board.wait_for(number, bool(level), timeout_us, debounce_us, cancel)

            return call, cancel, f"{name} did not read {level}{within}"
        edge_name = _arguments.edge(edge)  # type: ignore[arg-type]

        def edge_call() -> _Waited:
            return board.wait_for_edge(number, edge_name, timeout_us, debounce_us, cancel)

        return edge_call, cancel, f"no {edge_name} edge of {name}{within}"

    @staticmethod
    def _waited(result: _Waited, late: str) -> Event:
        status, event = result
        if status == "closed":
            raise ClosedError("the wait ended: the board was closed")
        if event is None:
            raise TimeoutError(late)
        return Event(*event)

    @interrupts_at_caller
    def wait(
        self,
        line: str,
        value: int | str | None = None,
        *,
        edge: Edge | EdgeName | None = None,
        timeout: Duration | None = None,
        debounce: Duration = 0,
    ) -> Event:
        """Waits until ``line`` reads ``value`` (``wait("B2", 0, timeout=5)``), returning at once when it
        already does; or, with ``edge`` instead of a value, for the next ``"rising"``, ``"falling"`` or
        (``"both"``) change after the call. A change counts once the new level has held for ``debounce``.

        Returns the :class:`Event` (for a level that already held: the line, its level and the time of the
        read). Raises ``TimeoutError`` when ``timeout`` passes first (None: no limit; 0: look once),
        :class:`DeviceError` when the board goes away meanwhile, :class:`ClosedError` when :meth:`close`
        (from another thread) ends it. Ctrl+C ends it.
        """
        call, cancel, late = self._wait_call(line, value, edge, timeout, debounce)
        return self._waited(_blocking.run(call, cancel), late)

    async def wait_async(
        self,
        line: str,
        value: int | str | None = None,
        *,
        edge: Edge | EdgeName | None = None,
        timeout: Duration | None = None,
        debounce: Duration = 0,
    ) -> Event:
        """:meth:`wait` for an asyncio program: ``event = await board.wait_async("B2", 0, timeout=5)``. The
        event loop runs on meanwhile; cancelling the task ends the wait.
        """
        call, cancel, late = self._wait_call(line, value, edge, timeout, debounce)
        return self._waited(await _blocking.in_thread(call, cancel), late)

    def watch(
        self,
        lines: str | Iterable[str] | None = None,
        *,
        edge: Edge | EdgeName = Edge.BOTH,
        debounce: Duration = 0,
        timeout: Duration | None = None,
        count: int | None = None,
        queue_size: int = _core.DEFAULT_QUEUE_SIZE,
    ) -> Watch:
        """The changes of lines as they happen: an iterator of :class:`Event`, polled every millisecond by
        the library from the moment of the call::

            for event in board.watch(["A1", "B"], edge="both", debounce=0.005, timeout=0.1):
                print(event.line, event.value, event.time)

        ``lines``: line and port names (a port stands for its eight lines); all 24 when None. ``edge``:
        which changes count. ``debounce``: a change counts once the level has held that long. The
        iteration ends after ``count`` events or ``timeout`` (seconds from the call; the events that came
        before it are all handed out), else when Ctrl+C ends it or the watch or its board is closed (from
        any thread). Changes that come while the program is busy are queued, up to ``queue_size`` events;
        beyond that the oldest are dropped, which the next event says (``dropped``, a gap in ``seqno``).
        Events of one poll come in line order, A0 first. ``fileno()`` gives a descriptor for ``selectors``.
        """
        return Watch(self, lines, edge, debounce, timeout, count, queue_size)

    def events(
        self,
        lines: str | Iterable[str] | None = None,
        *,
        edge: Edge | EdgeName = Edge.BOTH,
        debounce: Duration = 0,
        timeout: Duration | None = None,
        count: int | None = None,
        queue_size: int = _core.DEFAULT_QUEUE_SIZE,
    ) -> AsyncWatch:
        """:meth:`watch` for an asyncio program: ``async for event in board.events("B3"): ...``. The event
        loop waits for the events without a thread of its own; cancelling the task leaves the watch
        open until it is closed (``async with board.events(...) as events:`` closes it).
        """
        return AsyncWatch(self, lines, edge, debounce, timeout, count, queue_size)

    def on(
        self,
        lines: str | Iterable[str],
        callback: Callable[[Event], object],
        *,
        edge: Edge | EdgeName = Edge.BOTH,
        debounce: Duration = 0,
    ) -> Listener:
        """Calls ``callback(event)`` for each change of ``lines`` from now on, as gpiozero's ``when_pressed``
        does: ``board.on("B3", pressed, edge="falling", debounce="5ms")``. Returns a :class:`Listener`;
        its ``cancel()`` stops the calls.

        The callbacks of a board run one at a time on one thread the module owns (not the caller's),
        in the order of the changes; that thread ends with :meth:`close` and when the program exits. An
        exception in a callback goes to ``threading.excepthook`` (printed, by default) and does not stop
        this or other callbacks.
        """
        if not callable(callback):
            raise TypeError(f"on() argument 'callback' is a function of an event, not {type(callback).__name__}")
        mask = _core.lines_of(_arguments.names(lines, "on"))
        edge_name = _arguments.edge(edge)
        debounce_us = _durations.micro(debounce, "the debounce time", True)
        watcher = _core.Watcher(self._live(), mask, edge_name, debounce_us, _core.DEFAULT_QUEUE_SIZE)
        with self._lock:
            if self._dispatcher is None:
                self._dispatcher = Dispatcher()
            dispatcher = self._dispatcher
        listener = Listener(dispatcher, watcher, callback)
        try:
            dispatcher.add(listener)
        except BaseException:
            watcher.close()
            raise
        return listener

    @interrupts_at_caller
    def record(
        self,
        vcd: str | os.PathLike[str] | None = None,
        csv: str | os.PathLike[str] | None = None,
        duration: Duration | None = None,
    ) -> RecordSummary:
        """Records every change of the 24 lines, polled every millisecond, into the same files as
        ``talvo24-io record``: a Value Change Dump (``vcd``; PulseView, GTKWave and sigrok-cli open it)
        and/or a CSV table (``csv``); ``"-"`` writes one of them to standard output. The two must not name
        the same file (``ValueError``). Records for ``duration``, or until Ctrl+C (then the files are
        completed and the KeyboardInterrupt goes on up) or :meth:`close`. Raises :class:`RecordError` when
        a file cannot be written; a file that cannot be opened leaves every file as it was.
        """
        paths = []
        for argument, path in (("vcd", vcd), ("csv", csv)):
            if path is not None and not isinstance(path, (str, os.PathLike)):
                raise TypeError(f"record() argument '{argument}' is a path, not {type(path).__name__}")
            paths.append("" if path is None else os.fspath(path))
        micro = 0 if duration is None else _durations.micro(duration, "the recording's duration", False)
        board = self._live()
        cancel = _core.Cancel()
        program = f"talvo24 Python module {VERSION}"
        result = _blocking.run(lambda: board.record(paths[0], paths[1], micro, program, cancel), cancel)
        return RecordSummary(*result)
