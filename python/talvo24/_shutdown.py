"""The end of the program: every pulse still running is ended and its lines put back when the interpreter
exits (and, once asked with restore_on_sigterm(), on SIGTERM), and the callback threads stop."""

from __future__ import annotations

import concurrent.futures.thread  # noqa: F401 (its exit hook must be registered before ours, see below)
import contextlib
import os
import signal
import threading
from typing import Callable, Iterator

from . import _core

__all__ = ["restore_on_sigterm"]

# How long the end of the program waits for a pulse to put its lines back: a few writes, normally.
_RESTORE_TIMEOUT = 5.0

_lock = threading.Lock()
_pulses: dict[int, tuple[_core.Cancel, threading.Event]] = {}
_stoppers: list[Callable[[], None]] = []


@contextlib.contextmanager
def running_pulse(cancel: _core.Cancel) -> Iterator[None]:
    """Registers a pulse under way, so that the end of the program can end it."""
    done = threading.Event()
    with _lock:
        _pulses[id(done)] = (cancel, done)
    try:
        yield
    finally:
        with _lock:
            del _pulses[id(done)]
        done.set()


def end_pulses() -> None:
    """Ends every pulse under way and waits until each has put its lines back."""
    with _lock:
        running = list(_pulses.values())
    for cancel, _ in running:
        cancel.request()
    for _, done in running:
        done.wait(_RESTORE_TIMEOUT)


def at_exit(stop: Callable[[], None]) -> None:
    """Runs `stop` (a callback thread's end) when the interpreter exits, before threads are joined."""
    with _lock:
        _stoppers.append(stop)


def _exit() -> None:
    end_pulses()
    with _lock:
        stoppers = list(_stoppers)
    for stop in stoppers:
        stop()


# threading's own exit hooks run when the main thread is done, before the interpreter joins the threads
# that are not daemons and before the atexit functions: a pulse on a worker of a thread pool (which
# concurrent.futures joins from its hook) is ended there, not after its whole duration. Hooks run last
# registered first, so that concurrent.futures' is imported above.
_register: Callable[[Callable[[], None]], None] = getattr(threading, "_register_atexit")
_register(_exit)


def restore_on_sigterm() -> None:
    """Makes SIGTERM end every pulse under way, with its lines put back, before the program ends as
    SIGTERM ends it (status 143 in a shell). Without this call, SIGTERM ends the program at once and a
    pulse's lines keep the pulse's levels: the module takes no signal unless asked. Call it from the main
    thread; it replaces any SIGTERM handler the program had.
    """

    def ended(number: int, frame: object) -> None:
        end_pulses()
        signal.signal(signal.SIGTERM, signal.SIG_DFL)
        os.kill(os.getpid(), signal.SIGTERM)

    signal.signal(signal.SIGTERM, ended)
