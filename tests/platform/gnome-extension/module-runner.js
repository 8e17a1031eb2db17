// The GNOME Shell extension in its ES module form (GNOME Shell 45 and later), which the GNOME
// Shell here (43) cannot load, loaded under gjs the way the shell loads it: from a folder
// <prefix>/share/gnome-shell/extensions/<uuid>, its imports of the shell's own modules answered
// by stand-ins registered where the shell keeps them, and `global` a stand-in of the shell's
// with stand-in windows. Its D-Bus object is exported on the session bus (a private one: run
// under dbus-run-session) and called over the bus by other connections of this process, so
// that the caller check looks at this process: gjs, then quibex by a link to gjs.
//
// Run as: gjs -m module-runner.js STAND_INS_GRESOURCE BUILT_MODULE_FOLDER
// It says what fails and exits non-zero.
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import Meta from 'gi://Meta';
import System from 'system';

const [standInsResource, builtFolder] = System.programArgs;
const PATH = '/io/github/quibex/Windows';
const INTERFACE = 'io.github.quibex.Windows';
// Bounds for what may take long on a loaded machine; no check depends on their size.
const CALL_BOUND_MS = 60000;
const WAIT_BOUND_MS = 60000;

const failures = [];
function check(ok, what) {
    if (!ok) {
        failures.push(what);
        printerr(`FAIL: ${what}`);
    }
    return ok;
}
const show = value => JSON.stringify(value);
function checkEqual(actual, expected, what) {
    return check(show(actual) === show(expected),
        `${what}: got ${show(actual)}, wanted ${show(expected)}`);
}

// Runs the main loop until condition() holds, or at most WAIT_BOUND_MS; says whether it holds.
function waitFor(condition) {
    return new Promise(resolve => {
        if (condition()) {
            resolve(true);
            return;
        }
        const deadline = GLib.get_monotonic_time() + WAIT_BOUND_MS * 1000;
        GLib.timeout_add(GLib.PRIORITY_DEFAULT, 10, () => {
            const holds = condition();
            if (holds || GLib.get_monotonic_time() > deadline) {
                resolve(holds);
                return GLib.SOURCE_REMOVE;
            }
            return GLib.SOURCE_CONTINUE;
        });
    });
}

// The shell's display as far as the extension uses it: the focus window and its notify
// signal, and the tab list. What the extension asks of it wrongly is kept in errors.
class StandInDisplay {
    constructor() {
        this.focus_window = null;
        this.windows = []; // the tab list, most recently used first
        this.errors = [];
        // What a window asked to activate itself does; the test sets it for each case.
        this.onActivate = () => {};
        // Each change of the focus, as the extension's callers should hear of it.
        this.focusWord = [];
        this._handlers = new Map();
        this._nextHandler = 1;
    }

    connect(signal, callback) {
        if (signal !== 'notify::focus-window')
            this.errors.push(`connect to ${signal}`);
        const id = this._nextHandler++;
        this._handlers.set(id, callback);
        return id;
    }

    disconnect(id) {
        if (!this._handlers.delete(id))
            this.errors.push(`disconnect of handler ${id}, which is not connected`);
    }

    get handlerCount() {
        return this._handlers.size;
    }

    get_tab_list(type, workspace) {
        if (type !== Meta.TabList.NORMAL_ALL || workspace !== null)
            this.errors.push(`get_tab_list(${type}, ${workspace})`);
        return this.windows.slice();
    }

    // Moves the focus and tells the handlers, as GObject does: one disconnected by an earlier
    // one during the emission is not called.
    focus(window) {
        this.focus_window = window;
        const root = window === null ? null : window.find_root_ancestor();
        this.focusWord.push([root === null ? '' : String(root.get_stable_sequence()),
            this.focusWord.length + 1]);
        for (const [id, callback] of [...this._handlers]) {
            if (this._handlers.has(id))
                callback(this, null);
        }
    }
}

const display = new StandInDisplay();
const ownPid = new Gio.Credentials().get_unix_pid();

