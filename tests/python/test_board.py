"""The module's board calls against the simulated board: lines and ports by name, the opening rule,
pulses, waits, watches and recordings."""

from __future__ import annotations

import selectors
import subprocess
import sys
import threading
import time
from pathlib import Path

import pytest

import talvo24
from talvo24.testing import SimBoard

POWER_ON = {"A": 0xFF, "B": 0xFF, "C": 0x00}


def later(seconds: float, call, *arguments) -> threading.Timer:
    timer = threading.Timer(seconds, call, arguments)
    timer.start()
    return timer


def test_get_set_and_config_by_name(simboard: SimBoard) -> None:
    with talvo24.Board() as board:
        assert board.get() == POWER_ON
        board.config(out="A")
        # In order: the port first, then one of its lines; a later value for a relay wins.
        board.set({"A": 0x0F, "A0": 0}, C4=1)
        board.set(C="0x81", C4=True)
        simboard.set("B", 0x5A)
        assert (board.get("A"), board.get("A1"), board.get("A4")) == (0x0E, 1, 0)
        assert board.get() == {"A": 0x0E, "B": 0x5A, "C": 0x91}
        assert simboard.get("C") == 0x91
        # Port A back to an input reads what the outside world puts on it.
        board.config(out="B")
        assert board.get("A") == 0xFF
        assert board.get("B") == 0x5A  # B now drives what it read


@pytest.mark.parametrize(
    "present, opens, reason, indexes",
    [
        ([(0, 0x8032)], 0, None, None),
        ([(0, 0x8033), (2, 0x8032)], 2, None, None),
        ([(0, 0x8032), (5, 0x8032)], None, "ambiguous", [0, 5]),
        ([(1, 0x8033)], None, "no board", None),
        ([], None, "no board", None),
    ],
    ids=["one board", "one TALVO-24 among others", "two boards", "only another product", "none"],
)
def test_opening_never_guesses(simboard: SimBoard, present, opens, reason, indexes) -> None:
    simboard.remove_board(0)
    for index, product in present:
        simboard.add_board(index, product, "TALVO-24" if product == 0x8032 else "OTHER")
    if reason is None:
        with talvo24.Board() as board:
            assert board.index == opens
        return
    with pytest.raises(talvo24.OpenError) as raised:
        talvo24.Board()
    assert raised.value.reason == reason
    if indexes:
        assert raised.value.indexes == indexes
        assert talvo24.Board(device=indexes[1]).index == indexes[1]


def test_devices_lists_what_is_present(simboard: SimBoard) -> None:
    simboard.add_board(3, 0x8033, "OTHER BOARD")
    assert talvo24.devices() == [
        talvo24.DeviceInfo(0, 0x8032, "TALVO-24", True),
        talvo24.DeviceInfo(3, 0x8033, "OTHER BOARD", False),
    ]
    with pytest.raises(talvo24.OpenError) as raised:
        talvo24.Board(device=3)
    assert raised.value.reason == "not a TALVO-24"


def test_pulse_puts_the_previous_values_back(simboard: SimBoard) -> None:
    with talvo24.Board() as board:
        board.set(C1=1)
        changes = board.watch("C", count=4, timeout=5)
        board.pulse("50ms", C6=1, C1=0)
        seen: dict[str, list[int]] = {}
        for event in changes:
            seen.setdefault(event.line, []).append(event.value)
        assert seen == {"C1": [0, 1], "C6": [1, 0]}
        assert board.get("C") == 0x02


def test_wait_for_a_level(simboard: SimBoard) -> None:
    with talvo24.Board() as board:
        # Already there: at once, with the line's level.
        event = board.wait("B2", 1, timeout=0)
        assert (event.line, event.value) == ("B2", 1)
        later(0.05, simboard.set, "B2", 0)
        event = board.wait("B2", 0, timeout=5)
        assert (event.line, event.value) == ("B2", 0)
        with pytest.raises(TimeoutError, match="B2 did not read 1 within 0.05 s"):
            board.wait("B2", 1, timeout=0.05)


def test_wait_for_an_edge_waits_for_the_next_change(simboard: SimBoard) -> None:
    simboard.set("B2", 0)
    with talvo24.Board() as board:
        # The line is low already: a falling edge is still to come.
        with pytest.raises(TimeoutError, match="no falling edge of B2"):
            board.wait("B2", edge="falling", timeout=0.05)
        later(0.05, simboard.set, "B2", 1)
        assert board.wait("B2", edge="both", timeout=5).value == 1


def test_debounce_lets_a_bounce_pass(simboard: SimBoard) -> None:
    with talvo24.Board() as board:
        raw = board.watch("B2", timeout=10)
        waited: list[talvo24.Event] = []
        waiting = threading.Thread(target=lambda: waited.append(board.wait("B2", 0, debounce=1, timeout=10)))
        waiting.start()
        # Low, briefly high again (each level seen by a poll before the next), then low to stay.
        for level in (0, 1, 0):
            simboard.set("B2", level)
            seen = next(raw)
            assert seen.value == level
            if level == 1:
                rise = seen.time
            time.sleep(0.05)
        waiting.join(10)
        # The wait ended on the last fall, not on the first.
        assert waited and waited[0].value == 0 and waited[0].time > rise


