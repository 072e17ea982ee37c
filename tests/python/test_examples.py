"""Every Python example the user reads (README.md's python blocks, the ``::`` blocks of the package's
docstrings) runs as shown on a fresh simulated board."""

from __future__ import annotations

import inspect
import re
import subprocess
import sys
import textwrap
from pathlib import Path

import pytest

import talvo24
import talvo24.testing
from talvo24.testing import SimBoard

README = Path(__file__).resolve().parents[2] / "README.md"


def readme_examples() -> list[tuple[str, str]]:
    blocks = re.findall(r"^```python\n(.*?)^```", README.read_text(), re.S | re.M)
    return [(f"README.md {number}", block) for number, block in enumerate(blocks, 1)]


def literal_blocks(text: str) -> list[str]:
    """The indented blocks that follow a line ending in "::", as reStructuredText has them."""
    blocks, lines = [], text.splitlines()
    for number, line in enumerate(lines):
        if not line.rstrip().endswith("::"):
            continue
        block = []
        for following in lines[number + 1 :]:
            if following.strip() and not following.startswith(" "):
                break
            block.append(following)
        blocks.append(textwrap.dedent("\n".join(block)).strip() + "\n")
    return blocks


def docstring_examples() -> list[tuple[str, str]]:
    owners: list[tuple[str, object]] = [("talvo24", talvo24), ("talvo24.testing", talvo24.testing)]
    for module in (talvo24, talvo24.testing):
        for name in getattr(module, "__all__", []):
            thing = getattr(module, name)
            owners.append((f"{module.__name__}.{name}", thing))
            if inspect.isclass(thing):
                owners += [(f"{module.__name__}.{name}.{member}", getattr(thing, member)) for member in vars(thing)]
    found = []
    for name, owner in owners:
        for number, block in enumerate(literal_blocks(inspect.getdoc(owner) or ""), 1):
            found.append((f"{name} {number}", block))
    return found


EXAMPLES = readme_examples() + docstring_examples()


def test_the_examples_are_found() -> None:
    names = [name for name, _ in EXAMPLES]
    assert "README.md 1" in names and "talvo24 1" in names and "talvo24.Board.watch 1" in names


@pytest.mark.parametrize("name, code", EXAMPLES, ids=[name for name, _ in EXAMPLES])
def test_an_example_runs_as_shown(simboard: SimBoard, tmp_path: Path, name: str, code: str) -> None:
    program = tmp_path / "test_example.py"
    # A method's example speaks of the board it is called on.
    prelude = "import talvo24\nboard = talvo24.Board()\n" if name.startswith("talvo24.Board.") else ""
    program.write_text(prelude + code)
    # An example of a test runs as the user runs tests, with the fixture; any other as a program.
    command = ["-m", "pytest", "-q", "-p", "no:cacheprovider"] if "def test_" in code else []
    done = subprocess.run(
        [sys.executable, "-W", "error", *command, str(program)], capture_output=True, text=True, timeout=60
    )
    assert done.returncode == 0, f"{name}:\n{code}\n{done.stdout}{done.stderr}"
