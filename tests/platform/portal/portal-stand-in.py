#!/usr/bin/env python3
"""A stand-in for the desktop portal's RemoteDesktop interface, for a private session bus.

It implements the documented calls (CreateSession, SelectDevices, Start with their Request
objects and Response signals, NotifyKeyboardKeysym, the Session object with Close and Closed,
the version and AvailableDeviceTypes properties), records every call, and answers the
question as its control interface io.github.quibex.PortalStandIn says: "grant", "refuse" or
"silent" (never answers). A restore token it issued earlier is honoured without a question.
On request it also stands in for KWin's keyboard service, which tells the layout in use.
"""
import json
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

SERVICE = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
REMOTE_DESKTOP = "org.freedesktop.portal.RemoteDesktop"
REQUEST = "org.freedesktop.portal.Request"
SESSION = "org.freedesktop.portal.Session"
CONTROL = "io.github.quibex.PortalStandIn"
KDE_KEYBOARD = "org.kde.keyboard"


def plain(value):
    if isinstance(value, dict):
        return {str(k): plain(v) for k, v in value.items()}
    if isinstance(value, (list, tuple)):
        return [plain(v) for v in value]
    if isinstance(value, dbus.Boolean):
        return bool(value)
    if isinstance(value, (int, dbus.UInt32, dbus.Int32)):
        return int(value)
    return str(value)


def sender_part(sender):
    return sender[1:].replace(".", "_")


class Request(dbus.service.Object):
    def __init__(self, portal, path):
        super().__init__(portal.connection, path)
        self.portal = portal
        self.path = path

    @dbus.service.method(REQUEST)
    def Close(self):
        self.portal.record("Request.Close", self.path)
        self.remove_from_connection()

    @dbus.service.signal(REQUEST, signature="ua{sv}")
    def Response(self, code, results):
        pass

    def answer(self, code, results):
        def send():
            self.Response(dbus.UInt32(code), dbus.Dictionary(results, signature="sv"))
            self.remove_from_connection()
            return False
        GLib.idle_add(send)


class Session(dbus.service.Object):
    def __init__(self, portal, path):
        super().__init__(portal.connection, path)
        self.portal = portal
        self.path = path
        self.started = False
        self.restore_token = ""
        self.persist = 0

    @dbus.service.method(SESSION)
    def Close(self):
        self.portal.record("Session.Close", self.path)
        self.portal.sessions.pop(self.path, None)
        self.remove_from_connection()

    @dbus.service.signal(SESSION, signature="a{sv}")
    def Closed(self, details):
        pass


class KdeLayouts(dbus.service.Object):
    def __init__(self, connection, layout):
        super().__init__(connection, "/Layouts")
        self.layout = layout

    @dbus.service.method("org.kde.KeyboardLayouts", out_signature="u")
    def getLayout(self):
        return dbus.UInt32(self.layout)


class Portal(dbus.service.Object):
    def __init__(self, connection):
        super().__init__(connection, PATH)
        self.calls = []
        self.version = 1
        self.answer = "grant"
        self.sessions = {}
        self.issued = set()
        self.count = 0

    def record(self, name, *args):
        self.calls.append([name] + [plain(a) for a in args])

    def request(self, sender, options):
        path = "%s/request/%s/%s" % (PATH, sender_part(sender), options["handle_token"])
        return Request(self, path)

    def session(self, path):
        session = self.sessions.get(str(path))
        if session is None:
            raise dbus.exceptions.DBusException(
                "no such session", name="org.freedesktop.portal.Error.NotFound")
        return session

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        # Version 0: a portal without any remote desktop backend, as GDBus answers for it.
        if interface != REMOTE_DESKTOP or self.version == 0:
            raise dbus.exceptions.DBusException(
                "No such interface", name="org.freedesktop.DBus.Error.InvalidArgs")
        if name == "version":
            return dbus.UInt32(self.version)
        if name == "AvailableDeviceTypes":
            return dbus.UInt32(7)
        raise dbus.exceptions.DBusException(
            "no such property", name="org.freedesktop.DBus.Error.UnknownProperty")

    @dbus.service.method(REMOTE_DESKTOP, in_signature="a{sv}", out_signature="o",
                         sender_keyword="sender")
    def CreateSession(self, options, sender=None):
        self.record("CreateSession", options)
        path = "%s/session/%s/%s" % (PATH, sender_part(sender), options["session_handle_token"])
        self.sessions[path] = Session(self, path)
        request = self.request(sender, options)
        request.answer(0, {"session_handle": dbus.ObjectPath(path)})
        return request.path

    @dbus.service.method(REMOTE_DESKTOP, in_signature="oa{sv}", out_signature="o",
                         sender_keyword="sender")
    def SelectDevices(self, session_handle, options, sender=None):
        self.record("SelectDevices", session_handle, options)
        session = self.session(session_handle)
        session.restore_token = str(options.get("restore_token", ""))
        session.persist = int(options.get("persist_mode", 0))
        request = self.request(sender, options)
        request.answer(0, {})
        return request.path

    @dbus.service.method(REMOTE_DESKTOP, in_signature="osa{sv}", out_signature="o",
                         sender_keyword="sender")
    def Start(self, session_handle, parent_window, options, sender=None):
        self.record("Start", session_handle, parent_window, options)
        session = self.session(session_handle)
        request = self.request(sender, options)
        restored = session.restore_token in self.issued
        self.issued.discard(session.restore_token)
        answer = "grant" if restored else self.answer
        if answer == "grant":
            session.started = True
            results = {"devices": dbus.UInt32(1)}
            if self.version >= 2 and session.persist == 2:
                self.count += 1
                token = "token-%d" % self.count
                self.issued.add(token)
                results["restore_token"] = token
            request.answer(0, results)
        elif answer == "refuse":
            request.answer(1, {})
        return request.path

    @dbus.service.method(REMOTE_DESKTOP, in_signature="oa{sv}iu")
    def NotifyKeyboardKeysym(self, session_handle, options, keysym, state):
        if not self.session(session_handle).started:
            raise dbus.exceptions.DBusException(
                "session not started", name="org.freedesktop.portal.Error.Failed")
        self.record("NotifyKeyboardKeysym", session_handle, keysym, state)

    @dbus.service.method(CONTROL, in_signature="us")
    def Configure(self, version, answer):
        self.version = int(version)
        self.answer = str(answer)

    @dbus.service.method(CONTROL, in_signature="u")
    def ServeKdeLayout(self, layout):
        self.kde_layouts = KdeLayouts(self.connection, int(layout))
        self.kde_name = dbus.service.BusName(KDE_KEYBOARD, self.connection)

    @dbus.service.method(CONTROL, out_signature="s")
    def Calls(self):
        return json.dumps(self.calls)

    @dbus.service.method(CONTROL)
    def CloseSessions(self):
        for session in list(self.sessions.values()):
            session.Closed(dbus.Dictionary({}, signature="sv"))
            session.remove_from_connection()
        self.sessions.clear()


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    connection = dbus.SessionBus()
    portal = Portal(connection)
    # The name last: once it is owned, everything answers.
    name = dbus.service.BusName(SERVICE, connection)
    GLib.MainLoop().run()
    del name, portal


if __name__ == "__main__":
    sys.exit(main())
