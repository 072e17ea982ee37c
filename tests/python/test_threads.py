"""Threads: closing a board or a watch from another thread ends what waits on it, the interpreter exits
cleanly whatever threads are in a call, and pulses still running at the end put their lines back."""

from __future__ import annotations

import signal
import subprocess
import sys
import threading
import time
from pathlib import Path
from typing import Callable

import pytest

import talvo24
from talvo24.testing import SimBoard


def in_thread(call: Callable[[], object]) -> tuple[threading.Thread, list[object]]:
    """Runs `call` on a thread; the list gets what it returned or raised."""
    outcome: list[object] = []

    def run() -> None:
        try:
            outcome.append(call())
        except BaseException as error:
            outcome.append(error)

    thread = threading.Thread(target=run, daemon=True)
    thread.start()
    return thread, outcome


def until(condition: Callable[[], bool]) -> None:
    deadline = time.monotonic() + 10
    while not condition():
        assert time.monotonic() < deadline, "never came"
        time.sleep(0.01)


WAITING = [
    ("wait", lambda board, _: board.wait("B2", 0), talvo24.ClosedError),
    ("wait for an edge", lambda board, _: board.wait("B2", edge="falling"), talvo24.ClosedError),
    ("pulse", lambda board, _: board.pulse(600, C6=1), talvo24.ClosedError),
    ("watch", lambda board, _: list(board.watch("B2")), list),
    ("record", lambda board, folder: board.record(vcd=folder / "closed.vcd"), talvo24.RecordSummary),
]


@pytest.mark.parametrize("call, ends_with", [case[1:] for case in WAITING], ids=[case[0] for case in WAITING])
def test_closing_the_board_from_another_thread_ends_what_waits_on_it(
    simboard: SimBoard, tmp_path: Path, call, ends_with
) -> None:
    board = talvo24.Board()
    thread, outcome = in_thread(lambda: call(board, tmp_path))
    time.sleep(0.2)  # into the call (a pulse: its relay on)
    assert thread.is_alive()
    board.close()
    thread.join(5)
    assert not thread.is_alive()
    assert isinstance(outcome[0], ends_with), outcome
    if isinstance(outcome[0], talvo24.ClosedError):
        assert "closed" in str(outcome[0])
    assert simboard.get("C6") == 0  # a pulse's relay put back


def test_closing_a_watch_from_another_thread_ends_its_iteration(simboard: SimBoard) -> None:
    with talvo24.Board() as board:
        watch = board.watch("B2")
        simboard.set("B2", 0)
        thread, outcome = in_thread(lambda: [event.value for event in watch])
        time.sleep(0.2)  # the event taken, the iteration waiting for the next
        assert thread.is_alive()
        watch.close()
        thread.join(5)
        assert outcome == [[0]] and watch.closed


# A program that leaves a thread in a call of the module when its main returns. Its board's C6 tells
# whether a pulse put its relay back.
EXITING = """
import sys, threading, talvo24
kind = sys.argv[1]
board = talvo24.Board()
board.config(out="A")
started = threading.Event()

def toggle():
    started.set()
    while True:
        board.set(A0=0)
        board.set(A0=1)

def watch():
    for event in board.watch("A0"):
        started.set()

def wait():
    started.set()
    board.wait("B2", 0)

def pulse():
    board.pulse(600, C6=1)

def callbacks():
    board.on("A0", lambda event: None)
    toggle()

threads = {"watch": [watch, toggle], "wait": [wait], "pulse": [pulse], "callbacks": [callbacks]}[kind]
for target in threads:
    threading.Thread(target=target, daemon=True).start()
started.wait(5)
if kind == "pulse":
    board.wait("C6", 1, timeout=5)
print("returning", flush=True)
"""


@pytest.mark.parametrize("kind", ["watch", "wait", "pulse", "callbacks"])
def test_the_interpreter_exits_cleanly_whatever_threads_are_in_a_call(simboard: SimBoard, kind: str) -> None:
    done = subprocess.run([sys.executable, "-c", EXITING, kind], capture_output=True, text=True, timeout=60)
    assert (done.returncode, done.stdout, done.stderr) == (0, "returning\n", "")
    assert simboard.get("C6") == 0


# A pulse on a worker thread while the main thread sleeps; the test stops the program once the relay is on.
PULSING = """
import sys, threading, time, talvo24
board = talvo24.Board()
if sys.argv[1] == "restore":
    talvo24.restore_on_sigterm()
threading.Thread(target=board.pulse, args=(600,), kwargs={"C6": 1}).start()
time.sleep(600)
"""


@pytest.mark.parametrize(
    "stop, restore, status, relay",
    [
        (signal.SIGINT, "no", -signal.SIGINT, 0),
        (signal.SIGTERM, "restore", -signal.SIGTERM, 0),
        (signal.SIGTERM, "no", -signal.SIGTERM, 1),  # the module takes no signal unless asked
    ],
    ids=["Ctrl+C", "SIGTERM with restore_on_sigterm", "SIGTERM alone"],
)
def test_a_pulse_on_a_worker_ends_with_the_program(simboard: SimBoard, stop, restore, status, relay) -> None:
    program = subprocess.Popen([sys.executable, "-c", PULSING, restore], stderr=subprocess.PIPE, text=True)
    try:
        until(lambda: simboard.get("C6") == 1)
        program.send_signal(stop)
        _, err = program.communicate(timeout=20)
    finally:
        program.kill()
    assert program.returncode == status, err
    assert simboard.get("C6") == relay