class StandInWindow {
    constructor({title, sequence, client = Meta.WindowClientType.WAYLAND, pid = ownPid + 1,
        parent = null}) {
        Object.assign(this, {title, sequence, client, pid, parent});
    }

    get_title() {
        return this.title;
    }

    get_pid() {
        return this.pid;
    }

    get_client_type() {
        return this.client;
    }

    get_stable_sequence() {
        return this.sequence;
    }

    find_root_ancestor() {
        return this.parent === null ? this : this.parent.find_root_ancestor();
    }

    activate() {
        display.onActivate(this);
    }
}

const wayland = (title, sequence, more = {}) => new StandInWindow({title, sequence, ...more});
const x11 = (title, sequence) =>
    new StandInWindow({title, sequence, client: Meta.WindowClientType.X11});

function later(action) {
    GLib.idle_add(GLib.PRIORITY_DEFAULT_IDLE, () => {
        action();
        return GLib.SOURCE_REMOVE;
    });
}

// --- files ---------------------------------------------------------------------------------

function writeFile(path, bytes) {
    GLib.mkdir_with_parents(GLib.path_get_dirname(path), 0o755);
    GLib.file_set_contents(path, bytes);
}

function deleteTree(file) {
    const type = file.query_file_type(Gio.FileQueryInfoFlags.NOFOLLOW_SYMLINKS, null);
    if (type === Gio.FileType.DIRECTORY) {
        const children = file.enumerate_children('standard::name',
            Gio.FileQueryInfoFlags.NOFOLLOW_SYMLINKS, null);
        for (let info = children.next_file(null); info !== null; info = children.next_file(null))
            deleteTree(file.get_child(info.get_name()));
    }
    if (type !== Gio.FileType.UNKNOWN)
        file.delete(null);
}

// --- callers -------------------------------------------------------------------------------

let extensionName = null;

// A connection of its own to the session bus, which keeps the FocusChanged signals it hears.
function connectCaller() {
    const connection = Gio.DBusConnection.new_for_address_sync(
        GLib.getenv('DBUS_SESSION_BUS_ADDRESS'),
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
            Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, null, null);
    const caller = {connection, heard: []};
    connection.signal_subscribe(extensionName, INTERFACE, 'FocusChanged', PATH, null,
        Gio.DBusSignalFlags.NONE,
        (c, sender, path, iface, signal, parameters) =>
            caller.heard.push(parameters.deepUnpack()));
    return caller;
}

// The answer to a call: {value} or {error, message} with the D-Bus error name.
function callOn(connection, iface, method, parameters, replyType) {
    return new Promise(resolve => {
        connection.call(extensionName, PATH, iface, method, parameters,
            replyType === null ? null : new GLib.VariantType(replyType),
            Gio.DBusCallFlags.NONE, CALL_BOUND_MS, null, (c, result) => {
                try {
                    resolve({value: c.call_finish(result).deepUnpack()});
                } catch (error) {
                    resolve({
                        error: Gio.DBusError.get_remote_error(error) ?? String(error),
                        message: String(error.message).replace(/^GDBus\.Error:[^ ]*: /, ''),
                    });
                }
            });
    });
}

const find = (caller, title) =>
    callOn(caller.connection, INTERFACE, 'Find', new GLib.Variant('(s)', [title]), '(ssb)');
const activate = (caller, id) =>
    callOn(caller.connection, INTERFACE, 'Activate', new GLib.Variant('(s)', [id]), '(bu)');

// Whatever the extension sent the caller before this has reached it once this returns: the
// bus keeps the order of one connection's messages to another, and the caller's connection
// hands them on in order.
async function roundTrip(caller) {
    await callOn(caller.connection, 'org.freedesktop.DBus.Peer', 'Ping', null, null);
    const context = GLib.MainContext.default();
    while (context.pending())
        context.iteration(false);
}

// The caller has heard of each focus change since it came to be answered, and of nothing else.
async function checkHeard(caller, what) {
    await roundTrip(caller);
    checkEqual(caller.heard, display.focusWord.slice(caller.answeredFrom),
        `${what}: FocusChanged heard`);
}

function checkDisplay(what) {
    checkEqual(display.errors, [], `${what}: what the extension asked of the display`);
    display.errors = [];
}

