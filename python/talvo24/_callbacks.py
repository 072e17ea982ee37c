"""Callbacks on changes, as gpiozero's when_pressed: Board.on() runs a function for each change of its lines
on one thread per board that the module owns, fed by the library's watchers."""

from __future__ import annotations

import os
import selectors
import sys
import threading
import weakref
from types import TracebackType
from typing import Callable

from . import _core, _shutdown
from ._errors import ClosedError
from ._records import Event

__all__ = ["Listener"]

_dispatchers: weakref.WeakSet[Dispatcher] = weakref.WeakSet()


def _report(thread: threading.Thread) -> None:
    """Hands the exception being handled to threading.excepthook, as an exception that ends a thread is:
    printed by default, and a program may take it over."""
    kind, value, traceback = sys.exc_info()
    threading.excepthook(threading.ExceptHookArgs((kind, value, traceback, thread)))


class Listener:
    """What :meth:`Board.on` returns: a callback that runs for each change of its lines until it is
    cancelled. A context manager that cancels it."""

    def __init__(self, dispatcher: Dispatcher, watcher: _core.Watcher, callback: Callable[[Event], object]) -> None:
        self._dispatcher = dispatcher
        self._watcher = watcher
        self._callback = callback
        self._cancelled = False

    @property
    def cancelled(self) -> bool:
        """True once cancelled (also by closing the board) or ended because the board went away."""
        return self._cancelled

    def cancel(self) -> None:
        """Stops the callback, from any thread, the callback itself included: no call starts after this
        returns, except one already running. Idempotent."""
        self._cancelled = True
        self._watcher.close()
        self._dispatcher.remove(self)

    close = cancel

    def __enter__(self) -> Listener:
        return self

    def __exit__(
        self,
        kind: type[BaseException] | None,
        value: BaseException | None,
        traceback: TracebackType | None,
    ) -> None:
        self.cancel()


class Dispatcher:
    """The thread that runs a board's callbacks, one at a time, in the order of the changes of each watcher.
    It waits on the watchers' descriptors and on a pipe that wakes it when a listener comes or goes."""

    def __init__(self) -> None:
        self._lock = threading.Lock()
        self._listeners: set[Listener] = set()
        self._stopping = False
        self._wake_read, self._wake_write = os.pipe2(os.O_CLOEXEC | os.O_NONBLOCK)
        self._thread = threading.Thread(target=self._run, name="talvo24 callbacks", daemon=True)
        self._thread.start()
        _dispatchers.add(self)

    def add(self, listener: Listener) -> None:
        with self._lock:
            if self._stopping:
                raise ClosedError("I/O operation on a closed board")
            self._listeners.add(listener)
        self._wake()

    def remove(self, listener: Listener) -> None:
        with self._lock:
            self._listeners.discard(listener)
        self._wake()

    def stop(self) -> None:
        """Cancels every listener and ends the thread (at once when called from a callback)."""
        with self._lock:
            self._stopping = True
            listeners = list(self._listeners)
        for listener in listeners:
            listener.cancel()
        self._wake()
        if threading.current_thread() is not self._thread:
            self._thread.join()

    def _wake(self) -> None:
        try:
            os.write(self._wake_write, b"\0")
        except (BlockingIOError, OSError):
            pass  # full already (it will wake), or closed once the thread ended

    def _run(self) -> None:
        selector = selectors.DefaultSelector()
        selector.register(self._wake_read, selectors.EVENT_READ)
        watched: dict[Listener, int] = {}
        try:
            while True:
                with self._lock:
                    if self._stopping:
                        return
                    wanted = set(self._listeners)
                for listener in list(watched):
                    if listener not in wanted:
                        selector.unregister(watched.pop(listener))
                for listener in wanted - watched.keys():
                    watched[listener] = listener._watcher.fd
                    selector.register(watched[listener], selectors.EVENT_READ, listener)
                for key, _ in selector.select():
                    if key.data is None:
                        while True:
                            try:
                                os.read(self._wake_read, 4096)
                            except BlockingIOError:
                                break
                        continue
                    self._dispatch(key.data)
        finally:
            selector.close()

    def __del__(self) -> None:
        # Closed only with the dispatcher: a listener cancelled late may still write to it.
        os.close(self._wake_read)
        os.close(self._wake_write)

    def _dispatch(self, listener: Listener) -> None:
        try:
            events = listener._watcher.read_events()
        except Exception:
            # The board gone: this listener ends, and says why as a callback's failure would.
            listener.cancel()
            _report(self._thread)
            return
        if not events and listener._watcher.ended:
            listener.cancel()
            return
        for event in events:
            if listener._cancelled:
                return
            try:
                listener._callback(Event(*event))
            except BaseException:
                _report(self._thread)


def _stop_all() -> None:
    for dispatcher in list(_dispatchers):
        dispatcher.stop()


_shutdown.at_exit(_stop_all)
