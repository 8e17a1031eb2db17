"""What a screen reader reads of a program: its accessible tree and the events it sends, over
the real AT-SPI stack (run under with-atspi.sh), with real key events typed by xdotool."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402

import pyatspi  # noqa: E402

# The events a reader speaks from: focus moving, selection, an entry becoming current, a new
# line or announcement.
EVENT_KINDS = (
    "object:state-changed:focused",
    "object:state-changed:selected",
    "object:selection-changed",
    "object:active-descendant-changed",
    "object:text-changed:insert",
    "object:announcement",
    "window:activate",
)

failures = []


def fail(text):
    print("FAIL: " + text, file=sys.stderr)
    failures.append(text)


def finish(name):
    if failures:
        print(f"{len(failures)} failure(s)", file=sys.stderr)
        sys.exit(1)
    print(f"{name}: passed")
    sys.exit(0)


def pump(seconds=0.0):
    """Lets the events that have arrived (and, for a while, those that come) be handled."""
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while True:
        while context.pending():
            context.iteration(False)
        if time.monotonic() >= end:
            return
        time.sleep(0.01)


def wait_until(seconds, condition):
    """Pumps events until the condition holds; its last value (falsy when it never held)."""
    end = time.monotonic() + seconds
    while True:
        pump()
        value = condition()
        if value or time.monotonic() >= end:
            return value
        time.sleep(0.05)


class Event:
    def __init__(self, event):
        self.kind = event.type
        self.detail1 = event.detail1
        source = event.source
        self.role = safe(lambda: source.getRoleName(), "")
        self.name = safe(lambda: source.name, "")
        self.description = safe(lambda: source.description, "")
        self.showing = safe(lambda: source.getState().contains(pyatspi.STATE_SHOWING), False)
        any_data = event.any_data
        self.data_name = safe(lambda: any_data.name, None) if any_data is not None else None
        self.data_text = any_data if isinstance(any_data, str) else None

    def __repr__(self):
        return (f"{self.kind}({self.detail1}) {self.role} '{self.name}'"
                f"{' hidden' if not self.showing else ''}"
                + (f" -> '{self.data_name}'" if self.data_name else "")
                + (f" text '{self.data_text}'" if self.data_text else ""))


def safe(read, default):
    try:
        return read()
    except Exception:  # the object went meanwhile
        return default


class Events:
    """Every event of the kinds above from the program, in the order they came."""

    def __init__(self, application_name="Quibex"):
        self.application_name = application_name
        self.seen = []
        for kind in EVENT_KINDS:
            pyatspi.Registry.registerEventListener(self._on_event, kind)

    def _on_event(self, event):
        app = safe(lambda: event.source.getApplication(), None)
        if app is None or safe(lambda: app.name, "") != self.application_name:
            return
        self.seen.append(Event(event))

    def clear(self):
        pump()
        self.seen = []

    def after(self, seconds=1.0):
        """The events that came within the time after whatever was just done."""
        pump(seconds)
        return list(self.seen)


def application(name="Quibex", seconds=30):
    desktop = pyatspi.Registry.getDesktop(0)

    def found():
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and safe(lambda: app.name, "") == name:
                return app
        return None

    return wait_until(seconds, found)


def started_application(case="", name="Quibex", seconds=30):
    """The program on the registry, or None with a failure said (under the case's name)."""
    app = application(name, seconds)
    if app is None:
        fail(f"{case + ': ' if case else ''}the program never showed up on the accessibility bus")
    return app


def descendants(root):
    stack = [root]
    while stack:
        node = stack.pop()
        if node is None:
            continue
        yield node
        count = safe(lambda: node.childCount, 0)
        for i in reversed(range(count)):
            stack.append(safe(lambda: node.getChildAtIndex(i), None))


def find(root, role=None, name=None, showing=None):
    """Every object under root with the role (name as pyatspi spells it) and name given."""
    result = []
    for node in descendants(root):
        if role is not None and safe(lambda: node.getRoleName(), None) != role:
            continue
        if name is not None and safe(lambda: node.name, None) != name:
            continue
        if showing is not None and safe(
                lambda: node.getState().contains(pyatspi.STATE_SHOWING), False) != showing:
            continue
        result.append(node)
    return result


def labelled_by(node):
    """The names of the objects a label-for relation ties to this one."""
    names = []
    for relation in safe(lambda: node.getRelationSet(), []):
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            for i in range(relation.getNTargets()):
                names.append(safe(lambda: relation.getTarget(i).name, ""))
    return names


def dump(root, depth=0, out=sys.stderr):
    """The tree as a reader sees it, for a failure's message."""
    for node in descendants(root):
        print(f"{safe(lambda: node.getRoleName(), '?')} '{safe(lambda: node.name, '')}'"
              f" desc='{safe(lambda: node.description, '')}'", file=out)


def keys(*names):
    """Real key events through the X server, to whatever window has the focus."""
    subprocess.run(["xdotool", "key", "--delay", "50", *names], check=True)


class Program:
    """A private copy of the program with a task file and settings of its own, started under
    the accessibility stack; gone at the end."""

    def __init__(self, binary, task_lines=(), settings="[Task]\nAskBeforeRun=N\nViewType=3\n"):
        self.work = tempfile.mkdtemp()
        install = os.path.join(self.work, "install")
        config = os.path.join(self.work, "config", "Quibex")
        runtime = os.path.join(self.work, "runtime")
        os.makedirs(install)
        os.makedirs(config)
        os.makedirs(runtime, mode=0o700)
        shutil.copy(binary, os.path.join(install, "quibex"))
        with open(os.path.join(install, "quibex.task"), "wb") as f:
            for line in task_lines:
                f.write(line.encode("utf-8") + b"\r\n")
        with open(os.path.join(config, "Quibex.ini"), "w") as f:
            f.write(settings)
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(self.work, "config"),
                   XDG_RUNTIME_DIR=runtime)
        self.stderr = open(os.path.join(self.work, "err"), "wb")
        self.process = subprocess.Popen([os.path.join(install, "quibex")], env=env,
                                        stderr=self.stderr)

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.stderr.close()
        shutil.rmtree(self.work, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()


def task_file(*entries):
    """Task-file lines: the header, then one group of lines per entry (name, schedule, run day,
    run time, type, detail, last run, status)."""
    lines = ["Quibex (Version 1.0)", str(len(entries))]
    for entry in entries:
        lines.extend(entry)
    return lines
