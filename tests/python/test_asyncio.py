"""The asyncio forms: the event loop runs on while the module waits, and cancelling a task ends its
wait."""

from __future__ import annotations

import asyncio
import subprocess
import sys
import threading
import time

import pytest

import talvo24
from talvo24.testing import SimBoard


def wait_threads() -> list[threading.Thread]:
    return [thread for thread in threading.enumerate() if thread.name == "talvo24 wait"]


@pytest.mark.asyncio
async def test_wait_async_lets_the_loop_run(simboard: SimBoard) -> None:
    with talvo24.Board() as board:
        ticks = 0

        async def drive() -> None:
            nonlocal ticks
            for _ in range(5):
                await asyncio.sleep(0.01)
                ticks += 1
            await asyncio.to_thread(simboard.set, "B2", 0)

        event, _ = await asyncio.gather(board.wait_async("B2", 0, timeout=10), drive())
        assert (event.line, event.value, ticks) == ("B2", 0, 5)
        with pytest.raises(TimeoutError):
            await board.wait_async("B2", edge="rising", timeout=0.05)


@pytest.mark.asyncio
async def test_cancelling_a_task_ends_its_wait(simboard: SimBoard) -> None:
    with talvo24.Board() as board:
        task = asyncio.create_task(board.wait_async("B2", 0))
        await asyncio.sleep(0.05)
        assert wait_threads()
        task.cancel()
        with pytest.raises(asyncio.CancelledError):
            await task
        deadline = time.monotonic() + 10
        while wait_threads() and time.monotonic() < deadline:
            await asyncio.sleep(0.01)
        assert not wait_threads()


@pytest.mark.asyncio
async def test_events_as_an_async_iterator(simboard: SimBoard) -> None:
    with talvo24.Board() as board:
        async with board.events("B", edge="falling", count=2, timeout=10) as events:
            await asyncio.to_thread(simboard.set, "B6", 0)
            await asyncio.to_thread(simboard.set, "B1", 0)
            got = [(event.line, event.value) async for event in events]
        assert got == [("B6", 0), ("B1", 0)]
        assert [event async for event in board.events("A", timeout=0.05)] == []


@pytest.mark.asyncio
async def test_cancelling_a_pulse_task_puts_its_lines_back(simboard: SimBoard) -> None:
    with talvo24.Board() as board:
        task = asyncio.create_task(board.pulse_async(600, C6=1))
        while simboard.get("C6") == 0:
            await asyncio.sleep(0.01)
        task.cancel()
        with pytest.raises(asyncio.CancelledError):
            await task
        assert board.get("C6") == 0


# A program whose asyncio.run() ends while a wait and a pulse are still pending in their tasks.
PENDING = """
import asyncio, talvo24

async def main():
    board = talvo24.Board()
    asyncio.create_task(board.wait_async("B2", 0))
    asyncio.create_task(board.pulse_async(600, C6=1))
    await board.wait_async("C6", 1, timeout=5)

asyncio.run(main())
print("done", flush=True)
"""


def test_tasks_pending_when_the_loop_ends_leave_no_word(simboard: SimBoard) -> None:
    done = subprocess.run([sys.executable, "-c", PENDING], capture_output=True, text=True, timeout=60)
    assert (done.returncode, done.stdout, done.stderr) == (0, "done\n", "")
    assert simboard.get("C6") == 0
