"""Bad input raises ValueError in the command line's words, a wrong type TypeError naming the argument; a
line that does not read back what was written raises ReadBackError (or warns) as talvo24-io says it; the board
or library failing raises talvo24.DeviceError with the library's code."""

from __future__ import annotations

import subprocess
import threading
import warnings
from pathlib import Path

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
    (lambda b: b.config(out=["A", "X"]), '"X" names no ports (A, B or A,B)', ["config", "--out", "X"]),
    (lambda b: b.wait("B", 0), "wait takes a line, not port B (lines A0-A7, B0-B7, C0-C7)", None),
    (lambda b: b.wait("B2", 2), 'line B2 takes 0 or 1, not "2"', None),
    (lambda b: b.wait("B2", edge="up"), 'unknown edge "up" (rising, falling or both)', ["wait", "B2", "--edge", "up"]),
    (lambda b: b.wait("B2", 0, timeout=-1), "the timeout is negative", None),
    (lambda b: b.watch("B2", debounce="10min", edge="both"), None, None),
    (lambda b: b.watch("B2", debounce="8d"), '"8d" has the unknown unit "d"', ["watch", "B2", "--debounce", "8d"]),
    (lambda b: b.watch("B2", debounce=float("inf")), "the debounce time is longer than 7 days", None),
    (lambda b: b.watch("B2", count=0), "the count takes a number of changes from 1, not 0", None),
    (lambda b: b.record(vcd="x.vcd", duration="soon"), '"soon"', None),
    (lambda b: b.record(), "record needs", None),
    (lambda b: talvo24.Board(device=-1), "the device index is 0 to 31, not -1", None),
    (lambda b: talvo24.Board(device=40), "the device index is 0 to 31, not 40", None),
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
        assert (raised.value.code_name, raised.value.gone) == ("ORVUSB_ERROR_NO_DEVICE", True)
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


# A call with an argument of the wrong type: its TypeError names the argument, in Python's terms rather
# than the compiled part's signatures.
WRONG_TYPES = [
    (lambda b: b.get(5), "'target'"),
    (lambda b: b.set(A3=1.0), "A3 takes an int or a string"),
    (lambda b: b.set(["A3"]), "mapping"),
    (lambda b: b.wait("B2", object()), "value takes an int or a string"),
    (lambda b: b.wait(2, 0), "'line'"),
    (lambda b: b.wait("B2", edge=1), "edge is 'rising'"),
    (lambda b: b.config(tristate="off"), "'tristate' is True or False, not 'off'"),
    (lambda b: b.config(tristate=2), "'tristate' is True or False, not 2"),
    (lambda b: b.config(out=5), "'out'"),
    (lambda b: b.watch(5), "'lines'"),
    (lambda b: b.watch("B2", count="2"), "the count is a number of changes, not str"),
    (lambda b: b.watch("B2", timeout=[1]), "the timeout is seconds or a string with a unit, not list"),
    (lambda b: b.pulse(None, C0=1), "the pulse's duration is seconds"),
    (lambda b: b.record(vcd=3), "'vcd' is a path"),
    (lambda b: b.on("B2", "not a function"), "'callback'"),
    (lambda b: talvo24.Board(device="0"), "'device' is a device index, not str"),
]


@pytest.mark.parametrize("call, words", WRONG_TYPES, ids=[words for _, words in WRONG_TYPES])
def test_a_wrong_type_is_a_type_error_naming_the_argument(simboard: SimBoard, call, words) -> None:
    with talvo24.Board() as board:
        before = board.get()
        with pytest.raises(TypeError) as raised:
            call(board)
        assert words in str(raised.value)
        assert "arg0" not in str(raised.value) and "object at 0x" not in str(raised.value)
        assert board.get() == before


def talvo24_io_says(*arguments: str) -> tuple[int, str]:
    said = subprocess.run(["talvo24-io", *arguments], capture_output=True, text=True)
    return said.returncode, said.stderr


@pytest.mark.parametrize("call", ["set", "pulse"])
def test_a_write_an_input_port_does_not_take_raises_in_talvo24_ios_words(simboard: SimBoard, call) -> None:
    # Port A is an input (power-on): A0 floats at 1 whatever is written.
    status, said = talvo24_io_says(*(["set", "A0=0"] if call == "set" else ["pulse", "A0=0", "50ms"]))
    assert status == 1
    with talvo24.Board() as board:
        with pytest.raises(talvo24.ReadBackError) as raised:
            if call == "set":
                board.set(A0=0)
            else:
                board.pulse(600, A0=0)  # ends at once: nothing to wait for
        assert f"talvo24-io: {raised.value}\n" in said
        assert "A0 reads 1 after writing 0" in str(raised.value)
        assert raised.value.line == "A0" and isinstance(raised.value, talvo24.DeviceError)
        assert board.get("A0") == 1


def test_a_write_the_read_back_cannot_prove_warns_in_talvo24_ios_words(simboard: SimBoard) -> None:
    status, said = talvo24_io_says("set", "A0=1")
    assert status == 0
    with talvo24.Board() as board:
        with pytest.warns(talvo24.ReadBackWarning) as warned:
            board.set(A0=1)
        assert [f"talvo24-io: warning: {w.message}\n" in said for w in warned] == [True]
        assert warned[0].filename == __file__  # said at the caller's line
        # A port that drives proves it: no word.
        board.config(out="A")
        with warnings.catch_warnings():
            warnings.simplefilter("error")
            board.set(A0=0, C1=1)
            board.pulse(0.01, A0=1)


def test_record_refuses_one_file_for_both(simboard: SimBoard, tmp_path: Path) -> None:
    same = tmp_path / "same.vcd"
    same.write_text("kept\n")
    (tmp_path / "link.csv").hardlink_to(same)
    with talvo24.Board() as board:
        for csv in (same, tmp_path / "." / "same.vcd", tmp_path / "link.csv"):
            with pytest.raises(ValueError):
                board.record(vcd=same, csv=csv, duration=0.05)
    assert same.read_text() == "kept\n"
