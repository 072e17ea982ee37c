"""What the calls return: an event of a line, a recording's summary, a device found."""

# Without postponed annotations: a named tuple's annotations are its fields' types, which help() shows.
import dataclasses
from typing import Mapping, NamedTuple

__all__ = ["DeviceInfo", "Event", "RecordSummary"]


def _describe_fields(record: type, words: Mapping[str, str]) -> None:
    # help() shows a named tuple's fields as "Alias for field number N" unless they carry words of their own.
    for name, text in words.items():
        getattr(record, name).__doc__ = text


class _Change(NamedTuple):
    line: str
    value: int
    time: float


class Event(_Change):
    """One change of one line: a tuple ``(line, value, time)``, so that ``line, value, time = event``
    unpacks it, with the poll's bookkeeping as attributes besides: ``seqno`` and ``line_seqno`` count the
    changes of the watch (of all its lines, of this line; from 1, 0 for a level that already held in a
    wait), ``dropped`` the events its full queue dropped before this one (a gap in ``seqno``), and
    ``missed_ticks`` the ticks of the 1 ms poll that passed without a read before it.
    """

    seqno: int
    line_seqno: int
    dropped: int
    missed_ticks: int

    def __new__(
        cls,
        line: str,
        value: int,
        time: float,
        seqno: int = 0,
        line_seqno: int = 0,
        dropped: int = 0,
        missed_ticks: int = 0,
    ) -> "Event":
        self = super().__new__(cls, line, value, time)
        self.seqno = seqno
        self.line_seqno = line_seqno
        self.dropped = dropped
        self.missed_ticks = missed_ticks
        return self

    def __repr__(self) -> str:
        return (
            f"Event(line={self.line!r}, value={self.value}, time={self.time}, seqno={self.seqno}, "
            f"line_seqno={self.line_seqno}, dropped={self.dropped}, missed_ticks={self.missed_ticks})"
        )


_describe_fields(
    _Change,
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
