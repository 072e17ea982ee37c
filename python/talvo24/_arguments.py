"""The public calls' arguments checked in Python's terms before the library sees them: a TypeError naming
the argument for a wrong type, a ValueError in talvo24-io's words for a wrong value."""

from __future__ import annotations

import enum
from typing import Iterable, Literal, Mapping, Union

from . import _core

__all__ = ["Edge", "EdgeName"]

#: Which changes count, as a string: to 1, to 0, or both.
EdgeName = Literal["rising", "falling", "both"]


class Edge(str, enum.Enum):
    """Which changes of a line count: to 1 (``RISING``), to 0 (``FALLING``), or both. A ``str``, so that
    ``"falling"`` and ``Edge.FALLING`` are taken alike wherever an edge is."""

    RISING = "rising"
    FALLING = "falling"
    BOTH = "both"

    def __str__(self) -> str:
        return self.value


def type_name(value: object) -> str:
    return type(value).__name__


def edge(value: Edge | EdgeName | str, argument: str = "edge") -> str:
    """The library's name of an edge."""
    if isinstance(value, Edge):
        return value.value
    if not isinstance(value, str):
        raise TypeError(f"{argument} is 'rising', 'falling', 'both' or a talvo24.Edge, not {type_name(value)}")
    return _core.check_edge(value)


def name(value: object, call: str, argument: str) -> str:
    if not isinstance(value, str):
        raise TypeError(f"{call}() argument '{argument}' is a line or port name such as 'B2', not {type_name(value)}")
    return value


def line(value: object, call: str, argument: str = "line") -> int:
    """A line's number 0-23; a port is refused in talvo24-io's words."""
    port, bit = _core.parse_target(name(value, call, argument))
    if bit < 0:
        raise ValueError(f"{call} takes a line, not port {'ABC'[port]} (lines A0-A7, B0-B7, C0-C7)")
    return 8 * port + bit


def names(value: object, call: str, argument: str = "lines") -> list[str]:
    """Line and port names, one or several; all 24 lines for None."""
    if value is None:
        return ["A", "B", "C"]
    if isinstance(value, str):
        return [value]
    if not isinstance(value, Iterable):
        raise TypeError(f"{call}() argument '{argument}' is a name or names of lines and ports, not {type_name(value)}")
    result = [name(item, call, argument) for item in value]
    if not result:
        raise ValueError(f"name at least one line or port to {call}")
    return result


def value(target: str, level: object, argument: str) -> int:
    """A value for a line or port: an int (a bool or an enum member of int counts) or a string as the
    command line takes it ("0x5a")."""
    if isinstance(level, enum.Enum) and isinstance(level.value, int):
        level = level.value
    if isinstance(level, bool):
        level = int(level)
    if not isinstance(level, (int, str)):
        raise TypeError(f"{argument} takes an int or a string such as '0x5a', not {type_name(level)}")
    return _core.parse_value(target, level)


def pairs(
    call: str, mapping: Mapping[str, int | str] | None, lines: Mapping[str, int | str]
) -> list[tuple[str, int]]:
    """The assignments of set() and pulse(), in order, each checked."""
    if mapping is not None and not isinstance(mapping, Mapping):
        raise TypeError(f"{call}() takes a mapping of names to values, such as {{'A': 0x0F}}, not {type_name(mapping)}")
    items = list(mapping.items()) if mapping is not None else []
    items += list(lines.items())
    if not items:
        raise TypeError(f"{call}() needs at least one line or port, for example C4=1 or {{'A': 0x0F}}")
    return [(name(target, call, "name"), value(target, level, target)) for target, level in items]


def flag(value: object, call: str, argument: str) -> bool:
    """A flag: a bool, or the int 0 or 1; nothing else is guessed at (``"off"`` is not false)."""
    if isinstance(value, bool):
        return value
    if isinstance(value, int) and value in (0, 1):
        return bool(value)
    raise TypeError(f"{call}() argument '{argument}' is True or False, not {value!r}")


def ports(value: object, call: str = "config", argument: str = "out") -> int:
    """Ports A and B as bits 0 and 1, from "A", "A,B" or ["A", "B"]; each name checked on its own so that
    a bad one is the one named."""
    if isinstance(value, str):
        return _core.parse_ports(value) if value else 0
    if not isinstance(value, Iterable):
        raise TypeError(f"{call}() argument '{argument}' is 'A', 'B', 'A,B' or a list of them, not {type_name(value)}")
    result = 0
    for item in value:
        if not isinstance(item, str):
            raise TypeError(f"{call}() argument '{argument}' holds port names, not {type_name(item)}")
        result |= _core.parse_ports(item)
    return result


def count(value: object) -> int | None:
    if value is None:
        return None
    if isinstance(value, bool) or not isinstance(value, int):
        raise TypeError(f"the count is a number of changes, not {type_name(value)}")
    if value < 1:
        raise ValueError(f"the count takes a number of changes from 1, not {value!r}")
    return value


def queue_size(value: object) -> int:
    if isinstance(value, bool) or not isinstance(value, int):
        raise TypeError(f"the queue size is a number of events, not {type_name(value)}")
    if not 1 <= value <= _core.MAX_QUEUE_SIZE:
        raise ValueError(f"the queue size is 1 to {_core.MAX_QUEUE_SIZE} events, not {value}")
    return value


def device(value: object) -> int | None:
    if value is None:
        return None
    if isinstance(value, bool) or not isinstance(value, int):
        raise TypeError(f"Board() argument 'device' is a device index, not {type_name(value)}")
    if not 0 <= value <= 0xFFFFFFFF:
        raise ValueError(f"the device index is 0 to 31, not {value}")
    return value
