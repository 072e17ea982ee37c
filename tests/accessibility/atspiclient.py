#!/usr/bin/python3
"""A screen reader's view of one of our programs, through the AT-SPI bus.

Run inside its own D-Bus session (dbus-run-session). It listens on the accessibility bus first, then starts
the program (with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 in the environment), walks the program's accessible
tree, checks names, roles, states and actions, and performs actions the way an assistive technology does.
Every wait is for an AT-SPI event: a condition is looked at again only when an event arrives, and a wait
that sees no fitting event within its limit fails.

    atspiclient.py settings|iodemo [--sim TALVO_SIM] [--tree FILE] -- PROGRAM [ARGS...]
"""

import argparse
import subprocess
import sys

import pyatspi
from gi.repository import GLib

# Generous: a loaded two-core machine can take many seconds to start a program or to answer.
WAIT_SECONDS = 90

EVENTS = [
    "object:state-changed",
    "object:children-changed",
    "object:property-change",
    "window:activate",
    "window:deactivate",
]


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


# ---- reading the tree ----

def states(acc):
    # Read afresh from the program: a cached state set would miss changes that send no event.
    acc.clear_cache()
    return {pyatspi.stateToString(s) for s in acc.getState().getStates()}


def role(acc):
    return acc.getRoleName()


def children(acc):
    return [c for c in acc if c is not None]


def walk(acc):
    yield acc
    for child in children(acc):
        yield from walk(child)


def find_all(root, name=None, role_name=None):
    return [a for a in walk(root)
            if (name is None or a.name == name) and (role_name is None or role(a) == role_name)]


def find(root, name, role_name=None):
    found = find_all(root, name, role_name)
    check(len(found) >= 1, f"no {role_name or 'object'} named {name!r}")
    return found[0]


def window(app, name):
    """The top-level window of that name while it shows, else None."""
    for w in children(app):
        if w.name == name and "showing" in states(w):
            return w
    return None


def action_names(acc):
    """Qt's names ("press", "showMenu", "toggle") as it shows them: "Press", "ShowMenu", "Toggle"."""
    action = acc.queryAction()
    return [action.getName(i).lower() for i in range(action.nActions)]


def do_action(acc, name):
    names = action_names(acc)
    check(name.lower() in names, f"{acc.name!r} has no action {name!r} (it has {names})")
    acc.queryAction().doAction(names.index(name.lower()))


def value(acc):
    return acc.queryValue().currentValue


def dump(acc, out, depth=0):
    description = f" ({acc.description})" if acc.description else ""
    shown = sorted(states(acc) & {"checked", "expanded", "showing", "focused"})
    out.write(f"{'  ' * depth}[{role(acc)}] {acc.name!r}{description} {' '.join(shown)}\n")
    for child in children(acc):
        dump(child, out, depth + 1)


# ---- waiting on events ----

class Session:
    """Runs a scenario (a generator) on the GLib main loop. The scenario yields conditions: functions of
    the event that arrived (None when first looked at) returning a result or None. The scenario resumes
    with the result once a condition holds."""

    def __init__(self, command, scenario):
        self.command = command
        self.scenario = scenario
        self.process = None
        self.condition = None
        self.what = None
        self.timer = None
        self.failure = None

    def run(self):
        for kind in EVENTS:
            pyatspi.Registry.registerEventListener(self.on_event, kind)
        # The program starts only once everything listens, so that it learns of the listeners at start.
        GLib.idle_add(self.start)
        pyatspi.Registry.start()
        if self.process:
            self.process.terminate()
            try:
                self.process.wait(timeout=WAIT_SECONDS)
            except subprocess.TimeoutExpired:
                self.process.kill()
        return self.failure

    def start(self):
        self.process = subprocess.Popen(self.command)
        self.advance(self.process)
        return False

    def advance(self, value):
        try:
            while True:
                self.what, self.condition = self.scenario.send(value)
                value = self.condition(None)
                if value is None:
                    break
        except StopIteration:
            self.stop()
            return
        except Exception as error:  # a failed check, or the program's answers going wrong
            self.fail(f"{type(error).__name__}: {error}")
            return
        if self.timer:
            GLib.source_remove(self.timer)
        self.timer = GLib.timeout_add_seconds(WAIT_SECONDS, self.timed_out)

    def on_event(self, event):
        if not self.condition:
            return
        try:
            result = self.condition(event)
        except Exception as error:
            self.fail(f"{type(error).__name__} while waiting for {self.what}: {error}")
            return
        if result is not None:
            self.condition = None
            self.advance(result)

    def timed_out(self):
        self.timer = None
        self.fail(f"no event brought {self.what} within {WAIT_SECONDS} s")
        return False

    def fail(self, message):
        self.failure = message
        self.stop()

    def stop(self):
        self.condition = None
        if self.timer:
            GLib.source_remove(self.timer)
            self.timer = None
        pyatspi.Registry.stop()


def our_app(pid):
    """A condition: the program's application object once it has joined the bus."""
    def condition(_event):
        for app in children(pyatspi.Registry.getDesktop(0)):
            try:
                if app.get_process_id() == pid:
                    return app
            except Exception:
                continue
        return None
    return condition


def showing(app, name):
    def condition(_event):
        return window(app, name)
    return condition


def state_event(source, state, on):
    """A condition: an object:state-changed:<state> event from `source` to `on`."""
    def condition(event):
        if (event is not None and event.type == f"object:state-changed:{state}"
                and event.detail1 == int(on) and event.source == source):
            return event
        return None
    return condition


def state_event_named(name, role_name, state, on):
    def condition(event):
        if (event is not None and event.type == f"object:state-changed:{state}"
                and event.detail1 == int(on) and event.source.name == name
                and role(event.source) == role_name):
            return event.source
        return None
    return condition


