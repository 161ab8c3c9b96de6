"""Zembrot as a screen reader meets it, over the accessibility bus, while xdotool
types on the X server (both started by screen_reader_under_xvfb.sh).

    screen_reader.py <identifier of a child named NAME> <NAME>

Finds the frame, the page tab, the tool bars, the status bar and its panels by role;
selects the child's row through the list's Selection interface, hears the value labels
announce their new values and reads the eight values as text, each through its caption
label's label-for relation; checks that Tab moves the focus through the ribbon's
buttons in their order with the focus drawn (the ribbon's pixels change each time);
clicks the application button twice and finds it neither pressed nor expanded, the
focus back where it was; and goes back to Close with Shift+Tab and presses it with
Enter. Prints one line per failure and exits with 1 on any."""

import subprocess
import sys
import time

import pyatspi
from gi.repository import Atspi, GLib

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message, flush=True)
    return condition


def pump(seconds, until=lambda: False):
    """Dispatches the bus's events for at most seconds, or until until() holds."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline and not until():
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)
    return until()


def walk(accessible, depth=0):
    if accessible is None or depth > 14:
        return
    yield accessible
    for i in range(accessible.childCount):
        yield from walk(accessible.getChildAtIndex(i), depth + 1)


def find(root, role, name=None):
    for accessible in walk(root):
        if accessible.getRole() == role and (name is None or accessible.name == name):
            return accessible
    return None


def text_of(accessible):
    text = accessible.queryText()
    return text.getText(0, text.characterCount)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        candidate = desktop.getChildAtIndex(i)
        if candidate is not None and candidate.name.lower() == "zembrot":
            candidate.set_cache_mask(Atspi.Cache.NONE)
            candidate.clear_cache()
            return candidate
    return None


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "60", *keys], check=True)
    time.sleep(0.3)


def window_id():
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Zembrot$"],
                           capture_output=True, text=True).stdout.split()
    return found[0] if found else None


def ribbon_pixels(window):
    """The ribbon's 552 by 133 pixels, raw."""
    return subprocess.run(["import", "-window", window, "-crop", "552x133+0+0", "-depth", "8",
                           "rgb:-"], capture_output=True, check=True).stdout


def name_of_selected(app):
    rows = find(app, pyatspi.ROLE_LIST, "Processes")
    for i in range(rows.childCount if rows is not None else 0):
        if rows.getChildAtIndex(i).getState().contains(pyatspi.STATE_SELECTED):
            return rows.getChildAtIndex(i).name
    return None


def focused(root):
    for accessible in walk(root):
        if accessible.getState().contains(pyatspi.STATE_FOCUSED):
            return accessible
    return None


def proc_stat(pid):
    with open(f"/proc/{pid}/stat", "rb") as stat:
        fields = stat.read().rsplit(b")", 1)[1].split()
    # Counted from the field after the name: state is field 3.
    return {"ppid": int(fields[1]), "flags": int(fields[6]), "priority": int(fields[15]),
            "threads": int(fields[17])}


