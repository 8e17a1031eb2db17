// What the extension offers Quibex on the session bus, on the shell's own connection: whether a
// native Wayland window has a title, its activation, and word of where the focus went. It tells
// no title, lists nothing and answers only the quibex program installed beside it
// (<prefix>/bin/quibex for <prefix>/share/gnome-shell/extensions/<uuid>).
const QUIBEX_WINDOWS_PATH = '/io/github/quibex/Windows';
const QUIBEX_WINDOWS_INTERFACE = 'io.github.quibex.Windows';
const QUIBEX_WINDOWS_XML = `<node>
  <interface name="${QUIBEX_WINDOWS_INTERFACE}">
    <method name="Find">
      <arg type="s" name="title" direction="in"/>
      <arg type="s" name="match" direction="out"/>
      <arg type="s" name="window" direction="out"/>
      <arg type="b" name="own" direction="out"/>
    </method>
    <method name="Activate">
      <arg type="s" name="window" direction="in"/>
      <arg type="b" name="focused" direction="out"/>
      <arg type="u" name="serial" direction="out"/>
    </method>
    <signal name="FocusChanged">
      <arg type="s" name="window"/>
      <arg type="u" name="serial"/>
    </signal>
  </interface>
</node>`;
// How long Activate waits for the window to take the focus.
const QUIBEX_FOCUS_BOUND_MS = 2000;

class QuibexWindows {
    constructor(extensionPath) {
        let prefix = Gio.File.new_for_path(extensionPath);
        for (let up = 0; up < 4 && prefix.get_parent() !== null; ++up)
            prefix = prefix.get_parent();
        this._program = prefix.resolve_relative_path('bin/quibex');
        // The unique bus names of callers found to be Quibex, with their processes.
        this._callers = new Map();
        this._object = null;
        this._focusHandler = 0;
        this._nameHandler = 0;
        // Counts the focus changes, so that word of one that came before an activation's
        // answer is known as such.
        this._focusSerial = 0;
        // The activations still waiting for the focus, each answered at once by disable().
        this._waiting = new Set();
    }

    enable() {
        this._object = Gio.DBusExportedObject.wrapJSObject(QUIBEX_WINDOWS_XML, this);
        this._object.export(Gio.DBus.session, QUIBEX_WINDOWS_PATH);
        this._focusHandler =
            global.display.connect('notify::focus-window', () => this._tellFocus());
        this._nameHandler = Gio.DBus.session.signal_subscribe('org.freedesktop.DBus',
            'org.freedesktop.DBus', 'NameOwnerChanged', '/org/freedesktop/DBus', null,
            Gio.DBusSignalFlags.NONE, (connection, sender, path, iface, signal, parameters) => {
                const [name, , owner] = parameters.deepUnpack();
                if (owner === '')
                    this._callers.delete(name);
            });
    }

    disable() {
        for (const answer of [...this._waiting])
            answer();
        global.display.disconnect(this._focusHandler);
        Gio.DBus.session.signal_unsubscribe(this._nameHandler);
        this._object.unexport();
        this._object = null;
        this._callers.clear();
    }

    FindAsync([title], invocation) {
        this._answerQuibex(invocation, pid => {
            const windows = this._windows();
            const chosen = quibexChooseTitle(windows.map(w => w.get_title() ?? ''), title);
            if (chosen === null)
                return new GLib.Variant('(ssb)', ['none', '', false]);
            const window = windows[chosen.index];
            return new GLib.Variant('(ssb)',
                [chosen.match, this._idOf(window), window.get_pid() === pid]);
        });
    }

