"""Durations as the package takes them: seconds, a timedelta, or a string with a unit."""

from __future__ import annotations

import datetime
import math
from typing import Union

from . import _core

__all__ = ["Duration"]

#: Seconds (int or float), a timedelta, or a string with a unit ("200ms", "1.5s", "250us", "2min").
Duration = Union[float, int, str, datetime.timedelta]


def micro(duration: Duration, what: str, zero_allowed: bool) -> int:
    """A duration in microseconds, TypeError for what is no duration, or ValueError in the library's words
    naming ``what``."""
    if isinstance(duration, str):
        result = _core.parse_duration(duration)
    elif isinstance(duration, datetime.timedelta):
        result = duration // datetime.timedelta(microseconds=1)
    elif isinstance(duration, (int, float)) and not isinstance(duration, bool):
        if math.isnan(duration):
            raise ValueError(f"{what} is a number of seconds, not {duration}")
        # Beyond any limit either way: the library's check says which.
        result = round(duration * 1e6) if math.isfinite(duration) else int(math.copysign(2**62, duration))
    else:
        raise TypeError(f"{what} is seconds or a string with a unit, not {type(duration).__name__}")
    _core.check_duration(result, what, zero_allowed)
    return result


def optional_micro(duration: Duration | None, what: str) -> int | None:
    """A timeout in microseconds: None stays None (no limit), 0 is allowed (look once)."""
    return None if duration is None else micro(duration, what, True)