def test_watch_reports_ports_as_lines_in_order(simboard: SimBoard) -> None:
    with talvo24.Board() as board:
        with board.watch(["A1", "B"], edge="falling", count=5, timeout=5) as changes:
            assert changes.levels("B") == 0xFF
            simboard.set({"A1": 0, "A2": 0, "B": 0xF0})
            events = list(changes)
        assert [(event.line, event.value) for event in events] == [
            ("A1", 0),
            ("B0", 0),
            ("B1", 0),
            ("B2", 0),
            ("B3", 0),
        ]
        assert len({event.time for event in events}) == 1  # one poll saw them all
        assert changes.closed


def test_watch_keeps_changes_that_come_while_the_program_is_busy(simboard: SimBoard) -> None:
    with talvo24.Board() as board:
        changes = board.watch("B5", timeout=5, count=2)
        simboard.set("B5", 0)
        simboard.set("B5", 1)
        assert [event.value for event in changes] == [0, 1]


def test_watch_ends_at_its_timeout(simboard: SimBoard) -> None:
    with talvo24.Board() as board:
        assert list(board.watch("B", timeout=0.05)) == []


def test_watch_hands_out_what_came_before_its_timeout(simboard: SimBoard) -> None:
    with talvo24.Board() as board:
        changes = board.watch("B2", timeout=0.5)
        for level in (0, 1, 0, 1, 0, 1):
            simboard.set("B2", level)
        time.sleep(0.7)
        assert [event.value for event in changes] == [0, 1, 0, 1, 0, 1]
        assert changes.closed


def test_events_count_what_the_queue_dropped(simboard: SimBoard) -> None:
    with talvo24.Board() as board:
        changes = board.watch("B", queue_size=2, timeout=5)
        for line, level in (("B1", 0), ("B2", 0), ("B1", 1), ("B3", 0)):
            simboard.set(line, level)
        time.sleep(0.1)
        first, second = next(changes), next(changes)
        line, value, when = first  # an Event unpacks as (line, value, time)
        assert (line, value, when) == (first.line, first.value, first.time)
        # Four changes, two kept: the two oldest dropped, as the first one taken says.
        assert [(event.line, event.seqno, event.dropped) for event in (first, second)] == [("B1", 3, 2), ("B3", 4, 0)]
        assert (first.line_seqno, second.line_seqno) == (2, 1)


def test_a_watch_works_with_selectors(simboard: SimBoard) -> None:
    with talvo24.Board() as board, board.watch("B6", timeout=5) as changes:
        selector = selectors.DefaultSelector()
        selector.register(changes, selectors.EVENT_READ)
        assert selector.select(timeout=0.05) == []
        simboard.set("B6", 0)
        assert [key.fileobj for key, _ in selector.select(timeout=5)] == [changes]
        assert next(changes).line == "B6"


@pytest.mark.parametrize("edge", ["falling", "FALLING", talvo24.Edge.FALLING])
def test_edges_by_name_or_enum(simboard: SimBoard, edge) -> None:
    with talvo24.Board() as board:
        changes = board.watch("B7", edge=edge, count=2, timeout=5)
        for level in (0, 1, 0):
            simboard.set("B7", level)
        assert [event.value for event in changes] == [0, 0]


def test_a_recording_replays_on_the_board(simboard: SimBoard, tmp_path: Path) -> None:
    vcd, csv = tmp_path / "bench.vcd", tmp_path / "bench.csv"
    with talvo24.Board() as board:
        later(0.05, simboard.set, "B3", 0)
        summary = board.record(vcd=vcd, csv=str(csv), duration=0.3)
        assert summary.changes == 1 and summary.polls > 1
        assert "B3" in vcd.read_text() and csv.read_text().startswith("time,")
        simboard.reset()
        for recording in (vcd, csv):
            changes = board.watch("B3", count=1, timeout=5)
            simboard.play(recording).wait(timeout=5)
            assert [(event.line, event.value) for event in changes] == [("B3", 0)]
            simboard.reset()


def test_a_closed_board_refuses_calls(simboard: SimBoard) -> None:
    board = talvo24.Board()
    watch = board.watch("B")
    board.close()
    assert watch.closed and list(watch) == []
    with pytest.raises(ValueError, match="closed board"):
        board.get()


def test_the_module_as_a_program_shows_the_board(simboard: SimBoard) -> None:
    simboard.set("B", 0x5A)
    simboard.add_board(3, 0x8033, "OTHER")
    shown = subprocess.run([sys.executable, "-m", "talvo24"], capture_output=True, text=True)
    assert (shown.returncode, shown.stderr) == (0, "")
    assert shown.stdout.splitlines() == [
        "device 0: 0x8032 TALVO-24 TALVO-24",
        "device 3: 0x8033 other OTHER",
        "device 0: A=0xff B=0x5a C=0x00",
    ]
    simboard.remove_board(0)
    shown = subprocess.run([sys.executable, "-m", "talvo24"], capture_output=True, text=True)
    assert shown.returncode == 1
    assert shown.stderr.startswith("talvo24: ") and "Traceback" not in shown.stderr
