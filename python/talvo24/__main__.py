"""``python3 -m talvo24``: the devices present and the levels of the board a program would open."""

from __future__ import annotations

import sys

from . import Board, DeviceError, devices


def main() -> int:
    try:
        found = devices()
        for device in found:
            kind = "TALVO-24" if device.is_talvo24 else "other"
            print(f"device {device.index}: 0x{device.product_id:04x} {kind} {device.name}")
        with Board() as board:
            levels = board.get()
    except DeviceError as error:
        print(f"talvo24: {error}", file=sys.stderr)
        return 1
    ports = " ".join(f"{port}=0x{value:02x}" for port, value in levels.items())
    print(f"{board.name}: {ports}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