# ---- the scenarios ----

HIGHLIGHTS = ["TTL/LVTTL Configuration", "USB Connector", "LED Light", "Digital I/O Connector",
              "USB Connector", "Relay Connector"]


def settings(args):
    process = yield "the program", lambda _event: None
    app = yield "Settings on the accessibility bus", our_app(process.pid)
    # The help window opens by itself shortly after the start.
    help_window = yield "the help window", showing(app, "Instructions for Settings utility")
    find(help_window, "How to use this program", "text")
    find(help_window, "Start", "push button")
    main = yield "the main window", showing(app, "Setup")

    # Bringing a ring to the front reorders the board's children: the names count, not their order.
    rings = {r.name: r for r in find_all(main, role_name="push button")}
    names = sorted(r.name for r in find_all(main, role_name="push button"))
    check(names == sorted(HIGHLIGHTS), f"highlights {names}")
    ttl = rings["TTL/LVTTL Configuration"]
    check(ttl.description.startswith("Yellow circle: configuring jumpers and switches. "),
          f"TTL description {ttl.description!r}")
    check("custom voltage" in ttl.description, "the TTL popup's text is not in its description")
    check(action_names(ttl) == ["press", "showmenu"], f"TTL actions {action_names(ttl)}")
    check({"expandable", "collapsed"} <= states(ttl), f"TTL states {states(ttl)}")
    check(not {"expanded", "checked"} & states(ttl), f"TTL open at the start: {states(ttl)}")

    # The ring's press action opens its popup pinned.
    do_action(ttl, "press")
    yield "TTL checked", state_event(ttl, "checked", True)
    check({"expanded", "checked"} <= states(ttl), f"TTL states after press {states(ttl)}")
    popup = yield "the TTL popup", showing(app, "TTL/LVTTL Configuration")
    jumper = find(popup, "VIO jumper", "slider")
    check(value(jumper) == 1 and jumper.description == "left",
          f"jumper {value(jumper)} {jumper.description!r}")
    radios = find_all(popup, role_name="radio button")
    check([r.name for r in radios] == ["TTL", "LVTTL", "Custom"], f"radio buttons {[r.name for r in radios]}")
    check("checked" in states(radios[0]), "TTL radio button not checked")
    find(popup, "Explanation", "text")
    for name in ("Previous", "Next", "Done"):
        find(popup, name, "push button")

    # The jumper turns as a click turns it, and the page moves the radio buttons with it.
    do_action(jumper, "press")
    yield "LVTTL checked", state_event(radios[1], "checked", True)
    check(value(jumper) == 2 and jumper.description == "right",
          f"jumper after press {value(jumper)} {jumper.description!r}")

    do_action(find(popup, "Done", "push button"), "press")
    yield "TTL unchecked", state_event(ttl, "checked", False)
    check(not {"expanded", "checked"} & states(ttl), f"TTL states after Done {states(ttl)}")

    # Showing (as the pointer resting on it) opens a popup without pinning it.
    led = rings["LED Light"]
    do_action(led, "showMenu")
    yield "the LED popup active", state_event_named("LED Light", "filler", "active", True)
    check("expanded" in states(led) and "checked" not in states(led), f"LED states {states(led)}")

    if args.tree:
        with open(args.tree, "w") as out:
            dump(app, out)


def iodemo(args):
    process = yield "the program", lambda _event: None
    app = yield "IoDemo on the accessibility bus", our_app(process.pid)
    dialog = yield "the device selection", showing(app, "Device Selection")
    devices = find(dialog, "Devices", "list")
    check(len(children(devices)) == 8, f"{len(children(devices))} devices listed")
    find(dialog, "Redetect", "push button")
    find(dialog, "Status", "text")
    do_action(find(dialog, "Go", "push button"), "press")

    main = yield "the I/O panel", showing(app, "TALVO-24 Sample")
    bits = find_all(main, role_name="check box")
    names = [b.name for b in bits]
    expected = ([f"Port A bit {n}" for n in range(8)] + [f"Port B bit {n}" for n in range(8)]
                + [f"Relay {n}" for n in range(8)])
    check(names[:24] == expected, f"bits {names[:24]}")
    for name in ("Port A output", "Port B output", "Tristate DIO"):
        check(name in names, f"no {name!r}")
    relay0 = bits[16]
    check(action_names(relay0)[0] == "toggle", f"relay 0 actions {action_names(relay0)}")
    # The relays start closed: the bit reads 1 once the first poll has shown it.
    yield "relay 0 reading 1", lambda _event: relay0 if "checked" in states(relay0) else None

    do_action(relay0, "toggle")
    yield "relay 0 unchecked", state_event(relay0, "checked", False)
    shown = subprocess.run([args.sim, "show", "--once"], capture_output=True, text=True, check=True).stdout
    relays = [line.split()[-1] for line in shown.splitlines() if line.startswith("Relays")]
    check(relays == ["0xfe"], f"the board's relays: {relays}")

    if args.tree:
        with open(args.tree, "w") as out:
            dump(app, out)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario", choices=["settings", "iodemo"])
    parser.add_argument("--sim")
    parser.add_argument("--tree")
    parser.add_argument("command", nargs="+")
    args = parser.parse_args()
    scenario = {"settings": settings, "iodemo": iodemo}[args.scenario](args)
    next(scenario)
    failure = Session(args.command, scenario).run()
    if failure:
        print(f"atspiclient {args.scenario}: FAIL: {failure}", file=sys.stderr)
        return 1
    print(f"atspiclient {args.scenario}: all checks passed", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
