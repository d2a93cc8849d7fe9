#!/usr/bin/python3
"""pbroj as a screen reader meets it on the desktop's accessibility bus.

Runs in a private session bus (dbus-run-session) on a private X server
(with-xvfb.sh). Starts the accessibility bus itself (at-spi-bus-launcher),
switches assistive tools on through the bus's org.a11y.Status IsEnabled,
as a screen reader does, and reads the programs with pyatspi, the library
Orca is built on: pbroj's window, its controls and the events of a lookup,
a sort and of Tab; and the failure boxes of the default error handler and
of the crash-report tool. Every process it starts it ends by its PID.
Nothing here passes without having read the program: a bus or a program
that cannot be reached is a failure.

Usage: tst_screen_reader.py PBROJ FAILURE_PBROJ FAILURE_CHILD CRASH_REPORT
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
TITLE = "Kodavir - Brelkom - Varnok"
LOADING = "Ucitavanje spiska. Molim sacekajte..."
SORTING = "Sortiranje. Molim sacekajte..."
TABLE = "Spisak postanskih brojeva"

failures = []
started = []  # every process this test started, ended by its PID at the end
events = []  # (type, role, name, detail1, source) as a screen reader hears them


def check(condition, what):
    print(("ok: " if condition else "FAIL: ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


def start(arguments, **options):
    process = subprocess.Popen(arguments, **options)
    started.append(process)
    return process


def end_registry():
    """Ends the accessibility bus's registry, which that bus started, by its PID."""
    try:
        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        address = session_call(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                               "GetAddress", None)[0]
        flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                 | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
        bus = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)
        pid = session_call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                           GLib.Variant("(s)", ("org.a11y.atspi.Registry",)))[0]
    except GLib.GError:
        return
    os.kill(pid, signal.SIGTERM)
    # Its parent, the bus, collects it.
    pump_until(lambda: not os.path.exists("/proc/%d" % pid) or
               open("/proc/%d/stat" % pid).read().split()[2] == "Z", 5)


def end_all():
    end_registry()
    for process in reversed(started):
        if process.poll() is None:
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait(5)


def pump_until(condition, seconds):
    """Handles the bus's events until condition() holds, for `seconds` at most."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while True:
        result = condition()
        if result or time.monotonic() > deadline:
            return result
        if not context.iteration(False):
            time.sleep(0.002)


# --- the accessibility bus ----------------------------------------------------

def session_call(bus, name, path, interface, method, arguments):
    return bus.call_sync(name, path, interface, method, arguments, None,
                         Gio.DBusCallFlags.NONE, 5000, None).unpack()


def switch_assistive_tools_on():
    """Starts the accessibility bus and switches assistive tools on."""
    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        return check(False, "a private session bus (run under dbus-run-session)")
    if not check(os.access(LAUNCHER, os.X_OK), LAUNCHER + " is there"):
        return False
    # No settings daemon: the launcher reads its settings from memory.
    start([LAUNCHER, "--launch-immediately"],
          env=dict(os.environ, GSETTINGS_BACKEND="memory"))
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)

    def owned():
        return session_call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                            "org.freedesktop.DBus", "NameHasOwner",
                            GLib.Variant("(s)", ("org.a11y.Bus",)))[0]

    if not check(pump_until(owned, 10), "the accessibility bus is up"):
        return False
    session_call(bus, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties",
                 "Set", GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled",
                                               GLib.Variant("b", True))))
    enabled = session_call(bus, "org.a11y.Bus", "/org/a11y/bus",
                           "org.freedesktop.DBus.Properties", "Get",
                           GLib.Variant("(ss)", ("org.a11y.Status", "IsEnabled")))[0]
    return check(enabled, "assistive tools switched on (org.a11y.Status IsEnabled)")


def hear(event):
    # Role first: a tool that is told of an object asks for what it is, then
    # for its name, and a transient one answers only until its name is read.
    try:
        role = event.source.getRoleName()
        name = event.source.name
    except Exception:  # the object is gone
        role = name = None
    events.append((event.type, role, name, event.detail1, event.source))


def listen():
    for kind in ("object:state-changed:showing", "object:state-changed:selected",
                 "object:state-changed:focused", "window:activate"):
        pyatspi.Registry.registerEventListener(hear, kind)


def heard(kind, role=None, name=None, since=0):
    """Events of `kind` heard since events[since], a state's change to on only."""
    return [e for e in events[since:] if e[0] == kind
            and (e[3] == 1 or not kind.startswith("object:state-changed"))
            and (role is None or e[1] == role) and (name is None or e[2] == name)]


def application(pid, seconds=15):
    """The accessible application of process `pid`, once it is on the bus."""
    def found():
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                pass
        return None
    return pump_until(found, seconds)


def descendants(root, role):
    """Every descendant of `root` with `role`, tables not entered."""
    found = []
    for child in root:
        if child is None:
            continue
        if child.getRole() == role:
            found.append(child)
        if child.getRole() != pyatspi.ROLE_TABLE:
            found.extend(descendants(child, role))
    return found


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True, timeout=10)


# --- pbroj's window ---------------------------------------------------------------

