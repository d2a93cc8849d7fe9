#!/usr/bin/python3
"""pbroj's window as a screen reader meets it on the accessibility bus.

Read with pyatspi as Orca would: the frame and its title, the three edits
by their labels, the named list with its rows, captions and selected row,
the status bar; the selection events of a lookup typed into eMesto, the
wait message announced on each header click and the row then shown, and
the focus events of Tab. Keys and clicks are real input (xdotool).
Run under with-xvfb.sh and dbus-run-session (see screen_reader.py).

Usage: tst_screen_reader.py PBROJ
"""

import os
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing written beside the sources
import screen_reader as sr  # noqa: E402

TITLE = "Kodavir - Brelkom - Varnok"
LOADING = "Ucitavanje spiska. Molim sacekajte..."
SORTING = "Sortiranje. Molim sacekajte..."
TABLE = "Spisak postanskih brojeva"


def read_the_window(pbroj, home):
    program = sr.start([pbroj], env=dict(os.environ, HOME=home))
    app = sr.application(program.pid)
    if not sr.check(app is not None, "pbroj is on the accessibility bus"):
        return
    focused = sr.pump_until(
        lambda: sr.heard("object:state-changed:focused", "text", "Mesto:"), 10)
    sr.check(bool(focused), "the focus goes to the edit named Mesto:")

    # The program joins the bus at the loading message where the registry
    # has answered by then (it is asked as soon as the bus is there).
    shown = [e[2] for e in sr.heard("object:state-changed:showing", "notification")]
    sr.check(shown == [LOADING], "the loading message is announced as a notification with its "
             "text, once: %s" % shown)

    frames = [c for c in app if c is not None and c.getRole() == sr.pyatspi.ROLE_FRAME]
    sr.check(len(frames) == 1 and frames[0].name == TITLE,
             "the window is a frame named by its title: %s"
             % [(c.getRoleName(), c.name) for c in app if c is not None])
    if not frames:
        return
    frame = frames[0]
    sr.check(frame.getState().contains(sr.pyatspi.STATE_ACTIVE), "the frame is the active window")
    sr.check(bool(sr.heard("window:activate", "frame", TITLE)), "its activation is announced")

    edits = {e.name: e for e in sr.descendants(frame, sr.pyatspi.ROLE_TEXT)}
    sr.check(sorted(edits) == ["Mesto:", "Opstina:", "Postanski broj:"],
             "three edits named by their labels: %s" % sorted(edits))
    for name, edit in edits.items():
        labels = [t.getTarget(0).name for t in edit.getRelationSet()
                  if t.getRelationType() == sr.pyatspi.RELATION_LABELLED_BY]
        sr.check(labels == [name], "%s is labelled by the label %s" % (name, labels))

    tables = sr.descendants(frame, sr.pyatspi.ROLE_TABLE)
    if not sr.check(len(tables) == 1, "one table"):
        return
    grid = tables[0]
    table = grid.queryTable()
    sr.check(grid.name == TABLE, "the table is named %r (%r)" % (TABLE, grid.name))
    sr.check(table.nRows == 1516 and table.nColumns == 3,
             "1516 rows of 3 columns (%d, %d)" % (table.nRows, table.nColumns))
    captions = [table.getColumnHeader(c).name for c in range(table.nColumns)]
    sr.check(captions == ["Postanski broj", "Mesto", "Opstina"], "column captions %s" % captions)
    row = list(table.getSelectedRows())
    cells = [table.getAccessibleAt(row[0], c).name for c in range(3)] if row else []
    sr.check(row == [0] and cells == ["11000", "BEOGRAD 6", "SAVSKI VENAC"],
             "the selected row: %s %s" % (row, cells))

    bars = sr.descendants(frame, sr.pyatspi.ROLE_STATUS_BAR)
    panels = [p.name for p in sr.descendants(bars[0], sr.pyatspi.ROLE_LABEL)] if bars else []
    sr.check(len(bars) == 1 and panels == ["brelkom.example", "BESPLATAN PROGRAM",
                                           "varnok.example"],
             "a status bar whose panels read %s" % panels)

    look_up(table, "ni")
    move_the_focus(["Opstina:", "table cell", "Postanski broj:", "Mesto:"])
    # The direction alternates from sort to sort, whatever the column.
    sort(table, 1, ascending=True)
    sort(table, 2, ascending=False)
    move_the_focus(["Postanski broj:"])

    activated = {e[2] for e in sr.heard("window:activate")}
    sr.check(activated == {TITLE}, "no window but the main window was activated: %s" % activated)
    frame_active = frame.getState().contains(sr.pyatspi.STATE_ACTIVE)
    sr.check(frame_active, "the main window is still the active one")


def selected_cell_after(since, seconds=5):
    """The table cell of the next selection event after sr.events[since:]."""
    found = sr.pump_until(lambda: sr.heard("object:state-changed:selected", "table cell",
                                           since=since), seconds)
    return found[0] if found else None


def look_up(table, keys):
    typed = ""
    for key in keys:
        typed += key.upper()
        since = len(sr.events)
        sr.xdotool("key", key)
        event = selected_cell_after(since)
        if not sr.check(event is not None, "typing %r selects a row, and says so" % typed):
            continue
        row = list(table.getSelectedRows())
        place = table.getAccessibleAt(row[0], 1).name if row else ""
        first = table.getAccessibleAt(row[0], 0).name if row else ""
        sr.check(place.startswith(typed) and event[2] == first,
                 "after %r the cell %s of the row of %s is selected" % (typed, event[2], place))


def move_the_focus(names):
    for name in names:
        since = len(sr.events)
        sr.xdotool("key", "Tab")
        role = "table cell" if name == "table cell" else "text"
        found = sr.pump_until(lambda: sr.heard("object:state-changed:focused", role,
                                               None if role == "table cell" else name,
                                               since=since), 5)
        sr.check(bool(found), "Tab moves the focus to %s" % name)


def sort(table, column, ascending):
    header = table.getColumnHeader(column)
    x, y, width, height = header.queryComponent().getExtents(sr.pyatspi.DESKTOP_COORDS)
    since = len(sr.events)
    sr.xdotool("mousemove", str(x + width // 2), str(y + height // 2), "click", "1")
    event = selected_cell_after(since)
    # By the row's event the sort is over and its message gone.
    announced = [e[2] for e in sr.heard("object:state-changed:showing", "notification",
                                        since=since)]
    sr.check(announced == [SORTING],
             "a click on %s announces the wait message, once: %s" % (header.name, announced))
    row = list(table.getSelectedRows())
    first = table.getAccessibleAt(row[0], 0).name if row else None
    after = event is not None and announced and sr.events.index(event) > min(
        i for i, e in enumerate(sr.events) if i >= since and e[1] == "notification")
    sr.check(after and event[2] == first,
             "then the row shown is announced: %s" % (event[2] if event else None))
    places = [table.getAccessibleAt(r, column).name for r in (0, 1, 1515)]
    ordered = places == sorted(places) if ascending else places == sorted(places, reverse=True)
    sr.check(ordered, "the list reads sorted by %s: %s" % (header.name, places))


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    with tempfile.TemporaryDirectory() as home:
        return sr.run(read_the_window, sys.argv[1], home)


if __name__ == "__main__":
    sys.exit(main())
