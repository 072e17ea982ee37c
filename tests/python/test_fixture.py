"""The simboard fixture: each test's boards are its own, boards come and go, the relays are not driven
from outside, and the plugin loads however it is named."""

from __future__ import annotations

import os
import subprocess
import sys
from pathlib import Path

import pytest

import talvo24
from talvo24.testing import SimBoard

seen_by_first: dict[str, object] = {}


def test_first_of_two_changes_its_board(simboard: SimBoard) -> None:
    with talvo24.Board() as board:
        board.set(C3=1)
    simboard.set(B=0x00)
    seen_by_first["runtime"] = simboard.runtime_dir
    assert simboard.get() == {"A": 0xFF, "B": 0x00, "C": 0x08}


def test_second_of_two_starts_on_a_board_of_its_own(simboard: SimBoard) -> None:
    assert seen_by_first, "runs after the test before it"
    assert simboard.runtime_dir != seen_by_first["runtime"]
    assert os.environ["XDG_RUNTIME_DIR"] == str(simboard.runtime_dir)
    assert simboard.get() == {"A": 0xFF, "B": 0xFF, "C": 0x00}
    assert simboard.state_file.exists()


def test_boards_come_and_go(simboard: SimBoard) -> None:
    simboard.add_board(4)
    assert [device.index for device in talvo24.devices()] == [0, 4]
    with talvo24.Board(device=4) as board:
        board.set(C7=1)
    assert (simboard.get("C7", device=4), simboard.get("C7", device=0)) == (1, 0)
    simboard.set("B0", 0, device=4)
    assert simboard.get("B", device=4) == 0xFE
    simboard.remove_board(0)
    with talvo24.Board() as board:  # the one left
        assert board.get("C7") == 1
    with pytest.raises(ValueError):
        simboard.remove_board(0)


@pytest.mark.parametrize(
    "arguments, words",
    [
        (("C0", 1), "relays"),
        (("A8", 1), "A8"),
        (("A3", 2), 'line A3 takes 0 or 1, not "2"'),
    ],
)
def test_set_refuses_what_the_outside_world_cannot_do(simboard: SimBoard, arguments, words) -> None:
    with pytest.raises(ValueError, match=words):
        simboard.set(*arguments)


def test_a_broken_recording_is_reported(simboard: SimBoard, tmp_path: Path) -> None:
    broken = tmp_path / "broken.vcd"
    broken.write_text("$timescale 1 us $end\n$var wire 1 ! B3\n")
    with pytest.raises(RuntimeError, match="broken.vcd"):
        simboard.play(broken).wait(timeout=10)


@pytest.mark.parametrize("enable", [[], ["-p", "talvo24.testing"]], ids=["entry point", "named too"])
def test_the_plugin_loads_by_its_entry_point_and_by_name(tmp_path: Path, enable: list[str]) -> None:
    (tmp_path / "test_user.py").write_text(
        "import talvo24\n"
        "def test_user(simboard):\n"
        "    simboard.set('A0', 0)\n"
        "    assert talvo24.Board().get('A0') == 0\n"
    )
    done = subprocess.run(
        [sys.executable, "-m", "pytest", "-q", "-p", "no:cacheprovider", *enable, str(tmp_path)],
        capture_output=True,
        text=True,
    )
    assert done.returncode == 0, done.stdout + done.stderr
