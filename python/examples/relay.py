"""Relay C0 on while input B3 is low: a small program for the TALVO-24 board.

Run it as ``python3 relay.py`` beside a board (or the simulated one, driven by ``talvo-sim set B3 0``);
Ctrl+C ends it. test_relay.py beside it tests it on a simulated board with the talvo24.testing plugin.
"""

from __future__ import annotations

from typing import Iterable

import talvo24

#: A switch on B3 bounces for a few milliseconds; a level counts once it has held this long.
DEBOUNCE = 0.005


def watch_switch(board: talvo24.Board, count: int | None = None) -> talvo24.Watch:
    """The changes of B3, debounced, from now on (``count``: only so many)."""
    return board.watch("B3", debounce=DEBOUNCE, count=count)


def follow(board: talvo24.Board, changes: Iterable[talvo24.Event]) -> None:
    """Keeps relay C0 on while B3 reads 0 and off while it reads 1, as long as ``changes`` (a watch of B3
    made before this is called, so that no change in between is lost) goes on."""
    board.set(C0=1 - board.get("B3"))
    for change in changes:
        board.set(C0=1 - change.value)


def main() -> None:
    with talvo24.Board() as board, watch_switch(board) as changes:
        try:
            follow(board, changes)
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