def read_the_window(pbroj, home):
    program = start([pbroj], env=dict(os.environ, HOME=home))
    app = application(program.pid)
    if not check(app is not None, "pbroj is on the accessibility bus"):
        return
    check(bool(pump_until(lambda: heard("object:state-changed:focused", "text", "Mesto:"), 10)),
          "the focus goes to the edit named Mesto:")

    shown = heard("object:state-changed:showing", "notification", LOADING)
    check(len(shown) == 1, "the loading message is announced as a notification with its "
          "text, once (%d)" % len(shown))

    frames = [c for c in app if c is not None and c.getRole() == pyatspi.ROLE_FRAME]
    check(len(frames) == 1 and frames[0].name == TITLE,
          "the window is a frame named by its title: %s"
          % [(c.getRoleName(), c.name) for c in app if c is not None])
    if not frames:
        return
    frame = frames[0]
    check(frame.getState().contains(pyatspi.STATE_ACTIVE), "the frame is the active window")
    check(bool(heard("window:activate", "frame", TITLE)), "its activation is announced")

    edits = {e.name: e for e in descendants(frame, pyatspi.ROLE_TEXT)}
    check(sorted(edits) == ["Mesto:", "Opstina:", "Postanski broj:"],
          "three edits named by their labels: %s" % sorted(edits))
    for name, edit in edits.items():
        labels = [t.getTarget(0).name for t in edit.getRelationSet()
                  if t.getRelationType() == pyatspi.RELATION_LABELLED_BY]
        check(labels == [name], "%s is labelled by the label %s" % (name, labels))

    tables = descendants(frame, pyatspi.ROLE_TABLE)
    if not check(len(tables) == 1, "one table"):
        return
    grid = tables[0]
    table = grid.queryTable()
    check(grid.name == TABLE, "the table is named %r (%r)" % (TABLE, grid.name))
    check(table.nRows == 1516 and table.nColumns == 3,
          "1516 rows of 3 columns (%d, %d)" % (table.nRows, table.nColumns))
    captions = [table.getColumnHeader(c).name for c in range(table.nColumns)]
    check(captions == ["Postanski broj", "Mesto", "Opstina"], "column captions %s" % captions)
    row = list(table.getSelectedRows())
    cells = [table.getAccessibleAt(row[0], c).name for c in range(3)] if row else []
    check(row == [0] and cells == ["11000", "BEOGRAD 6", "SAVSKI VENAC"],
          "the selected row: %s %s" % (row, cells))

    bars = descendants(frame, pyatspi.ROLE_STATUS_BAR)
    panels = [p.name for p in descendants(bars[0], pyatspi.ROLE_LABEL)] if bars else []
    check(len(bars) == 1 and panels == ["brelkom.example", "BESPLATAN PROGRAM",
                                        "varnok.example"],
          "a status bar whose panels read %s" % panels)

    look_up(table, "ni")
    move_the_focus(["Opstina:", "table cell", "Postanski broj:", "Mesto:"])
    # The direction alternates from sort to sort, whatever the column.
    sort(table, 1, ascending=True)
    sort(table, 2, ascending=False)
    move_the_focus(["Postanski broj:"])

    activated = {e[2] for e in heard("window:activate")}
    check(activated == {TITLE}, "no window but the main window was activated: %s" % activated)
    frame_active = frame.getState().contains(pyatspi.STATE_ACTIVE)
    check(frame_active, "the main window is still the active one")


def selected_cell_after(since, seconds=5):
    """The table cell of the next selection event after events[since:]."""
    found = pump_until(lambda: heard("object:state-changed:selected", "table cell",
                                     since=since), seconds)
    return found[0] if found else None


def look_up(table, keys):
    typed = ""
    for key in keys:
        typed += key.upper()
        since = len(events)
        xdotool("key", key)
        event = selected_cell_after(since)
        if not check(event is not None, "typing %r selects a row, and says so" % typed):
            continue
        row = list(table.getSelectedRows())
        place = table.getAccessibleAt(row[0], 1).name if row else ""
        first = table.getAccessibleAt(row[0], 0).name if row else ""
        check(place.startswith(typed) and event[2] == first,
              "after %r the cell %s of the row of %s is selected" % (typed, event[2], place))


def move_the_focus(names):
    for name in names:
        since = len(events)
        xdotool("key", "Tab")
        role = "table cell" if name == "table cell" else "text"
        found = pump_until(lambda: heard("object:state-changed:focused", role,
                                         None if role == "table cell" else name,
                                         since=since), 5)
        check(bool(found), "Tab moves the focus to %s" % name)


