"""Callbacks on changes (Board.on): they run on the board's own thread in the order of the changes, a
failing one is reported and stops nothing, and cancelling or closing stops them."""

from __future__ import annotations

import threading
import time
from typing import Callable

import pytest

import talvo24
from talvo24.testing import SimBoard


def until(condition: Callable[[], bool]) -> None:
    deadline = time.monotonic() + 10
    while not condition():
        assert time.monotonic() < deadline, "never came"
        time.sleep(0.01)


def test_callbacks_run_on_the_boards_thread_in_order(simboard: SimBoard) -> None:
    seen: list[tuple[str, int, str]] = []

    def record(event: talvo24.Event) -> None:
        seen.append((event.line, event.value, threading.current_thread().name))

    with talvo24.Board() as board:
        falling = board.on(["B2", "B3"], record, edge=talvo24.Edge.FALLING)
        board.on("B4", record, edge="both", debounce="1ms")
        simboard.set({"B3": 0, "B2": 0})
        simboard.set("B4", 0)
        simboard.set("B3", 1)
        until(lambda: len(seen) == 3)
        falling.cancel()
        simboard.set("B2", 1)
        simboard.set("B2", 0)
        simboard.set("B4", 1)
        until(lambda: len(seen) == 4)
        assert falling.cancelled
    assert [entry[:2] for entry in seen] == [("B2", 0), ("B3", 0), ("B4", 0), ("B4", 1)]
    assert {entry[2] for entry in seen} == {"talvo24 callbacks"}
    assert not [thread for thread in threading.enumerate() if thread.name == "talvo24 callbacks"]


def test_a_failing_callback_is_reported_and_stops_nothing(
    simboard: SimBoard, monkeypatch: pytest.MonkeyPatch
) -> None:
    reported: list[BaseException | None] = []
    monkeypatch.setattr(threading, "excepthook", lambda arguments: reported.append(arguments.exc_value))
    seen: list[str] = []

    def failing(event: talvo24.Event) -> None:
        seen.append("failing " + event.line)
        raise RuntimeError(f"bad {event.line}")

    with talvo24.Board() as board:
        board.on("B", failing)
        board.on("B", lambda event: seen.append("other " + event.line))
        simboard.set("B1", 0)
        simboard.set("B5", 0)
        until(lambda: len(seen) == 4)
    assert sorted(seen) == ["failing B1", "failing B5", "other B1", "other B5"]
    assert [str(error) for error in reported] == ["bad B1", "bad B5"]


def test_a_callback_may_close_its_board(simboard: SimBoard) -> None:
    board = talvo24.Board()
    board.on("B2", lambda event: board.close())
    simboard.set("B2", 0)
    until(lambda: board.closed)
    with pytest.raises(talvo24.ClosedError):
        board.on("B2", print)
