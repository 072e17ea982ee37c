"""Bad input raises ValueError in the command line's words; the board or library failing raises
talvo24.DeviceError with the library's code."""

from __future__ import annotations

import subprocess
import threading

import pytest

import talvo24
from talvo24.testing import SimBoard

ORVUSB_ERROR_NO_DEVICE = 1

# A call with bad input, the words its ValueError says, and talvo24-io's arguments for the same input
# (None where the command line has no such form).
BAD_INPUT = [
    (lambda b: b.get("A9"), 'unknown line or port "A9" (lines A0-A7, B0-B7, C0-C7; ports A, B, C)', ["get", "A9"]),
    (lambda b: b.set(A3=2), 'line A3 takes 0 or 1, not "2"', ["set", "A3=2"]),
    (lambda b: b.set(B=256), 'port B takes a value from 0 to 255, not "256"', ["set", "B=256"]),
    (lambda b: b.set(B="0x1ff"), 'port B takes a value from 0 to 255, not "0x1ff"', ["set", "B=0x1ff"]),
    (lambda b: b.set(C4=-1), 'line C4 takes 0 or 1, not "-1"', ["set", "C4=-1"]),
    (lambda b: b.config(out="C"), "port C holds the relays, which are always outputs", ["config", "--out", "C"]),
    (lambda b: b.config(out="X"), '"X" names no ports (A, B or A,B)', ["config", "--out", "X"]),
    (lambda b: b.pulse("5", C0=1), '"5" has no unit', ["pulse", "C0=1", "5"]),
    (lambda b: b.pulse(-0.005, C0=1), "the pulse's duration is negative", None),
    (lambda b: b.pulse(0, C0=1), "the pulse's duration is shorter than 1us", None),
    (lambda b: b.pulse(8 * 86400, C0=1), "the pulse's duration is longer than 7 days", None),
    (lambda b: b.wait("B", 0), 'unknown line "B" (lines A0-A7, B0-B7, C0-C7)', None),
    (lambda b: b.wait("B2", 2), 'line B2 takes 0 or 1, not "2"', None),
    (lambda b: b.wait("B2", edge="up"), 'unknown edge "up" (rising, falling or both)', ["wait", "B2", "--edge", "up"]),
    (lambda b: b.wait("B2", 0, timeout=-1), "the timeout is negative", None),
    (lambda b: b.watch("B2", debounce="10min", edge="both"), None, None),
    (lambda b: b.watch("B2", debounce="8d"), '"8d" has the unknown unit "d"', ["watch", "B2", "--debounce", "8d"]),
    (lambda b: b.watch("B2", debounce=float("inf")), "the debounce time is longer than 7 days", None),
    (lambda b: b.watch("B2", count=0), "the count takes a number of changes from 1, not 0", None),
    (lambda b: b.record(vcd="x.vcd", duration="soon"), '"soon"', None),
    (lambda b: b.record(), "record needs", None),
]


@pytest.mark.parametrize("call, words, command", BAD_INPUT, ids=[str(i) for i in range(len(BAD_INPUT))])
def test_bad_input_raises_value_error_in_the_command_lines_words(simboard: SimBoard, call, words, command) -> None:
    with talvo24.Board() as board:
        before = board.get()
        if words is None:  # a case that is fine: the table's control
            call(board).close()
            return
        with pytest.raises(ValueError) as raised:
            call(board)
        assert words in str(raised.value)
        assert board.get() == before  # nothing was written
    if command is not None:
        said = subprocess.run(["talvo24-io", *command], capture_output=True, text=True)
        assert said.returncode == 2
        assert str(raised.value) in said.stderr


def test_a_board_that_goes_away_ends_a_wait_with_its_code(simboard: SimBoard) -> None:
    with talvo24.Board() as board:
        threading.Timer(0.1, simboard.remove_board, (0,)).start()
        with pytest.raises(talvo24.DeviceError) as raised:
            board.wait("B2", 0, timeout=10)
        assert (raised.value.code, raised.value.call) == (ORVUSB_ERROR_NO_DEVICE, "DIO_ReadAll")
        with pytest.raises(talvo24.DeviceError) as raised:
            board.set(C0=1)
        assert raised.value.code == ORVUSB_ERROR_NO_DEVICE
        assert isinstance(raised.value, OSError)


def test_a_board_that_goes_away_ends_a_watch(simboard: SimBoard) -> None:
    with talvo24.Board() as board:
        changes = board.watch("B", timeout=10)
        simboard.remove_board(0)
        with pytest.raises(talvo24.DeviceError):
            list(changes)
        assert changes.closed


def test_wait_takes_a_value_or_an_edge(simboard: SimBoard) -> None:
    with talvo24.Board() as board:
        for arguments in ({}, {"value": 0, "edge": "falling"}):
            with pytest.raises(TypeError):
                board.wait("B2", **arguments)