def sort(table, column, ascending):
    header = table.getColumnHeader(column)
    x, y, width, height = header.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    since = len(events)
    xdotool("mousemove", str(x + width // 2), str(y + height // 2), "click", "1")
    announced = pump_until(lambda: heard("object:state-changed:showing", "notification",
                                         since=since), 5)
    check([e[2] for e in announced] == [SORTING],
          "a click on %s announces the wait message %s"
          % (header.name, [e[2] for e in announced]))
    event = selected_cell_after(since)
    row = list(table.getSelectedRows())
    first = table.getAccessibleAt(row[0], 0).name if row else None
    check(event is not None and event[2] == first,
          "the row then shown is announced: %s" % (event[2] if event else None))
    places = [table.getAccessibleAt(r, column).name for r in (0, 1, 1515)]
    ordered = places == sorted(places) if ascending else places == sorted(places, reverse=True)
    check(ordered, "the list reads sorted by %s: %s" % (header.name, places))


# --- failure boxes ---------------------------------------------------------------

def boxes_of(app):
    """The boxes `app` shows; none once it has ended."""
    try:
        return [c for c in app if c is not None and c.getRole() in
                (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT)
                and c.getState().contains(pyatspi.STATE_SHOWING)]
    except GLib.GError:
        return []


def read_and_confirm_box(pid, title, what, seconds=15):
    """Reads the box that process `pid` shows and presses its OK button."""
    app = application(pid, seconds)
    if not check(app is not None, "%s: the program is on the accessibility bus" % what):
        return None
    boxes = pump_until(lambda: [b for b in boxes_of(app) if b.name == title], seconds)
    if not check(bool(boxes), "%s: a box titled %r is read (%s)"
                 % (what, title, [(c.getRoleName(), c.name) for c in app if c is not None])):
        return None
    box = boxes[0]
    texts = [t.name for t in descendants(box, pyatspi.ROLE_LABEL) if t.name]
    buttons = descendants(box, pyatspi.ROLE_PUSH_BUTTON)
    check([b.name for b in buttons] == ["OK"], "%s: one button, OK" % what)
    if buttons:
        action = buttons[0].queryAction()
        action.doAction(0)
        pump_until(lambda: box not in boxes_of(app), seconds)
    return texts[0] if len(texts) == 1 else texts


def screen_form(report):
    return report.replace(b"\r\n", b"\n").decode("latin-1")


def read_the_error_box(failure_pbroj, home):
    work = tempfile.mkdtemp(dir=home)
    shutil.copy(failure_pbroj, os.path.join(work, "pbroj"))
    program = start([os.path.join(work, "pbroj")],
                    env=dict(os.environ, HOME=home, PBROJ_TEST_FAIL="key",
                             PBROJ_TEST_BOXES_STAY="1"),
                    stdout=subprocess.DEVNULL)
    text = read_and_confirm_box(program.pid, "Error", "a failure in a key handler")
    try:
        code = program.wait(10)
    except subprocess.TimeoutExpired:
        code = None
    check(code == 1, "the program ends with exit code 1 once the box is confirmed (%s)" % code)
    with open(os.path.join(work, "Error.txt"), "rb") as file:
        report = screen_form(file.read())
    check(report.startswith("Error BASE/???  Excepcion no controlada: std::runtime_error: key"),
          "the report names the failure")
    check(text == report, "the box reads the report's text: %r" % text)


def read_the_crash_boxes(failure_child, crash_report, home):
    work = tempfile.mkdtemp(dir=home)
    shutil.copy(failure_child, os.path.join(work, "failure_child"))
    shutil.copy(crash_report, os.path.join(work, "pbroj-crash-report"))
    program = start([os.path.join(work, "failure_child"), "segv"],
                    env=dict(os.environ, HOME=home), stdout=subprocess.DEVNULL)
    # The boxes are the crash-report tool's, a process the crashed one starts.
    helpers = []

    def tool():
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            try:
                if app is not None and app.name == "pbroj-crash-report":
                    return app.get_process_id()
            except Exception:
                pass
        return None

    pid = pump_until(tool, 15)
    if not check(pid is not None, "the crash-report tool is on the accessibility bus"):
        return
    helpers.append(pid)
    first = read_and_confirm_box(pid, "Error", "the crash's first box")
    check(first == "General Protection Fault.", "it reads %r" % first)
    lines = read_and_confirm_box(pid, "Error", "the crash's call lines")
    fault = read_and_confirm_box(pid, "Error de Protecci\u00f3n General", "the protection fault")
    try:
        program.wait(15)
    except subprocess.TimeoutExpired:
        pass
    with open(os.path.join(work, "Error.txt"), "rb") as file:
        report = screen_form(file.read())
    calls = report[len("General Protection Fault.\n"):]
    check(calls.startswith("- Llamado desde crashNullWrite("),
          "the report holds the call lines: %r" % calls[:60])
    check(isinstance(lines, str) and lines.rstrip("\n") == calls.rstrip("\n"),
          "the second box reads the call lines: %r" % lines)
    check(fault == lines, "the protection-fault box reads them too: %r" % fault)
    for pid in helpers:
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass


def main():
    if len(sys.argv) != 5:
        print(__doc__)
        return 2
    pbroj, failure_pbroj, failure_child, crash_report = sys.argv[1:]
    home = tempfile.mkdtemp()
    try:
        if switch_assistive_tools_on():
            global pyatspi
            import pyatspi  # after the bus is up: it joins it on import
            listen()
            read_the_window(pbroj, home)
            read_the_error_box(failure_pbroj, home)
            read_the_crash_boxes(failure_child, crash_report, home)
    finally:
        end_all()
        shutil.rmtree(home, ignore_errors=True)
    print("%d failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
