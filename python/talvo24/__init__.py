"""The TALVO-24 USB I/O board from Python: read and drive its 24 lines, wait for and watch their changes,
run callbacks on them, record them, on the board or on the simulated board.

Lines are named as on the board and in ``talvo24-io``: ``A0``-``A7`` and ``B0``-``B7`` the digital lines
(port A and B), ``C0``-``C7`` the relays (port C); ``"A"``, ``"B"`` and ``"C"`` the ports. A line reads 0 or
1, a port 0 to 255. Durations are seconds (``0.3``), a ``datetime.timedelta``, or a string with a unit as
the command line takes them (``"300ms"``); edges ``"rising"``, ``"falling"``, ``"both"`` or
:class:`Edge` members::

    import talvo24

    with talvo24.Board() as board:          # the only TALVO-24 present
        board.config(out="A")               # port A drives, port B reads
        board.set(A0=0, C4=1)               # in order: line A0 low, relay C4 on
        print(board.get("B"))               # port B, 0-255
        board.pulse(0.3, C6=1)              # relay C6 on for 0.3 s, then as it was
        event = board.wait("A0", 0, timeout=5)          # A0 drives 0: at once
        for event in board.watch(["B3", "B4"], edge=talvo24.Edge.FALLING, timeout=0.1):
            print(event.line, event.value, event.time)

Bad names, values, edges and durations raise ``ValueError`` with the words of ``talvo24-io``, arguments of
the wrong type ``TypeError`` naming the argument; a failure of the board or its library raises
:class:`DeviceError`, a line that does not read back what was written :class:`ReadBackError`.

Threads: every call may come from any thread, also while other threads wait on the same board. A board's
:meth:`Board.close`, and a watch's ``close()``, from another thread ends what waits on it: a wait raises
:class:`ClosedError`, an iteration over a watch ends, a pulse puts its lines back. Waiting calls release the
GIL, and Ctrl+C ends them on the main thread. When the interpreter exits, every pulse still running (on any
thread) is ended and its lines put back; :func:`restore_on_sigterm` does the same on SIGTERM, which the
module otherwise leaves alone: it takes no signal unless asked. Nothing coordinates two processes that
drive one board: each sees the other's writes only as levels.

Tests run on a simulated board of their own with the pytest plugin :mod:`talvo24.testing`.
"""

from __future__ import annotations

from . import _core
from ._arguments import Edge, EdgeName
from ._board import VERSION, Board, devices
from ._callbacks import Listener
from ._durations import Duration
from ._errors import ClosedError, DeviceError, OpenError, ReadBackError, ReadBackWarning, RecordError
from ._records import DeviceInfo, Event, RecordSummary
from ._shutdown import restore_on_sigterm
from ._watching import AsyncWatch, Watch

__all__ = [
    "AsyncWatch",
    "Board",
    "ClosedError",
    "DeviceError",
    "DeviceInfo",
    "Duration",
    "Edge",
    "EdgeName",
    "Event",
    "Listener",
    "OpenError",
    "ReadBackError",
    "ReadBackWarning",
    "RecordError",
    "RecordSummary",
    "Watch",
    "devices",
    "restore_on_sigterm",
    "TALVO24_PRODUCT_ID",
]

__version__ = VERSION

#: The product ID a TALVO-24 reports.
TALVO24_PRODUCT_ID: int = _core.TALVO24_PRODUCT_ID
