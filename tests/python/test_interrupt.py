"""Ctrl+C (SIGINT) ends a wait, a watch and a pulse in a real program: KeyboardInterrupt, and a pulse's
relay put back."""

from __future__ import annotations

import signal
import subprocess
import sys
import time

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
        else:
            board.pulse(600, C6=1)
    except KeyboardInterrupt:
        print("interrupted", board.get("C6"), flush=True)
"""


@pytest.mark.parametrize("kind", ["wait", "watch", "pulse"])
def test_ctrl_c_ends_the_call(simboard: SimBoard, kind: str) -> None:
    program = subprocess.Popen(
        [sys.executable, "-c", PROGRAM, kind], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True
    )
    try:
        assert program.stdout is not None
        assert program.stdout.readline() == "ready\n"
        # Into the call: for the pulse, once its relay is on; for the others, a moment.
        deadline = time.monotonic() + 10
        while kind == "pulse" and simboard.get("C6") == 0 and time.monotonic() < deadline:
            time.sleep(0.01)
        time.sleep(0.2)
        program.send_signal(signal.SIGINT)
        out, err = program.communicate(timeout=20)
    finally:
        program.kill()
    assert (out, program.returncode) == ("interrupted 0\n", 0), err
