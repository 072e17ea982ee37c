"""Blocking library calls as Python expects them: Ctrl+C ends one on the main thread, an asyncio task awaits
one without holding up its loop, and a KeyboardInterrupt reaches the user from their own call."""

from __future__ import annotations

import asyncio
import contextlib
import functools
import threading
from typing import Awaitable, Callable, TypeVar, cast

from . import _core

_T = TypeVar("_T")
_F = TypeVar("_F", bound=Callable[..., object])


def _wait_out(done: threading.Event) -> None:
    """Waits for a call that was asked to end, whatever further Ctrl+C comes: it is putting lines back."""
    while True:
        try:
            done.wait()
            return
        except KeyboardInterrupt:
            continue


def run(call: Callable[[], _T], cancel: _core.Cancel) -> _T:
    """Runs a blocking library call so that Ctrl+C ends it: on the main thread the call runs on a helper
    thread while this one waits on an Event, which a signal interrupts; a KeyboardInterrupt cancels the call
    (which then puts back what it changed) and goes on up once it has ended. Other threads call directly:
    signals come only to the main thread.
    """
    if threading.current_thread() is not threading.main_thread():
        return call()
    outcome: list[_T] = []
    failure: list[BaseException] = []
    done = threading.Event()

    def work() -> None:
        try:
            outcome.append(call())
        except BaseException as error:  # handed to the caller's thread
            failure.append(error)
        finally:
            done.set()

    threading.Thread(target=work, name="talvo24 wait", daemon=True).start()
    try:
        done.wait()
    except BaseException:
        cancel.request()
        _wait_out(done)
        raise
    if failure:
        raise failure[0]
    return outcome[0]


async def in_thread(call: Callable[[], _T], cancel: _core.Cancel) -> _T:
    """Runs a blocking library call on a thread of its own and awaits it; cancelling the task cancels the
    call and awaits its end (a pulse's lines put back) before the CancelledError goes on. A thread each,
    not the loop's executor, whose few workers would hold later waits back.
    """
    loop = asyncio.get_running_loop()
    ended: asyncio.Future[_T] = loop.create_future()

    def settle(value: _T | None, error: BaseException | None) -> None:
        if error is not None:
            ended.set_exception(error)
        else:
            ended.set_result(cast(_T, value))

    def work() -> None:
        value: _T | None = None
        error: BaseException | None = None
        try:
            value = call()
        except BaseException as raised:
            error = raised
        try:
            loop.call_soon_threadsafe(settle, value, error)
        except RuntimeError:
            pass  # the loop closed meanwhile: no one awaits the call any more

    threading.Thread(target=work, name="talvo24 wait", daemon=True).start()
    try:
        return await asyncio.shield(ended)
    except asyncio.CancelledError:
        cancel.request()
        with contextlib.suppress(BaseException):
            await asyncio.shield(ended)
        raise


def interrupts_at_caller(function: _F) -> _F:
    """A public call whose Ctrl+C reaches the user as a KeyboardInterrupt raised by their own call, without
    the frames of the module and of threading that the interrupted wait went through."""

    @functools.wraps(function)
    def public(*arguments: object, **keywords: object) -> object:
        try:
            return function(*arguments, **keywords)
        except KeyboardInterrupt:
            pass
        raise KeyboardInterrupt from None

    return cast(_F, public)