// --- the cases -----------------------------------------------------------------------------

async function refusesOtherPrograms(prefix, caller, Main) {
    const selfExe = GLib.file_read_link('/proc/self/exe');
    const top = GLib.path_get_dirname(prefix);
    const programs = [`${prefix}/bin/quibex`, `${top}/bin/quibex`, `${prefix}/share/bin/quibex`];
    const link = (path, target) => {
        GLib.mkdir_with_parents(GLib.path_get_dirname(path), 0o755);
        Gio.File.new_for_path(path).make_symbolic_link(target, null);
    };
    // Only <prefix>/bin/quibex counts, and only as the very file the caller runs.
    const refusals = [
        {name: 'no quibex beside the extension', lay: () => {}},
        {name: 'another program as quibex',
            lay: () => link(`${prefix}/bin/quibex`, GLib.find_program_in_path('sh'))},
        {name: 'a copy of the caller\'s program as quibex',
            lay: () => writeFile(`${prefix}/bin/quibex`, GLib.file_get_contents(selfExe)[1])},
        {name: 'the caller\'s program one folder off either way',
            lay: () => {
                link(`${top}/bin/quibex`, selfExe);
                link(`${prefix}/share/bin/quibex`, selfExe);
            }},
    ];
    display.windows = [wayland('Editor', 23)];
    // A change of the focus that no caller is to hear of: none has been answered yet.
    display.focus(display.windows[0]);
    const message = `Quibex's GNOME Shell extension answers only ${prefix}/bin/quibex`;
    for (const refusal of refusals) {
        refusal.lay();
        display.onActivate = window => display.focus(window);
        for (const [method, answer] of [['Find', find(caller, 'Editor')],
            ['Activate', activate(caller, '23')]]) {
            checkEqual(await answer,
                {error: 'org.freedesktop.DBus.Error.AccessDenied', message},
                `${refusal.name}: ${method}`);
        }
        checkEqual(Main.activated.length, 0, `${refusal.name}: windows activated`);
        for (const path of programs)
            deleteTree(Gio.File.new_for_path(path));
    }
    link(`${prefix}/bin/quibex`, selfExe);
}

async function findsByTitle(caller) {
    const odd = 'Grüße € 😀 "\'\\\n\u2028`${x}`';
    const editors = () => [wayland('Editor - notes.txt', 11), wayland('Editor', 23),
        wayland('Terminal', 5)];
    // Each: the tab list (most recently used first), the title asked for, the answer.
    const finds = [
        {name: 'exact among others', windows: editors(), title: 'Editor',
            answer: ['exact', '23', false]},
        {name: 'begins-with', windows: editors(), title: 'Term',
            answer: ['begins-with', '5', false]},
        {name: 'the most recent that begins with it', windows: editors(), title: 'Ed',
            answer: ['begins-with', '11', false]},
        {name: 'none', windows: editors(), title: 'Browser', answer: ['none', '', false]},
        {name: 'an empty title', windows: editors(), title: '', answer: ['none', '', false]},
        {name: 'no windows', windows: [], title: 'Editor', answer: ['none', '', false]},
        {name: 'X11 windows are left to Quibex',
            windows: [x11('Editor', 8), wayland('Editor - notes.txt', 11)], title: 'Editor',
            answer: ['begins-with', '11', false]},
        {name: 'only X11 windows', windows: [x11('Editor', 8)], title: 'Editor',
            answer: ['none', '', false]},
        {name: 'a window without a title',
            windows: [wayland(null, 3), wayland('Editor', 23)], title: 'Editor',
            answer: ['exact', '23', false]},
        {name: 'no title is no text', windows: [wayland(null, 3)], title: 'null',
            answer: ['none', '', false]},
        {name: 'the caller\'s own window',
            windows: [wayland('Quibex Task Scheduler', 40, {pid: ownPid}), wayland('Quibex', 41)],
            title: 'Quibex Task', answer: ['begins-with', '40', true]},
        {name: 'another process\'s window', windows: [wayland('Quibex', 41, {pid: -1})],
            title: 'Quibex', answer: ['exact', '41', false]},
        {name: 'beyond ASCII, quotes and all',
            windows: [wayland('Grüße €', 12), wayland(odd, 13), wayland('中文', 14)], title: odd,
            answer: ['exact', '13', false]},
        {name: 'beyond ASCII, begins-with',
            windows: [wayland('中文', 14), wayland('Grüße € 😀', 13)], title: 'Grüße €',
            answer: ['begins-with', '13', false]},
    ];
    for (const c of finds) {
        display.windows = c.windows;
        checkEqual(await find(caller, c.title), {value: c.answer}, `Find, ${c.name}`);
        checkDisplay(`Find, ${c.name}`);
    }
}

