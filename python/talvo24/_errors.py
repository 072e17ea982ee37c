"""The exceptions of the talvo24 package (the compiled part raises them by these names)."""

from __future__ import annotations

from typing import Sequence

__all__ = ["DeviceError", "OpenError", "RecordError"]


class DeviceError(OSError):
    """The board or its library failed.

    ``code`` is the library's result code (for example 1, no device: the board went away) and ``call``
    the library call that returned it (``"DIO_ReadAll"``); both are None for a failure that is no call's
    result, such as the 1 ms timer failing.
    """

    def __init__(self, message: str, code: int | None = None, call: str | None = None) -> None:
        super().__init__(message)
        self.code = code
        self.call = call

    def __str__(self) -> str:
        return str(self.args[0])


class OpenError(DeviceError):
    """No board could be opened: none present, the device asked for is not a TALVO-24, or several
    TALVO-24 are present and none was named (``reason``: ``"no board"``, ``"not a TALVO-24"``,
    ``"ambiguous"``). For ``"ambiguous"``, ``indexes`` lists the boards to choose from with
    ``Board(device=...)``.
    """

    def __init__(self, message: str, reason: str, indexes: Sequence[int] = ()) -> None:
        super().__init__(message)
        self.reason = reason
        self.indexes = list(indexes)


class RecordError(OSError):
    """A recording's file could not be opened (every file is then left as it was) or written.

    ``kept_until`` is how many seconds of the recording the files keep after a failed write, or None when
    nothing was kept.
    """

    def __init__(self, message: str, kept_until: float | None = None) -> None:
        super().__init__(message)
        self.kept_until = kept_until

    def __str__(self) -> str:
        return str(self.args[0])
