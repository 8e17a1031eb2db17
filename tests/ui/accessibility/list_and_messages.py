"""The task list and the message center as a screen reader hears them, over the real AT-SPI
stack: in each of the four view styles one item per entry, named by the entry, and moving
through the list gives focus events naming the entry reached, none from the hidden view; a
message that falls due gives an event carrying its line.
Usage: with-xvfb.sh --wm with-atspi.sh /usr/bin/python3 list_and_messages.py path/to/quibex"""
import datetime
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import atspi_reader as reader  # noqa: E402

CAPTION = "Quibex Task Scheduler 1.0"
FOCUSED = "object:state-changed:focused"
SELECTED = "object:state-changed:selected"

# Weekly on a day three days away: nothing falls due while the test runs.
DAY = (datetime.date.today() + datetime.timedelta(days=3)).strftime("%A")
ENTRIES = (
    ("Alpha", "Weekly", DAY, "9:00AM", "Message", "Time for tea", "", "New"),
    ("Beta", "Weekly", DAY, "10:00AM", "Program", "/bin/true --beta", "", "New"),
    ("Gamma", "Weekly", DAY, "11:00AM", "Message", "Lunch", "", "New"),
)

# ViewType, the shown view's role and its items' role, the keys to the next and the previous
# entry: the icon styles lay the entries out from left to right, the others from top to bottom.
VIEWS = (
    (0, "View Large Icons", "list", "list item", "Right", "Left"),
    (1, "View Small Icons", "list", "list item", "Right", "Left"),
    (2, "View List", "list", "list item", "Down", "Up"),
    (3, "View Details", "tree", "table cell", "Down", "Up"),
)

# Due at the first tick (never run, past their time at any moment of the day), asked nothing;
# then Run Now pressed through the reader's actions, with the center in front and the entry
# still the main window's selected one.
TEA = ("Tea", "Every 15 Minutes", "", "12:00AM", "Message", "Time for tea", "", "New")
CAKE = ("Cake", "Every 15 Minutes", "", "12:00AM", "Message", "Time for cake", "", "New")
DUE_MESSAGES = (
    ("one line", (TEA,), 0),
    ("two lines in one tick", (TEA, CAKE), 0),
    ("a line while the center is in front", (TEA,), 1),
)


def activate(title):
    subprocess.run(["xdotool", "search", "--sync", "--name", f"^{title}$", "windowactivate",
                    "--sync"], check=True, timeout=60)


def shown_view(app, role):
    views = reader.wait_until(30, lambda: reader.find(app, role=role, name="Task List",
                                                      showing=True))
    return views[0] if views else None


def children(node, role):
    result = []
    for i in range(reader.safe(lambda: node.childCount, 0)):
        child = reader.safe(lambda: node.getChildAtIndex(i), None)
        if child is not None and reader.safe(lambda: child.getRoleName(), "") == role:
            result.append(child)
    return result


def check_items(caption, view, item_role):
    items = children(view, item_role)
    if item_role == "table cell":
        # A row of cells per entry, the first named by the entry.
        columns = len(ENTRIES[0])
        names = [reader.safe(lambda: c.name, "") for c in items[::columns]]
        if len(items) != columns * len(ENTRIES) or names != [e[0] for e in ENTRIES]:
            reader.fail(f"{caption}: the rows' first cells read {names} of {len(items)} cells")
        return
    names = [reader.safe(lambda: item.name, "") for item in items]
    if names != [e[0] for e in ENTRIES]:
        reader.fail(f"{caption}: the list's items read {names}, not one per entry by its name")
        return
    for item, entry in zip(items, ENTRIES):
        description = reader.safe(lambda: item.description, "")
        missing = [text for text in entry[1:] if text and text not in description]
        if missing or "Next run" not in description:
            reader.fail(f"{caption}: the item of {entry[0]} is described as '{description}'")


def check_moves(caption, events, item_role, forward, back):
    first, second, last = (e[0] for e in ENTRIES)
    for key, reached in (("Home", first), (forward, second), (back, first), ("End", last)):
        events.clear()
        reader.keys(key)

        def heard():
            return any(e.kind == FOCUSED and e.detail1 == 1 and e.name == reached
                       for e in events.seen)

        if not reader.wait_until(10, heard):
            reader.fail(f"{caption}: {key} gave no focus event for {reached}: {events.seen}")
        seen = events.after(1.0)
        for e in seen:
            if e.kind not in (FOCUSED, SELECTED):
                continue
            if not e.showing:
                reader.fail(f"{caption}: {key}: an event from a hidden object: {e}")
            elif e.kind == FOCUSED and e.detail1 == 1 and (e.role != item_role or e.name != reached):
                reader.fail(f"{caption}: {key}: focus went to {e}, not to the {item_role} {reached}")


def check_view(binary, view_type, caption, view_role, item_role, forward, back):
    events = reader.Events()
    settings = f"[Task]\nAskBeforeRun=N\nViewType={view_type}\n"
    with reader.Program(binary, reader.task_file(*ENTRIES), settings=settings):
        app = reader.started_application(caption)
        if app is None:
            return
        view = shown_view(app, view_role)
        if view is None:
            reader.fail(f"{caption}: no {view_role} 'Task List' on screen")
            reader.dump(app)
            return
        check_items(caption, view, item_role)
        activate(CAPTION)
        check_moves(caption, events, item_role, forward, back)


def check_due_message(binary, case, entries, run_now_presses):
    events = reader.Events()
    with reader.Program(binary, reader.task_file(*entries)):
        app = reader.started_application(case)
        if app is None:
            return
        count = len(entries)
        for press in range(run_now_presses + 1):
            if press > 0:
                events.clear()
                buttons = reader.find(app, role="push button", name="Run Now")
                if not buttons:
                    reader.fail(f"{case}: no Run Now button")
                    return
                buttons[0].queryAction().doAction(0)
                count += 1
            if not heard_newest_line(case, app, events, count):
                return


def heard_newest_line(case, app, events, count):
    def newest_line():
        lists = reader.find(app, role="list", name="Messages")
        lines = children(lists[0], "list item") if lists else []
        return len(lines) == count and reader.safe(lambda: lines[-1].name, None)

    line = reader.wait_until(30, newest_line)
    if not line:
        reader.fail(f"{case}: the message center never held {count} line(s)")
        return False

    def heard():
        return any(e.kind in (FOCUSED, SELECTED) and e.detail1 == 1 and e.name == line
                   or e.kind == "object:announcement" and line in (e.data_text or "")
                   for e in events.seen)

    if not reader.wait_until(30, heard):
        reader.fail(f"{case}: no event carries the line '{line}': {events.seen}")
        return False
    # What the reader says last is the line, not the list around it.
    focused = [e for e in events.after(1.0) if e.kind == FOCUSED and e.detail1 == 1]
    if focused and focused[-1].name != line:
        reader.fail(f"{case}: the focus ends on {focused[-1]}, not on the line '{line}'")
        return False
    return True


def main():
    binary = sys.argv[1]
    for row in VIEWS:
        check_view(binary, *row)
    for row in DUE_MESSAGES:
        check_due_message(binary, *row)
    reader.finish("the list and the message center")


main()