async function activatesById(caller, Main) {
    const editor = wayland('Editor', 23);
    const terminal = wayland('Terminal', 5);
    const xterm = x11('xterm', 8);
    const dialog = wayland('Save as', 31, {parent: terminal});
    const focusAtOnce = window => display.focus(window);
    const focusLater = window => later(() => display.focus(window));
    const never = () => {};
    // Each: the window asked for, where the focus is before, what the shell does on
    // activateWindow, and whether the answer says the window has the focus.
    const activations = [
        {name: 'focus at once', id: '23', onActivate: focusAtOnce, activates: editor,
            focused: true},
        {name: 'focus a moment later', id: '23', onActivate: focusLater, activates: editor,
            focused: true},
        {name: 'focus to a dialog of the window', id: '5',
            onActivate: () => later(() => display.focus(dialog)), activates: terminal,
            focused: true},
        {name: 'focus elsewhere first', id: '5',
            onActivate: window => {
                display.focus(editor);
                later(() => display.focus(window));
            }, activates: terminal, focused: true},
        {name: 'focus never comes', id: '23', onActivate: never, activates: editor,
            focused: false},
        {name: 'focus already there', id: '23', focusBefore: editor, onActivate: never,
            activates: editor, focused: true},
        {name: 'no such window', id: '999', onActivate: focusAtOnce, activates: null,
            focused: false},
        {name: 'an X11 window', id: '8', onActivate: focusAtOnce, activates: null,
            focused: false},
        {name: 'a dialog is no window of the list', id: '31', onActivate: focusAtOnce,
            activates: null, focused: false},
        {name: 'a position is no id', id: '0', onActivate: focusAtOnce, activates: null,
            focused: false},
    ];
    for (const c of activations) {
        display.windows = [editor, terminal, xterm];
        display.focus(c.focusBefore ?? null);
        display.onActivate = c.onActivate;
        const activatedBefore = Main.activated.length;
        const answer = await activate(caller, c.id);
        // The serial counts the focus changes: the answer's is that of the last one before it.
        checkEqual(answer, {value: [c.focused, display.focusWord.length]},
            `Activate, ${c.name}`);
        checkEqual(Main.activated.slice(activatedBefore).map(w => w.sequence),
            c.activates === null ? [] : [c.activates.sequence], `Activate, ${c.name}: activated`);
        checkEqual(display.handlerCount, 1, `Activate, ${c.name}: handlers left on the display`);
        checkDisplay(`Activate, ${c.name}`);
        await checkHeard(caller, `Activate, ${c.name}`);
    }
}

