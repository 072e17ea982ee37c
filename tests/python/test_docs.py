"""What help() shows of the module: words for every public name, the fields of its records included."""

from __future__ import annotations

import inspect
import pydoc

import pytest

import talvo24
import talvo24.testing


def public_names(owner: object) -> list[str]:
    return [name for name, _ in inspect.getmembers(owner) if not name.startswith("_")]


# Names of types and values, which help() cannot give words of their own (their words are in the module's).
UNDOCUMENTED = ("TALVO24_PRODUCT_ID", "Duration", "EdgeName")


@pytest.mark.parametrize("name", [name for name in talvo24.__all__ if name not in UNDOCUMENTED])
def test_every_public_name_says_what_it_is(name: str) -> None:
    thing = getattr(talvo24, name)
    assert inspect.getdoc(thing), f"talvo24.{name} has no words for help()"
    if inspect.isclass(thing) and not issubclass(thing, BaseException):
        for member in public_names(thing):
            attribute = inspect.getattr_static(thing, member)
            if callable(attribute) or isinstance(attribute, (property, staticmethod, classmethod)):
                if member in ("count", "index") and issubclass(thing, tuple):
                    continue  # the tuple's own
                assert inspect.getdoc(getattr(thing, member)), f"talvo24.{name}.{member} has no words"
    text = pydoc.render_doc(thing, renderer=pydoc.plaintext)
    assert "Alias for field number" not in text, f"help(talvo24.{name}) names a field by its number only"


@pytest.mark.parametrize("record, field, words", [
    (talvo24.Event, "value", "Its new level, 0 or 1."),
    (talvo24.RecordSummary, "missed", "the poll was late"),
])
def test_record_fields_are_described(record: type, field: str, words: str) -> None:
    assert words in pydoc.render_doc(record, renderer=pydoc.plaintext)


def test_the_fixture_and_its_board_say_what_they_are() -> None:
    assert inspect.getdoc(talvo24.testing)
    assert inspect.getdoc(talvo24.testing.SimBoard)
    for member in public_names(talvo24.testing.SimBoard):
        assert inspect.getdoc(getattr(talvo24.testing.SimBoard, member)), f"SimBoard.{member} has no words"


def public_callables() -> list[tuple[str, object]]:
    """Every public function and method of the package's own (not those a class has from str or tuple)."""
    found = []
    for name in talvo24.__all__:
        thing = getattr(talvo24, name)
        if inspect.isclass(thing) and issubclass(thing, (BaseException, Warning)):
            continue  # raised by the module, not called
        members = [(f"{name}.{member}", inspect.getattr_static(thing, member)) for member in public_names(thing)]
        for full, attribute in [(name, thing)] + (members if inspect.isclass(thing) else []):
            if callable(attribute) and str(getattr(attribute, "__module__", "")).startswith("talvo24"):
                found.append((full, attribute))
    return found


@pytest.mark.parametrize("name, thing", public_callables(), ids=[name for name, _ in public_callables()])
def test_every_public_call_shows_its_real_signature(name: str, thing: object) -> None:
    signature = inspect.signature(thing)  # type: ignore[arg-type]
    kinds = {parameter.kind for parameter in signature.parameters.values()}
    assert inspect.Parameter.VAR_POSITIONAL not in kinds, f"{name}{signature}"
    shown = pydoc.render_doc(thing, renderer=pydoc.plaintext)
    assert "ForwardRef" not in shown and "arg0" not in shown, shown
