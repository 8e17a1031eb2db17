"""What a screen reader reads of the windows through the real AT-SPI stack: each top-level window
as a frame or dialog with its title, every combo box by a label that says what it chooses (on
AT-SPI a combo box's own name is its value), every focusable control by a name, the recorder's
legend and keys, and a Keyboard detail in words. The windows are opened with real keys.
Usage: names_and_roles.py path/to/quibex (under with-xvfb.sh --wm and with-atspi.sh)."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "support"))
import atspi_reader as reader  # noqa: E402
import pyatspi  # noqa: E402

binary = sys.argv[1]
MAIN_TITLE = "Quibex Task Scheduler 1.0"

# What each window's combo boxes are labelled by, by their values at the opening.
MAIN_COMBOS = {"View Details": "View type"}
EDITOR_COMBOS = {
    "PM": "Run at, AM or PM",
    "Monday": "Weekly on",
    "January": "Yearly on day of month",
}
# The monthly and the yearly day both show "1st": told apart by their labels.
EDITOR_DAY_LABELS = {"Monthly on day", "Yearly on day"}

CONTROL_ROLES = {"push button", "check box", "radio button", "combo box", "text", "entry",
                 "password text", "list", "tree", "tree table", "table", "page tab",
                 "page tab list", "spin button", "slider"}


def state(node, kind):
    return reader.safe(lambda: node.getState().contains(kind), False)


def window_named(app, title):
    for i in range(reader.safe(lambda: app.childCount, 0)):
        window = reader.safe(lambda: app.getChildAtIndex(i), None)
        # A window that was closed may stay loaded, hidden.
        if window is not None and reader.safe(lambda: window.name, "") == title and \
                state(window, pyatspi.STATE_SHOWING):
            return window
    return None


def wait_window(app, title, seconds=30):
    return reader.wait_until(seconds, lambda: window_named(app, title))


def wait_gone(app, title, seconds=30):
    return reader.wait_until(seconds, lambda: window_named(app, title) is None)


def activate(title):
    subprocess.run(["xdotool", "search", "--sync", "--name", f"^{title}$", "windowactivate",
                    "--sync"], check=True, timeout=60)


def check_top_level(window, title, roles):
    role = reader.safe(lambda: window.getRoleName(), "")
    if role not in roles:
        reader.fail(f"'{title}' is a top-level {role}, not one of {sorted(roles)}")


def check_controls_named(window, where):
    """Every focusable control (list items and cells aside: they are read by their texts) has
    a name, on every page, shown or not."""
    for node in reader.descendants(window):
        role = reader.safe(lambda: node.getRoleName(), "")
        if role in CONTROL_ROLES and state(node, pyatspi.STATE_FOCUSABLE) and \
                not reader.safe(lambda: node.name, ""):
            reader.fail(f"{where}: a focusable {role} has no name "
                        f"(showing: {state(node, pyatspi.STATE_SHOWING)})")


def check_combos(window, where, by_value, extra_labels=frozenset(), extra_value=None):
    combos = reader.find(window, role="combo box")
    if not combos:
        reader.fail(f"{where}: no combo box")
    seen_extra = set()
    for combo in combos:
        value = reader.safe(lambda: combo.name, "")
        labels = [label for label in reader.labelled_by(combo) if label]
        if not labels:
            reader.fail(f"{where}: the combo box showing '{value}' is tied to no label")
            continue
        if value in labels:
            reader.fail(f"{where}: the combo box showing '{value}' is labelled by its value")
        if value in by_value:
            if labels != [by_value[value]]:
                reader.fail(f"{where}: the combo box showing '{value}' is labelled {labels}, "
                            f"expected ['{by_value[value]}']")
        elif value == extra_value and len(labels) == 1 and labels[0] in extra_labels:
            seen_extra.add(labels[0])
        else:
            reader.fail(f"{where}: the combo box showing '{value}' is labelled {labels}")
    if seen_extra != set(extra_labels):
        reader.fail(f"{where}: the day lists are labelled {sorted(seen_extra)}, "
                    f"expected {sorted(extra_labels)}")


def check_keyboard_detail(window):
    """The cell shows the separator as a mark; a reader hears it in words."""
    texts = []
    for node in reader.descendants(window):
        texts.append(reader.safe(lambda: node.name, "") or "")
        texts.append(reader.safe(lambda: node.description, "") or "")
    if not any("Active Window, keys ^s" in text for text in texts):
        reader.fail("no object reads the Keyboard detail as 'Active Window, keys ^s'")
    marked = [text for text in texts if "\u25B8" in text]
    if marked:
        reader.fail(f"a reader hears the separator as a symbol: {marked[:3]}")


def wait_focused(window, role, name):
    def focused():
        for node in reader.find(window, role=role, name=name):
            if state(node, pyatspi.STATE_FOCUSED):
                return node
        return None
    return reader.wait_until(30, focused)


def main_window_editor_recorder_and_about():
    tasks = reader.task_file(
        ["Typer", "Daily", "", "11:59 PM", "Keyboard", "Active Window\x01^s", "", "New"])
    with reader.Program(binary, tasks):
        app = reader.started_application()
        if app is None:
            return
        main = wait_window(app, MAIN_TITLE)
        if main is None:
            reader.fail(f"no top-level '{MAIN_TITLE}'")
            return
        reader.wait_until(30, lambda: reader.find(main, role="table cell") or
                          reader.find(main, role="list item", name="Typer"))
        check_top_level(main, MAIN_TITLE, {"frame"})
        check_combos(main, "main window", MAIN_COMBOS)
        check_controls_named(main, "main window")
        check_keyboard_detail(main)

        # The editor through its Add button's access key.
        activate(MAIN_TITLE)
        reader.keys("alt+a")
        editor = wait_window(app, "Task Schedule")
        if editor is None:
            reader.fail("Alt+A opened no 'Task Schedule'")
            return
        check_top_level(editor, "Task Schedule", {"dialog", "frame"})
        check_combos(editor, "editor", EDITOR_COMBOS, EDITOR_DAY_LABELS, "1st")
        check_controls_named(editor, "editor")
        # On its own page, the run time's list is read by its label where it shows.
        reader.keys("ctrl+Tab")
        shown = reader.wait_until(30, lambda: [
            combo for combo in reader.find(editor, role="combo box", name="PM", showing=True)
            if reader.labelled_by(combo) == ["Run at, AM or PM"]])
        if not shown:
            reader.fail("Ctrl+Tab showed no run time list read as 'Run at, AM or PM'")
        reader.keys("ctrl+Tab")

        # The recorder: the Keyboard type by its access key, then Tab to Record keys... .
        reader.keys("alt+k")
        if wait_focused(editor, "radio button", "Send key(s) to the window named") is None:
            reader.fail("Alt+K did not reach the Keyboard type")
        reader.keys("Tab")
        if wait_focused(editor, "text", "Window title") is None:
            reader.fail("Tab did not reach the window title")
        reader.keys("Tab")
        if wait_focused(editor, "push button", "Record keys...") is None:
            reader.fail("Tab did not reach Record keys...")
        reader.keys("space")
        recorder = wait_window(app, "Key Macro Recorder")
        if recorder is None:
            reader.fail("Record keys... opened no 'Key Macro Recorder'")
        else:
            check_recorder(recorder)
            if wait_focused(recorder, "text", "Key(s) to be sent") is None:
                reader.fail("the recorder's keys box has no focus")
            reader.keys("Pause")
            if not wait_gone(app, "Key Macro Recorder"):
                reader.fail("Pause/Break did not end the recording")
        activate("Task Schedule")
        reader.keys("alt+c")
        if not wait_gone(app, "Task Schedule"):
            reader.fail("Alt+C did not close the editor")

        activate(MAIN_TITLE)
        reader.keys("alt+b")
        about = wait_window(app, "About")
        if about is None:
            reader.fail("Alt+B opened no 'About'")
        else:
            check_top_level(about, "About", {"dialog", "frame"})
            check_controls_named(about, "about box")


def check_recorder(recorder):
    check_top_level(recorder, "Key Macro Recorder", {"dialog", "frame"})
    check_controls_named(recorder, "recorder")
    boxes = reader.find(recorder, role="text")
    legend = [label for label in reader.find(recorder, role="label")
              if reader.safe(lambda: label.name, "").startswith("LEGEND:")]
    if len(boxes) != 1 or len(legend) != 1:
        reader.fail(f"the recorder shows {len(boxes)} keys boxes and {len(legend)} legends")
        return
    labels = reader.labelled_by(boxes[0])
    if legend[0].name not in labels:
        reader.fail(f"the recorder's legend is not tied to its keys box: {labels}")
    # No key reaches the buttons, since every key is recorded: the recorder says which key
    # stops and where the help is.
    said = reader.safe(lambda: recorder.description, "") or ""
    for words in ("Pause/Break", "Help", "F1 in the task editor"):
        if words not in said:
            reader.fail(f"the recorder's description does not say '{words}': '{said}'")


def message_center():
    # Due at midnight and never run: expired at the start, run at once without a question.
    tasks = reader.task_file(
        ["Note", "Daily", "", "12:00 AM", "Message", "Time for a break", "", "New"])
    with reader.Program(binary, tasks):
        app = reader.started_application()
        if app is None:
            return
        center = wait_window(app, "Quibex Message Center", 60)
        if center is None:
            reader.fail("no top-level 'Quibex Message Center'")
            return
        check_top_level(center, "Quibex Message Center", {"frame"})
        check_controls_named(center, "message center")


main_window_editor_recorder_and_about()
message_center()
reader.finish("names_and_roles")