async function main() {
    Gio.Resource.load(standInsResource)._register();
    globalThis.global = {display};
    const Main = await import('resource:///org/gnome/shell/ui/main.js');
    const {Extension} = await import('resource:///org/gnome/shell/extensions/extension.js');

    // Laid out as installed: <prefix>/share/gnome-shell/extensions/<uuid>.
    const uuid = GLib.path_get_basename(builtFolder);
    const top = GLib.dir_make_tmp('quibex-gnome-extension-XXXXXX');
    const prefix = `${top}/prefix`;
    const folder = `${prefix}/share/gnome-shell/extensions/${uuid}`;
    try {
        for (const name of ['extension.js', 'metadata.json']) {
            writeFile(`${folder}/${name}`,
                GLib.file_get_contents(`${builtFolder}/${name}`)[1]);
        }
        const metadata = JSON.parse(new TextDecoder().decode(
            GLib.file_get_contents(`${folder}/metadata.json`)[1]));
        checkEqual(metadata.uuid, uuid, 'metadata.json: uuid');
        check(metadata['shell-version'].length > 0 &&
            metadata['shell-version'].every(v => /^[0-9]+$/.test(v) && Number(v) >= 45),
        `metadata.json: shell-version ${show(metadata['shell-version'])}, wanted 45 and later`);
        metadata.path = folder;

        const module = await import(Gio.File.new_for_path(`${folder}/extension.js`).get_uri());
        check(module.default?.prototype instanceof Extension,
            'the default export extends the shell\'s Extension');
        const extension = new module.default(metadata);
        extensionName = Gio.DBus.session.get_unique_name();

        extension.enable();
        checkEqual(display.handlerCount, 1, 'enabled: handlers on the display');
        // a is refused until quibex is there, then answered; b is answered later; c only
        // listens and is never to hear anything.
        const [a, c] = [connectCaller(), connectCaller()];
        await refusesOtherPrograms(prefix, a, Main);
        a.answeredFrom = display.focusWord.length;
        await findsByTitle(a);
        await activatesById(a, Main);

        // Word of each change of the focus goes to every caller answered, whatever has the
        // focus: the id of the window whose dialog it is, an X11 window's, none.
        const [editor, terminal, xterm] = [wayland('Editor', 23), wayland('Terminal', 5),
            x11('xterm', 8)];
        display.windows = [editor, terminal, xterm];
        const b = connectCaller();
        checkEqual(await find(b, 'Editor'), {value: ['exact', '23', false]}, 'Find from b');
        b.answeredFrom = display.focusWord.length;
        for (const focus of [editor, wayland('Save as', 31, {parent: terminal}), null, xterm])
            display.focus(focus);
        await checkHeard(a, 'focus moves, a');
        await checkHeard(b, 'focus moves, b');
        c.answeredFrom = display.focusWord.length;
        await checkHeard(c, 'a caller that never called');

        // A caller that leaves the bus is forgotten (the extension's own record of callers).
        const bName = b.connection.get_unique_name();
        check(extension._windows._callers.has(bName), 'b is among the callers');
        b.connection.close_sync(null);
        check(await waitFor(() => !extension._windows._callers.has(bName)),
            'b is forgotten once it left the bus');

        extension.disable();
        checkEqual(display.handlerCount, 0, 'disabled: handlers on the display');
        const gone = await find(a, 'Editor');
        const unknown = ['UnknownMethod', 'UnknownObject']
            .map(name => `org.freedesktop.DBus.Error.${name}`);
        check(unknown.includes(gone.error), `disabled: Find answers ${show(gone)}`);

        // As when the screen was locked and unlocked.
        extension.enable();
        display.focusWord = [];
        a.heard = [];
        a.answeredFrom = 0;
        checkEqual(await find(a, 'Editor'), {value: ['exact', '23', false]},
            'enabled again: Find');
        display.focus(editor);
        await checkHeard(a, 'enabled again');
        // Turned off while an activation waits for the focus: that wait ends too, answered.
        display.onActivate = () => {};
        const waiting = activate(a, '5');
        check(await waitFor(() => display.handlerCount === 2),
            'an activation waits for the focus');
        extension.disable();
        checkEqual(display.handlerCount, 0, 'disabled again: handlers on the display');
        checkEqual(await waiting, {value: [false, display.focusWord.length]},
            'disabled again: the waiting activation');
        checkDisplay('the end');
        a.connection.close_sync(null);
        c.connection.close_sync(null);
    } finally {
        deleteTree(Gio.File.new_for_path(top));
    }
}

const loop = new GLib.MainLoop(null, false);
let status = 1;
main().then(() => {
    status = failures.length === 0 ? 0 : 1;
}, error => {
    printerr(`FAIL: ${error}\n${error.stack ?? ''}`);
}).finally(() => loop.quit());
loop.run();
print(status === 0 ? 'The ES module form of the extension did all that was asked'
    : 'The ES module form of the extension failed');
System.exit(status);
