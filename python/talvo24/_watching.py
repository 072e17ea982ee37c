"""Watches: the library's 1 ms poll on its own thread, its events taken by an iterator, an asynchronous
iterator, or a selector waiting on the watch's descriptor."""

from __future__ import annotations

import asyncio
import collections
import select
import time
from types import TracebackType
from typing import TYPE_CHECKING, Iterable, overload

from . import _arguments, _core, _durations
from ._arguments import Edge, EdgeName
from ._blocking import interrupts_at_caller
from ._durations import Duration
from ._records import Event

if TYPE_CHECKING:
    from ._board import Board

__all__ = ["AsyncWatch", "Watch"]

_EventTuple = tuple[str, int, float, int, int, int, int]


def _wait_readable(fd: int, timeout: float | None) -> None:
    """Waits until `fd` polls readable or `timeout` seconds pass; a signal's handler (Ctrl+C) runs meanwhile."""
    poller = select.poll()
    poller.register(fd, select.POLLIN)
    poller.poll(None if timeout is None else max(0, int(timeout * 1000) + 1))


class _WatchBase:
    """What the two watches share: the library's watcher and the ends by count and timeout."""

    def __init__(
        self,
        board: Board,
        lines: str | Iterable[str] | None,
        edge: Edge | EdgeName,
        debounce: Duration,
        timeout: Duration | None,
        count: int | None,
        queue_size: int,
    ) -> None:
        self._closed = True  # until it is made, for __del__
        mask = _core.lines_of(_arguments.names(lines, "watch"))
        edge_name = _arguments.edge(edge)
        debounce_us = _durations.micro(debounce, "the debounce time", True)
        timeout_us = _durations.optional_micro(timeout, "the timeout")
        self._left = _arguments.count(count)
        size = _arguments.queue_size(queue_size)
        self._deadline = None if timeout_us is None else time.monotonic() + timeout_us / 1e6
        self._watcher = _core.Watcher(board._live(), mask, edge_name, debounce_us, size)
        self._levels = self._watcher.levels  # the library's follow the poll; these stay the first read's
        self._queued: collections.deque[Event] = collections.deque()  # taken, not yet handed out (asyncio)
        self._closed = False
        board._watches.add(self)

    @overload
    def levels(self, target: str) -> int: ...

    @overload
    def levels(self, target: None = None) -> dict[str, int]: ...

    def levels(self, target: str | None = None) -> int | dict[str, int]:
        """The levels when the watch began, as :meth:`Board.get` gives them."""
        if target is not None:
            _arguments.name(target, "levels", "target")
        value: int | dict[str, int] = _core.value_of(self._levels, target)
        return value

    @property
    def closed(self) -> bool:
        """True once the watch has ended: closed (also by its board), its count or timeout reached, or the
        board gone."""
        return self._closed

    def fileno(self) -> int:
        """A descriptor that polls readable while events wait to be taken, and once the watch has ended,
        for ``selectors`` and event loops: ``selector.register(watch, EVENT_READ)``. The watch owns it."""
        return self._watcher.fd

    def close(self) -> None:
        """Ends the poll, from any thread: an iteration under way on another thread ends. Idempotent."""
        self._closed = True
        watcher = getattr(self, "_watcher", None)
        if watcher is not None:
            watcher.close()

    def __del__(self) -> None:
        self.close()

    def _remaining(self) -> float | None:
        return None if self._deadline is None else self._deadline - time.monotonic()

    def _take(self, events: Iterable[_EventTuple]) -> list[Event]:
        """The events to hand out: those of the poll before the deadline and within the count; ends the
        watch when either is reached."""
        taken = []
        for event in events:
            if self._deadline is not None and event[2] > self._deadline:
                self.close()
                break
            taken.append(Event(*event))
            if self._left is not None:
                self._left -= 1
                if self._left == 0:
                    self.close()
                    break
        return taken

    def _read(self, most: int) -> list[_EventTuple]:
        try:
            return self._watcher.read_events(most)
        except BaseException:
            # The board gone: the watch ends with it.
            self.close()
            raise

    def _over(self) -> bool:
        """True when no event can come any more; closes the watch then."""
        remaining = self._remaining()
        if self._closed or self._watcher.ended or (remaining is not None and remaining <= 0):
            self.close()
            return True
        return False


class Watch(_WatchBase):
    """The iterator :meth:`Board.watch` returns; a context manager that closes it.

    Closing it (or its board), from any thread, ends an iteration under way with the events taken so
    far. Events queued when the timeout passes are still handed out, then the iteration ends.
    """

    def __iter__(self) -> Watch:
        return self

    @interrupts_at_caller
    def __next__(self) -> Event:
        while not self._closed:
            taken = self._take(self._read(1))
            if taken:
                return taken[0]
            if self._over():
                break
            try:
                _wait_readable(self._watcher.fd, self._remaining())
            except BaseException:
                self.close()  # Ctrl+C ends the watch with the iteration
                raise
        raise StopIteration

    def __enter__(self) -> Watch:
        return self

    def __exit__(
        self,
        kind: type[BaseException] | None,
        value: BaseException | None,
        traceback: TracebackType | None,
    ) -> None:
        self.close()


class AsyncWatch(_WatchBase):
    """The asynchronous iterator :meth:`Board.events` returns; an asynchronous context manager that closes
    it. The event loop waits on the watch's descriptor, without a thread of its own.
    """

    def __aiter__(self) -> AsyncWatch:
        return self

    async def __anext__(self) -> Event:
        while True:
            if self._queued:
                return self._queued.popleft()
            if self._closed:
                raise StopAsyncIteration
            self._queued.extend(self._take(self._read(0)))
            if self._queued:
                continue
            if self._over():
                raise StopAsyncIteration
            loop = asyncio.get_running_loop()
            ready: asyncio.Future[None] = loop.create_future()

            def wake() -> None:
                if not ready.done():
                    ready.set_result(None)

            fd = self._watcher.fd
            loop.add_reader(fd, wake)
            try:
                await asyncio.wait_for(ready, self._remaining())
            except TimeoutError:
                pass
            finally:
                loop.remove_reader(fd)

    async def aclose(self) -> None:
        """Ends the poll."""
        self.close()

    async def __aenter__(self) -> AsyncWatch:
        return self

    async def __aexit__(
        self,
        kind: type[BaseException] | None,
        value: BaseException | None,
        traceback: TracebackType | None,
    ) -> None:
        self.close()
