"""The exceptions and warnings of the talvo24 package (the compiled part raises them by these names)."""

from __future__ import annotations

from typing import Sequence

__all__ = ["ClosedError", "DeviceError", "OpenError", "ReadBackError", "ReadBackWarning", "RecordError"]


class DeviceError(OSError):
    """The board or its library failed.

    ``code`` is the library's result code (for example 1, no device: the board went away), ``code_name``
    its name (``"ORVUSB_ERROR_NO_DEVICE"``), ``call`` the library call that returned it
    (``"DIO_ReadAll"``) and ``gone`` true when the board is no longer there; ``code``, ``code_name`` and
    ``call`` are None for a failure that is no call's result, such as the 1 ms timer failing.
    """

    def __init__(
        self,
        message: str,
        code: int | None = None,
        call: str | None = None,
        code_name: str | None = None,
        gone: bool = False,
    ) -> None:
        super().__init__(message)
        self.code = code
        self.call = call
        self.code_name = code_name
        self.gone = gone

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


class ReadBackError(DeviceError):
    """A line does not read what :meth:`Board.set` or :meth:`Board.pulse` wrote: its port does not drive
    (an input, or tristate on) or a relay did not switch. The message is ``talvo24-io``'s; ``line`` names
    the first line that shows it, ``"A0"``. The values were written all the same (a pulse's are put back).
    """

    def __init__(self, message: str, line: str) -> None:
        super().__init__(message)
        self.line = line


class ReadBackWarning(UserWarning):
    """The read-back after a write cannot tell whether a port drives: its lines already read the levels
    written, as an input's floating lines would. The message is ``talvo24-io``'s warning.
    """


class ClosedError(ValueError):
    """A call on a board or watch that was closed, or a wait that :meth:`Board.close` ended from another
    thread. A ``ValueError``, as Python's own calls on a closed file raise.
    """

    def __str__(self) -> str:
        return str(self.args[0])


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
