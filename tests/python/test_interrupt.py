"""Ctrl+C (SIGINT) ends a wait, a watch, a pulse and a recording in a real program: KeyboardInterrupt from
the user's own line, and a pulse's relay put back."""

from __future__ import annotations

import signal
import subprocess
import sys
import time
from pathlib import Path

import pytest

from talvo24.testing import SimBoard

PROGRAM = """
import sys, talvo24
kind = sys.argv[1]
with talvo24.Board() as board:
    print("ready", flush=True)
    try:
        if kind == "wait":
            board.wait("B2", 0)
        elif kind == "watch":
            for event in board.watch("B2"):
                pass
        elif kind == "record":
            board.record(csv=sys.argv[2])
        else:
            board.pulse(600, C6=1)
    except KeyboardInterrupt:
        print("interrupted", board.get("C6"), flush=True)
"""


KINDS = ["wait", "watch", "pulse", "record"]


def interrupted(simboard: SimBoard, program: subprocess.Popen[str], kind: str) -> tuple[str, str]:
    """Sends Ctrl+C once the program is in its call; its output."""
    try:
        assert program.stdout is not None
        assert program.stdout.readline() == "ready\n"
        # Into the call: for the pulse, once its relay is on; for the others, a moment.
        deadline = time.monotonic() + 10
        while kind == "pulse" and simboard.get("C6") == 0 and time.monotonic() < deadline:
            time.sleep(0.01)
        time.sleep(0.2)
        program.send_signal(signal.SIGINT)
        return program.communicate(timeout=20)
    finally:
        program.kill()


@pytest.mark.parametrize("kind", KINDS)
def test_ctrl_c_ends_the_call(simboard: SimBoard, kind: str, tmp_path: Path) -> None:
    program = subprocess.Popen(
        [sys.executable, "-c", PROGRAM, kind, str(tmp_path / "rec.csv")],
        stdout=subprocess.PIPE,
        stderr=subprocess.PIPE,
        text=True,
    )
    out, err = interrupted(simboard, program, kind)
    assert (out, program.returncode) == ("interrupted 0\n", 0), err
    if kind == "record":
        assert (tmp_path / "rec.csv").read_text().startswith("time,")


# The same calls, the KeyboardInterrupt left to the interpreter: its traceback is the user's.
UNCAUGHT = """
import sys, talvo24
kind = sys.argv[1]
board = talvo24.Board()
print("ready", flush=True)
calls = {
    "wait": lambda: board.wait("B2", 0),
    "watch": lambda: next(board.watch("B2")),
    "pulse": lambda: board.pulse(600, C6=1),
    "record": lambda: board.record(csv=sys.argv[2]),
}
calls[kind]()  # the user's line
"""


@pytest.mark.parametrize("kind", KINDS)
def test_ctrl_c_is_reported_at_the_users_line(simboard: SimBoard, kind: str, tmp_path: Path) -> None:
    program = subprocess.Popen(
        [sys.executable, "-c", UNCAUGHT, kind, str(tmp_path / "rec.csv")],
        stdout=subprocess.PIPE,
        stderr=subprocess.PIPE,
        text=True,
    )
    _, err = interrupted(simboard, program, kind)
    assert program.returncode == -signal.SIGINT
    files = [line.split('"')[1] for line in err.splitlines() if line.lstrip().startswith('File "')]
    # The user's frames, and at most the one of the public call that raised it.
    assert [file for file in files if file != "<string>"] in ([], [files[-1]]), err
    assert "threading" not in err and "Exception in thread" not in err, err
    assert err.rstrip().endswith("KeyboardInterrupt"), err
    assert simboard.get("C6") == 0