def read_structure(app):
    frame = None
    for i in range(app.childCount):
        child = app.getChildAtIndex(i)
        if child.getRole() == pyatspi.ROLE_FRAME and child.name == "Zembrot":
            frame = child
    if not check(frame is not None, "no frame named Zembrot among the application's windows"):
        return None
    tab = find(frame, pyatspi.ROLE_PAGE_TAB, "Actions")
    if check(tab is not None, "no page tab Actions"):
        check(tab.parent.getRole() == pyatspi.ROLE_PAGE_TAB_LIST, "Actions is not in a page tab list")
        check(tab.getState().contains(pyatspi.STATE_SELECTED), "the page tab Actions is not selected")
    for caption in ("Select a Process then Choose an Action", "Information"):
        check(find(frame, pyatspi.ROLE_TOOL_BAR, caption) is not None, f"no tool bar {caption!r}")
    status = find(frame, pyatspi.ROLE_STATUS_BAR)
    if check(status is not None, "no status bar"):
        panels = [status.getChildAtIndex(i) for i in range(status.childCount)]
        check([p.getRole() for p in panels] == [pyatspi.ROLE_LABEL] * 3,
              f"the status bar's panels are {[p.getRoleName() for p in panels]}")
        if len(panels) == 3:
            check(text_of(panels[0]) == "Version 2.0.1 - Jan 2010",
                  f"panel 0 reads {text_of(panels[0])!r}")
            check(":" in text_of(panels[2]), f"the clock reads {text_of(panels[2])!r}")
    kill = find(frame, pyatspi.ROLE_PUSH_BUTTON, "Kill Process")
    if check(kill is not None, "no push button Kill Process"):
        check(not kill.getState().contains(pyatspi.STATE_ENABLED), "Kill is enabled at start")
        check(kill.description == "Hard Kill the selected process", f"Kill's description {kill.description!r}")
    return frame


CAPTIONS = ["Flags", "Usage Count", "Process ID", "Default Heap ID", "Module ID", "Thread Count",
            "Parent Process ID", "Base Priority"]