    ActivateAsync([id], invocation) {
        this._answerQuibex(invocation, () => new Promise(resolve => {
            const window = this._windows().find(w => this._idOf(w) === id);
            if (window === undefined) {
                resolve(new GLib.Variant('(bu)', [false, this._focusSerial]));
                return;
            }
            Main.activateWindow(window);
            let handler = 0;
            let timeout = 0;
            const answer = () => {
                this._waiting.delete(answer);
                if (handler !== 0)
                    global.display.disconnect(handler);
                if (timeout !== 0)
                    GLib.source_remove(timeout);
                handler = timeout = 0;
                resolve(new GLib.Variant('(bu)', [this._holdsFocus(window), this._focusSerial]));
            };
            if (this._holdsFocus(window)) {
                answer();
                return;
            }
            this._waiting.add(answer);
            handler = global.display.connect('notify::focus-window', () => {
                if (this._holdsFocus(window))
                    answer();
            });
            timeout = GLib.timeout_add(GLib.PRIORITY_DEFAULT, QUIBEX_FOCUS_BOUND_MS, () => {
                timeout = 0;
                answer();
                return GLib.SOURCE_REMOVE;
            });
        }));
    }

    // Native Wayland windows a person works in, most recently used first; X11 windows are
    // Quibex's to find through X11.
    _windows() {
        return global.display.get_tab_list(Meta.TabList.NORMAL_ALL, null)
            .filter(w => w.get_client_type() === Meta.WindowClientType.WAYLAND);
    }

    _idOf(window) {
        return String(window.get_stable_sequence());
    }

    // A dialog of the window counts as the window's own.
    _holdsFocus(window) {
        const focus = global.display.focus_window;
        return focus !== null && focus.find_root_ancestor() === window;
    }

    _tellFocus() {
        this._focusSerial = (this._focusSerial + 1) % 0x100000000;
        const focus = global.display.focus_window;
        const id = focus === null ? '' : this._idOf(focus.find_root_ancestor());
        for (const name of this._callers.keys()) {
            Gio.DBus.session.emit_signal(name, QUIBEX_WINDOWS_PATH, QUIBEX_WINDOWS_INTERFACE,
                'FocusChanged', new GLib.Variant('(su)', [id, this._focusSerial]));
        }
    }

    // Answers the call with what answer gives (a value or a promise of one) when the caller's
    // process runs our quibex; any other caller is refused.
    _answerQuibex(invocation, answer) {
        const sender = invocation.get_sender();
        this._pidOfQuibex(sender).then(pid => {
            if (pid === null) {
                invocation.return_dbus_error('org.freedesktop.DBus.Error.AccessDenied',
                    `Quibex's GNOME Shell extension answers only ${this._program.get_path()}`);
                return undefined;
            }
            this._callers.set(sender, pid);
            return Promise.resolve(answer(pid)).then(value => invocation.return_value(value));
        }).catch(error => {
            invocation.return_dbus_error('org.freedesktop.DBus.Error.Failed', String(error));
        });
    }

    _pidOfQuibex(sender) {
        if (this._callers.has(sender))
            return Promise.resolve(this._callers.get(sender));
        return new Promise((resolve, reject) => {
            Gio.DBus.session.call('org.freedesktop.DBus', '/org/freedesktop/DBus',
                'org.freedesktop.DBus', 'GetConnectionUnixProcessID',
                new GLib.Variant('(s)', [sender]), new GLib.VariantType('(u)'),
                Gio.DBusCallFlags.NONE, 5000, null, (connection, result) => {
                    try {
                        const [pid] = connection.call_finish(result).deepUnpack();
                        resolve(this._runsQuibex(pid) ? pid : null);
                    } catch (error) {
                        reject(error);
                    }
                });
        });
    }

    // The same file, device and inode, whatever links lead to it.
    _runsQuibex(pid) {
        const attributes = 'unix::device,unix::inode';
        try {
            const running = Gio.File.new_for_path(`/proc/${pid}/exe`)
                .query_info(attributes, Gio.FileQueryInfoFlags.NONE, null);
            const ours = this._program.query_info(attributes, Gio.FileQueryInfoFlags.NONE, null);
            return running.get_attribute_uint32('unix::device') ===
                    ours.get_attribute_uint32('unix::device') &&
                running.get_attribute_uint64('unix::inode') ===
                    ours.get_attribute_uint64('unix::inode');
        } catch (error) {
            return false;
        }
    }
}
