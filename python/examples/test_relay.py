"""Tests of relay.py on a simulated board: ``python3 -m pytest test_relay.py`` (the talvo24.testing
plugin gives each test a board of its own; talvo-sim, from talvo24-simboard, drives it)."""

from __future__ import annotations

import threading
from pathlib import Path

import relay
import talvo24
from talvo24.testing import SimBoard


def start(board: talvo24.Board, changes: int) -> threading.Thread:
    """relay.py following ``changes`` changes of B3, on a thread, so that the test can drive B3."""
    watch = relay.watch_switch(board, count=changes)
    program = threading.Thread(target=relay.follow, args=(board, watch), daemon=True)
    program.start()
    return program


def test_relay_follows_the_input(simboard: SimBoard) -> None:
    with talvo24.Board() as board:
        program = start(board, changes=2)
        board.wait("C0", 0, timeout=5)  # B3 reads 1, nothing pulls it low: relay off
        simboard.set("B3", 0)
        board.wait("C0", 1, timeout=5)
        simboard.set("B3", 1)
        program.join(5)
        assert not program.is_alive()
        assert simboard.get("C0") == 0


def test_a_bouncing_press_switches_once(simboard: SimBoard) -> None:
    # A press recorded on a bench: B3 low at 100 ms, 1 ms back up, low again, released at 300 ms.
    recording = Path(__file__).with_name("bench.vcd")
    with talvo24.Board() as board:
        relay_changes = board.watch("C0", count=2, timeout=10)
        program = start(board, changes=2)
        simboard.play(recording).wait(timeout=10)
        program.join(5)
        assert not program.is_alive()
        assert [(event.line, event.value) for event in relay_changes] == [("C0", 1), ("C0", 0)]
