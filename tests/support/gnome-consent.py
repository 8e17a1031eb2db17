#!/usr/bin/env python3
"""Answers GNOME's question whether a program may control the desktop, as a person would.

The question is xdg-desktop-portal-gnome's "Remote desktop" dialog; it is found through the
accessibility bus, which also tells its switch's state and when it has gone. It is answered with
a pointer of our own, from mutter's org.gnome.Mutter.RemoteDesktop interface: a click on the
"Allow remote interaction" switch, then on "Share" (accept) or a click on "Cancel" (refuse).
The dialog has no parent window, so mutter places it in the middle of the work area (with-gnome.sh
sets center-new-windows); its buttons' places inside it come from the accessibility bus.

Usage: gnome-consent.py accept|refuse|leave [--count N] [--wait SECONDS]
       gnome-consent.py stop-sharing [--wait SECONDS]
       gnome-consent.py indicator

accept, refuse, leave: waits for N questions in turn (1 unless --count), each at most SECONDS
(60 unless --wait), and prints "asked" when one shows, then "accepted" or "refused" once it has
gone after our answer; leave prints "left" and, when the question goes by itself, "gone".
stop-sharing presses the top bar's "Stop Screen Sharing" button, which ends every remote desktop
session, and prints "stopped". indicator prints "shown" or "hidden": whether that button shows.
Exits 0 when all went so, 1 otherwise (with the reason on stderr).
"""

import argparse
import sys
import time

import dbus
import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

PORTAL_APP = "xdg-desktop-portal-gnome"
DIALOG_TITLE = "Remote desktop"
BTN_LEFT = 0x110
MUTTER = "org.gnome.Mutter.RemoteDesktop"


class Failure(Exception):
    pass


def pump():
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(seconds, condition):
    """The condition's first true value within the bound, polled every tenth of a second."""
    end = time.monotonic() + seconds
    while True:
        pump()
        value = condition()
        if value:
            return value
        if time.monotonic() >= end:
            return None
        time.sleep(0.1)


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    try:
        count = node.get_child_count()
    except GLib.Error:
        return
    for i in range(count):
        try:
            child = node.get_child_at_index(i)
        except GLib.Error:
            continue
        yield from walk(child, depth + 1)


def application(name):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        try:
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() == name:
                app.clear_cache()
                return app
        except GLib.Error:
            continue
    return None


def states(node):
    try:
        return node.get_state_set()
    except GLib.Error:
        return Atspi.StateSet.new([])


class Dialog:
    """The question on screen, read afresh at every look."""

    def __init__(self, frame):
        self.frame = frame

    @staticmethod
    def find():
        app = application(PORTAL_APP)
        if app is None:
            return None
        for i in range(app.get_child_count()):
            try:
                frame = app.get_child_at_index(i)
                if (frame is not None and frame.get_name() == DIALOG_TITLE
                        and states(frame).contains(Atspi.StateType.SHOWING)):
                    return Dialog(frame)
            except GLib.Error:
                continue
        return None

    def gone(self):
        return Dialog.find() is None

    def part(self, role, name):
        for node in walk(self.frame):
            try:
                if node.get_role_name() == role and name in node.get_name():
                    return node
            except GLib.Error:
                continue
        raise Failure(f"the question has no {role} '{name}'")

    def switch_on(self):
        return states(self.part("check box", "Allow remote interaction")).contains(
            Atspi.StateType.CHECKED)

    def share_enabled(self):
        return states(self.part("push button", "Share")).contains(Atspi.StateType.SENSITIVE)

    def size(self):
        extents = self.frame.get_extents(Atspi.CoordType.WINDOW)
        return extents.width, extents.height

    def centre_of(self, role, name):
        """Where the part's middle is inside the dialog."""
        extents = self.part(role, name).get_extents(Atspi.CoordType.WINDOW)
        return extents.x + extents.width // 2, extents.y + extents.height // 2


class Screen:
    """The primary monitor's rectangle and the top bar's height, from mutter and the shell."""

    def __init__(self, bus):
        config = bus.get_object("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig")
        _, monitors, logical, _ = config.GetCurrentState(
            dbus_interface="org.gnome.Mutter.DisplayConfig")
        primary = next(m for m in logical if m[4])
        connector = primary[5][0][0]
        monitor = next(m for m in monitors if m[0][0] == connector)
        mode = next(m for m in monitor[1] if m[6].get("is-current", False))
        scale = float(primary[2])
        self.x, self.y = int(primary[0]), int(primary[1])
        self.width, self.height = int(mode[1] / scale), int(mode[2] / scale)
        self.top = self.panel_height()

    @staticmethod
    def panel_height():
        shell = application("gnome-shell")
        for node in walk(shell):
            try:
                if node.get_role_name() == "menu" and node.get_name() == "System":
                    extents = node.get_extents(Atspi.CoordType.SCREEN)
                    if extents.height > 0:
                        return extents.y + extents.height
            except GLib.Error:
                continue
        raise Failure("the top bar is not on the accessibility bus")

    def dialog_origin(self, size):
        width, height = size
        area_height = self.height - self.top
        return self.x + (self.width - width) // 2, self.y + self.top + (area_height - height) // 2