def read_values(frame, pid, name):
    rows = find(frame, pyatspi.ROLE_LIST, "Processes")
    if not check(rows is not None, "no list Processes"):
        return
    index = next((i for i in range(rows.childCount) if rows.getChildAtIndex(i).name == name), None)
    if not check(index is not None, f"the list does not show {name}"):
        return
    heard = []

    def hear(event):
        heard.append((event.type, event.source.name if event.source else ""))

    events = ("object:property-change:accessible-name", "object:text-changed")
    pyatspi.Registry.registerEventListener(hear, *events)
    # Give the program time to learn that someone listens: it sends only what is heard.
    pump(1.0)
    rows.queryTable().addRowSelection(index)
    pid_text = str(pid)
    pump(5.0, lambda: any(t.startswith("object:property-change:accessible-name") and n == pid_text
                          for t, n in heard))
    check(any(t.startswith("object:property-change:accessible-name") and n == pid_text
              for t, n in heard), f"no name change to {pid_text} was announced; heard {heard[:6]}")
    check(any(t.startswith("object:text-changed:insert") for t, _ in heard),
          "no text insertion was announced")
    pyatspi.Registry.deregisterEventListener(hear, *events)

    stat = proc_stat(pid)
    expected = [str(stat["flags"]), "0", pid_text, "0", "0", str(stat["threads"]),
                str(stat["ppid"]), str(stat["priority"])]
    read = []
    for caption in CAPTIONS:
        label = find(frame, pyatspi.ROLE_LABEL, caption)
        value = None
        if label is not None:
            for relation in label.getRelationSet():
                if relation.getRelationType() == pyatspi.RELATION_LABEL_FOR:
                    value = relation.getTarget(0)
        if not check(value is not None, f"the caption {caption!r} labels nothing"):
            read.append(None)
            continue
        labelled_by = [r.getTarget(0).name for r in value.getRelationSet()
                       if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
        check(labelled_by == [caption], f"{caption}'s value is labelled by {labelled_by}")
        check(value.name == text_of(value), f"{caption}'s value is named {value.name!r}")
        read.append(text_of(value))
    check(read == expected, f"the values read {read}, not {expected}")
    print("values:", dict(zip(CAPTIONS, read)), flush=True)


def focused_name(app):
    return getattr(focused(app), "name", None)


def focused_row(rows):
    for i in range(rows.childCount):
        row = rows.getChildAtIndex(i)
        if row.getState().contains(pyatspi.STATE_FOCUSED):
            return row
    return None


def refresh_by_keyboard(app):
    """The last row selected by keyboard, Refresh List pressed with the space bar, and
    back to the list with Shift+Tab: the keyboard stands on a row in view, none selected."""
    rows = find(app, pyatspi.ROLE_LIST, "Processes")
    if not check(rows is not None and rows.childCount > 0, "no list Processes with rows"):
        return
    key("End")
    first = rows.getChildAtIndex(0)
    if first.getState().contains(pyatspi.STATE_SHOWING):
        print("refresh by keyboard: skipped, every row is in view", flush=True)
        return
    check(name_of_selected(app) == rows.getChildAtIndex(rows.childCount - 1).name,
          "End did not select the last row")
    key("Tab", "Tab")
    if not check(focused_name(app) == "Refresh List", f"Tab reached {focused_name(app)!r}"):
        return
    key("space")
    key("shift+Tab", "shift+Tab")
    check(focused_name(app) == "Processes", f"Shift+Tab reached {focused_name(app)!r}, not the list")
    row = focused_row(rows)
    if check(row is not None, "no row of the list has the focus after the refresh"):
        check(row.getState().contains(pyatspi.STATE_SHOWING),
              f"the focused row {row.name!r} is out of view after the refresh")
        check(row.getIndexInParent() == 0, f"the focused row is row {row.getIndexInParent()}, not the first")
    check(name_of_selected(app) is None, f"{name_of_selected(app)!r} is selected after the refresh")
    print("refresh by keyboard: checked", flush=True)


def tab_through_ribbon(app, window):
    # The list first, the pointer well away from the ribbon.
    subprocess.run(["xdotool", "mousemove", "--window", window, "150", "400"], check=True)
    # The list has the focus from the start.
    check(focused_name(app) in ("Processes", name_of_selected(app)),
          f"{focused_name(app)!r} has the focus, not the list")
    before = ribbon_pixels(window)
    for name in ["Kill Process", "Refresh List", "Close", "Help", "Internet"]:
        key("Tab")
        check(focused_name(app) == name, f"Tab focused {focused_name(app)!r}, not {name!r}")
        after = ribbon_pixels(window)
        check(after != before, f"the ribbon looks the same with {name} focused")
        before = after
    print("tab order: checked", flush=True)


def application_button_twice(app, window):
    """A popup menu is no top-level object on the bus (screen readers meet it by its
    focus), so the button's expanded state tells whether its menu is open."""
    orb = next((a for a in walk(app) if a.name == "Application menu"), None)
    if not check(orb is not None, "no application button"):
        return
    expanded = lambda: orb.getState().contains(pyatspi.STATE_EXPANDED)
    subprocess.run(["xdotool", "mousemove", "--window", window, "34", "28", "click", "1"], check=True)
    check(pump(3.0, expanded), "the application button did not open its menu")
    subprocess.run(["xdotool", "click", "1"], check=True)
    check(pump(3.0, lambda: not expanded()), "the menu is open after the second click on its button")
    time.sleep(0.5)
    check(not expanded(), "the second click on the button opened its menu again")
    check(not orb.getState().contains(pyatspi.STATE_PRESSED), "the application button stays pressed")
    subprocess.run(["xdotool", "mousemove", "--window", window, "150", "400"], check=True)


def main():
    pid, name = int(sys.argv[1]), sys.argv[2]
    app = application()
    if app is None:
        print("FAIL: Zembrot is not on the accessibility bus")
        return 1
    window = window_id()
    frame = read_structure(app)
    if frame is not None:
        read_values(frame, pid, name)
        refresh_by_keyboard(app)
        tab_through_ribbon(app, window)
        application_button_twice(app, window)
        # Back to Close (Internet, Help, Close) and Enter.
        # The menu gave the focus back to Internet; back to Close with Shift+Tab.
        check(focused_name(app) == "Internet", f"{focused_name(app)!r} has the focus after the menu")
        key("shift+Tab", "shift+Tab")
        check(focused_name(app) == "Close", f"Shift+Tab reached {focused_name(app)!r}, not Close")
        key("Return")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
