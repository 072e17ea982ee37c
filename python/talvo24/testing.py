"""Tests without the board: a pytest plugin that gives each test a simulated TALVO-24 of its own.

pytest loads the plugin by itself once the package is installed; ``-p talvo24.testing`` or
``pytest_plugins = ["talvo24.testing"]`` in a ``conftest.py`` name it explicitly (for example when the
package is only on ``PYTHONPATH``). A test asks for the ``simboard`` fixture::

    import talvo24

    def test_relay_follows_input(simboard):
        with talvo24.Board() as board:
            simboard.set("B3", 0)          # the outside world pulls input B3 low
            board.set(C0=1 - board.get("B3"))   # what the program under test does
            assert simboard.get("C0") == 1

Each test gets a runtime folder of its own (``XDG_RUNTIME_DIR``), so its simulated boards start in their
power-on state and it never sees a user's simulated board or another test's. ``ORVUSB_SIM_DEVICES`` says
which boards are present: one TALVO-24 at index 0 unless the test adds or removes boards. The simulated
board library follows both settings when they change, so a ``talvo24.Board`` opened during the test works
on the test's boards. The fixture drives the boards through ``talvo-sim``, the simulated board's command
(Debian package ``talvo24-simboard``), which must be on ``PATH``.
"""

from __future__ import annotations

import dataclasses
import os
import shutil
import subprocess
from pathlib import Path
from types import TracebackType
from typing import Iterator, Mapping, overload

import pytest

__all__ = ["SimBoard", "SimDevice", "Playback", "simboard"]

TALVO24_PRODUCT_ID = 0x8032


@dataclasses.dataclass(frozen=True, order=True)
class SimDevice:
    """One simulated device: its index (0-31), product ID and name."""

    index: int
    product_id: int
    name: str


class Playback:
    """A recording being played on a simulated board by ``talvo-sim play`` (see :meth:`SimBoard.play`).

    A context manager: leaving the ``with`` block waits for the end of the recording.
    """

    def __init__(self, process: subprocess.Popen[str], recording: str) -> None:
        self._process = process
        self._recording = recording
        self._error: str | None = None

    @property
    def running(self) -> bool:
        """True until the recording has been played to its end (or stopped)."""
        return self._process.poll() is None

    def wait(self, timeout: float | None = None) -> None:
        """Waits until the whole recording has been played.

        Raises ``subprocess.TimeoutExpired`` after ``timeout`` seconds, and ``RuntimeError`` when
        ``talvo-sim`` refused the recording (the message says why).
        """
        self._process.wait(timeout)
        self._collect()
        if self._process.returncode != 0:
            raise RuntimeError(f"talvo-sim play {self._recording}: {self._error}")

    def stop(self) -> None:
        """Stops the playback where it is; the lines keep the levels it had set."""
        if self._process.poll() is None:
            self._process.terminate()
        self._collect()

    def _collect(self) -> None:
        if self._error is None:
            _, error = self._process.communicate()
            self._error = _message(error)

    def __enter__(self) -> Playback:
        return self

    def __exit__(
        self,
        kind: type[BaseException] | None,
        value: BaseException | None,
        traceback: TracebackType | None,
    ) -> None:
        if kind is None:
            self.wait()
        else:
            self.stop()


def _message(stderr: str) -> str:
    """talvo-sim's first line of complaint, without its name."""
    lines = [line for line in stderr.splitlines() if line.strip()]
    first = lines[0] if lines else "failed"
    return first.removeprefix("talvo-sim: ")


def _device_setting(devices: list[SimDevice]) -> str:
    return ";".join(f"{d.index}:0x{d.product_id:04x}:{d.name}" for d in devices)