class Pointer:
    """A pointer (and keyboard) of our own through a remote desktop session of mutter."""

    def __init__(self, bus, screen):
        self.screen = screen
        manager = bus.get_object(MUTTER, "/org/gnome/Mutter/RemoteDesktop")
        path = manager.CreateSession(dbus_interface=MUTTER)
        self.session = dbus.Interface(bus.get_object(MUTTER, path), MUTTER + ".Session")
        self.session.Start()
        # A new session's pointer comes to the seat with its first event, and the windows take
        # theirs a moment later: spend the first on the bottom left corner (no hot corner
        # there). No key is sent, which would give the seat a keyboard and hide from the tests
        # what the program under test does on a seat without one.
        for _ in range(3):
            self.to_corner()
            time.sleep(0.2)

    def to_corner(self):
        self.session.NotifyPointerMotionRelative(-10.0 * self.screen.width,
                                                 10.0 * self.screen.height)

    def click(self, x, y):
        # Relative moves only (absolute ones need a screen cast stream): from the corner.
        self.to_corner()
        corner_x = self.screen.x
        corner_y = self.screen.y + self.screen.height - 1
        self.session.NotifyPointerMotionRelative(float(x - corner_x), float(y - corner_y))
        time.sleep(0.1)
        self.session.NotifyPointerButton(BTN_LEFT, True)
        self.session.NotifyPointerButton(BTN_LEFT, False)

    def stop(self):
        try:
            self.session.Stop()
        except dbus.DBusException:
            pass


def click_part(pointer, screen, dialog, role, name):
    origin_x, origin_y = screen.dialog_origin(dialog.size())
    x, y = dialog.centre_of(role, name)
    pointer.click(origin_x + x, origin_y + y)


def answer(dialog, how, pointer, screen, wait):
    if how == "refuse":
        for _ in range(3):
            click_part(pointer, screen, dialog, "push button", "Cancel")
            if wait_for(5, dialog.gone):
                return
        raise Failure("the question stayed after three clicks on Cancel")
    for _ in range(3):
        if not dialog.switch_on():
            click_part(pointer, screen, dialog, "check box", "Allow remote interaction")
        if wait_for(5, lambda: dialog.switch_on() and dialog.share_enabled()):
            break
    else:
        raise Failure("'Allow remote interaction' did not turn on after three clicks")
    for _ in range(3):
        click_part(pointer, screen, dialog, "push button", "Share")
        if wait_for(5, dialog.gone):
            return
    raise Failure("the question stayed after three clicks on Share")


def questions(args):
    bus = dbus.SessionBus()
    screen = None
    pointer = None
    try:
        for _ in range(args.count):
            dialog = wait_for(args.wait, Dialog.find)
            if dialog is None:
                raise Failure(f"no question came within {args.wait} s")
            print("asked", flush=True)
            if args.how == "leave":
                print("left", flush=True)
                # Gone by itself: the program that asked closed it.
                if not wait_for(args.wait + 300, dialog.gone):
                    raise Failure("the question stayed")
                print("gone", flush=True)
                continue
            if pointer is None:
                screen = Screen(bus)
                pointer = Pointer(bus, screen)
            answer(dialog, args.how, pointer, screen, args.wait)
            print("accepted" if args.how == "accept" else "refused", flush=True)
    finally:
        if pointer is not None:
            pointer.stop()


def indicator_button():
    shell = application("gnome-shell")
    for node in walk(shell):
        try:
            if node.get_role_name() == "push button" and node.get_name() == "Stop Screen Sharing":
                return node
        except GLib.Error:
            continue
    raise Failure("the top bar has no 'Stop Screen Sharing' button")


def indicator_shown():
    return states(indicator_button()).contains(Atspi.StateType.SHOWING)


def stop_sharing(args):
    bus = dbus.SessionBus()
    if not wait_for(args.wait, indicator_shown):
        raise Failure("the top bar shows no remote desktop session")
    screen = Screen(bus)
    pointer = Pointer(bus, screen)
    try:
        for _ in range(3):
            extents = indicator_button().get_extents(Atspi.CoordType.SCREEN)
            try:
                pointer.click(extents.x + extents.width // 2, extents.y + extents.height // 2)
            except dbus.DBusException:
                pass  # an earlier press ended our session meanwhile
            # The button stays on screen a few seconds after the last session has ended; our own
            # session ends with the rest.
            if wait_for(10, lambda: not alive(pointer)):
                print("stopped", flush=True)
                return
    finally:
        pointer.stop()
    raise Failure("the sessions went on after three presses of 'Stop Screen Sharing'")


def alive(pointer):
    try:
        pointer.session.Get(MUTTER + ".Session", "SessionId",
                            dbus_interface="org.freedesktop.DBus.Properties")
        return True
    except dbus.DBusException:
        return False


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("how", choices=["accept", "refuse", "leave", "stop-sharing", "indicator"])
    parser.add_argument("--count", type=int, default=1)
    parser.add_argument("--wait", type=float, default=60)
    args = parser.parse_args()
    try:
        if args.how == "indicator":
            print("shown" if indicator_shown() else "hidden", flush=True)
        elif args.how == "stop-sharing":
            stop_sharing(args)
        else:
            questions(args)
    except (Failure, dbus.DBusException, GLib.Error) as error:
        print(f"gnome-consent: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