class SimBoard:
    """The simulated boards of one test, in a runtime folder of the test's own.

    Drives what the outside world puts on the digital lines, reads what the lines and relays show,
    replays recordings and adds or removes boards. Methods that address one board take ``device``: its
    index; by default the lowest index present.
    """

    def __init__(self, runtime_dir: Path, talvo_sim: str, monkeypatch: pytest.MonkeyPatch) -> None:
        self._runtime_dir = runtime_dir
        self._talvo_sim = talvo_sim
        self._monkeypatch = monkeypatch
        self._devices = [SimDevice(0, TALVO24_PRODUCT_ID, "TALVO-24")]
        self._playbacks: list[Playback] = []
        monkeypatch.setenv("XDG_RUNTIME_DIR", str(runtime_dir))
        self._publish()

    @property
    def runtime_dir(self) -> Path:
        """The test's runtime folder, which holds the boards' state file."""
        return self._runtime_dir

    @property
    def state_file(self) -> Path:
        """The file in which the simulated boards' state lives."""
        return self._runtime_dir / "talvo24-orvusb-sim.state"

    @property
    def devices(self) -> list[SimDevice]:
        """The devices present, by index."""
        return list(self._devices)

    # Boards present

    def add_board(
        self, index: int, product_id: int = TALVO24_PRODUCT_ID, name: str = "TALVO-24"
    ) -> SimDevice:
        """Puts a device at ``index`` (0-31): a TALVO-24 unless ``product_id`` says otherwise.

        Programs see it at their next look at the devices, as when a board is plugged in.
        """
        if not 0 <= index <= 31:
            raise ValueError(f"a device index is 0 to 31, not {index}")
        if any(device.index == index for device in self._devices):
            raise ValueError(f"there is already a device at index {index}")
        if ";" in name or not name:
            raise ValueError(f"a device name is not empty and holds no ';': {name!r}")
        device = SimDevice(index, product_id, name)
        self._devices = sorted(self._devices + [device])
        self._publish()
        return device

    def remove_board(self, index: int) -> None:
        """Takes the device at ``index`` away, as when a board is unplugged."""
        if not any(device.index == index for device in self._devices):
            raise ValueError(f"there is no device at index {index}")
        self._devices = [device for device in self._devices if device.index != index]
        self._publish()

    def _publish(self) -> None:
        self._monkeypatch.setenv("ORVUSB_SIM_DEVICES", _device_setting(self._devices))

    # Lines

    def set(
        self,
        target: str | Mapping[str, int] | None = None,
        value: int | None = None,
        /,
        *,
        device: int | None = None,
        **lines: int,
    ) -> None:
        """Sets the levels the outside world puts on digital lines: ``set("A5", 0)``, ``set(B=0x5a)``,
        ``set({"A3": 1, "B0": 0})``.

        A line takes 0 or 1, port A or B 0 to 255. A line nothing drives reads 1; a line of a port that
        is an output reads what the port drives. The relays (port C) are switched by the program, not from
        outside: naming one raises ``ValueError``, as bad names and values do.
        """
        pairs: list[tuple[str, int]] = []
        if isinstance(target, str):
            if value is None:
                raise TypeError("set(target, value) needs the value")
            pairs.append((target, value))
        else:
            if value is not None:
                raise TypeError("set(mapping) takes no second value")
            if target is not None:
                pairs.extend(target.items())
        pairs.extend(lines.items())
        if not pairs:
            raise TypeError("set() needs at least one line or port")
        from talvo24 import _core  # the board library's reader of names and values

        arguments = []
        for name, level in pairs:
            if isinstance(level, bool):
                level = int(level)
            if not isinstance(name, str) or not isinstance(level, int):
                raise TypeError(f"set() takes a line or port name and an int, not {name!r}={level!r}")
            # Checked here, so that a bad value is said with its line's name, as Board.set says it.
            value = _core.parse_value(name, level)
            arguments += [name, str(value)]
        self._talvo_sim_run(device, "set", *arguments)

    @overload
    def get(self, target: str, *, device: int | None = None) -> int: ...

    @overload
    def get(self, target: None = None, *, device: int | None = None) -> dict[str, int]: ...

    def get(self, target: str | None = None, *, device: int | None = None) -> int | dict[str, int]:
        """The level of a line (0 or 1) or port (0-255) as the board reads it: what the outside world puts
        on an input, what an output drives, the state of a relay. Without ``target``, the three ports.
        """
        from talvo24 import _core  # the board library, loaded only when a test reads the board

        levels = _core.read_levels(self._index(device))
        value: int | dict[str, int] = _core.value_of(levels, target)
        return value

    def reset(self, *, device: int | None = None) -> None:
        """Puts the board back into its power-on state: inputs high, relays off, ports inputs."""
        self._talvo_sim_run(device, "reset")

    def show(self, *, device: int | None = None) -> str:
        """What ``talvo-sim show --once`` says about the board: directions, levels, relays, reads."""
        return self._talvo_sim_run(device, "show", "--once")

    def play(self, recording: str | os.PathLike[str], *, device: int | None = None) -> Playback:
        """Starts replaying a recording (VCD or CSV, as ``talvo24-io record`` and
        ``talvo24.Board.record`` write them) on the digital lines, at the recording's own pace, and
        returns at once: the test runs its program meanwhile. ``Playback.wait()`` waits for the end;
        a playback still running when the test ends is stopped.
        """
        path = os.fspath(recording)
        process = subprocess.Popen(
            [self._talvo_sim, *self._device_option(device), "play", path],
            stdout=subprocess.DEVNULL,
            stderr=subprocess.PIPE,
            text=True,
        )
        playback = Playback(process, path)
        self._playbacks.append(playback)
        return playback

    def _index(self, device: int | None) -> int:
        if device is not None:
            return device
        if not self._devices:
            raise ValueError("no simulated device is present")
        return self._devices[0].index

    def _device_option(self, device: int | None) -> list[str]:
        return ["--device", str(self._index(device))] if device is not None else []

    def _talvo_sim_run(self, device: int | None, *arguments: str) -> str:
        done = subprocess.run(
            [self._talvo_sim, *self._device_option(device), *arguments],
            capture_output=True,
            text=True,
            check=False,
        )
        if done.returncode == 2:
            raise ValueError(_message(done.stderr))
        if done.returncode != 0:
            raise RuntimeError(f"talvo-sim {' '.join(arguments)}: {_message(done.stderr)}")
        return done.stdout

    def _finish(self) -> None:
        for playback in self._playbacks:
            playback.stop()


def _find_talvo_sim() -> str:
    found = shutil.which("talvo-sim")
    if found is None:
        raise RuntimeError(
            "the simboard fixture needs talvo-sim, the simulated board's command (Debian package "
            "talvo24-simboard), on PATH"
        )
    return found


@pytest.fixture
def simboard(tmp_path: Path, monkeypatch: pytest.MonkeyPatch) -> Iterator[SimBoard]:
    """A simulated TALVO-24 at index 0 in a runtime folder of this test's own (see :class:`SimBoard`)."""
    runtime = tmp_path / "runtime"
    runtime.mkdir(mode=0o700)
    board = SimBoard(runtime, _find_talvo_sim(), monkeypatch)
    try:
        yield board
    finally:
        board._finish()
