#!/usr/bin/python3
"""pbroj with assistive tools on and the accessibility registry stalled.

The registry (at-spi2-registryd) is stopped (SIGSTOP) on the private
accessibility bus while assistive tools are switched on, as when it hangs.
Qt 6.4's bridge registers through a call that blocks until the registry
answers, 25 seconds per call; no start-up step of the program may wait on
it: the main window must be on the screen well within one such call, and
typing must work while the registry stays stopped (the list shows the row
that a lookup finds). Once the registry goes on, the program joins the bus
and reads as usual: the edit holds what was typed and the found row is
selected. Run under with-xvfb.sh and dbus-run-session.

Usage: tst_stalled_registry.py PBROJ WINDOW_PROBE
"""

import os
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # nothing written beside the sources
import screen_reader as sr  # noqa: E402

TITLE = "Kodavir - Brelkom - Varnok"
# Well within one blocking call of Qt's bridge (25 s).
SHOWN_WITHIN = 10


def shot(probe, path):
    """The window's pixels as (width, height, bytes), from a PPM shot."""
    if subprocess.run([probe, "--wait", "5", "shot", TITLE, path], timeout=20).returncode != 0:
        return None
    with open(path, "rb") as file:
        data = file.read()
    # P6, width, height, maximum value, one blank, then the pixels.
    fields = data.split(maxsplit=4)
    return int(fields[1]), int(fields[2]), fields[4]


def list_lines(image):
    """The pixels of the list's lines: the list stands at 8,56, 537 by 193,
    its frame 2 wide and its header 17 high; the edits' blinking caret is
    outside."""
    width, height, pixels = image
    rows = range(56 + 2 + 17, min(56 + 193 - 2, height))
    return b"".join(pixels[(y * width + 8 + 2) * 3:(y * width + 8 + 537 - 2) * 3] for y in rows)


def stalled(pbroj, probe, home):
    bus = sr.Gio.bus_get_sync(sr.Gio.BusType.SESSION, None)
    address = sr.session_call(bus, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                              "GetAddress", None)[0]
    flags = (sr.Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
             | sr.Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
    a11y = sr.Gio.DBusConnection.new_for_address_sync(address, flags, None, None)
    # Asking starts the registry, which the bus launches on demand.
    sr.session_call(a11y, "org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root",
                    "org.freedesktop.DBus.Properties", "Get",
                    sr.GLib.Variant("(ss)", ("org.a11y.atspi.Accessible", "Name")))
    registry = sr.registry_pid()
    if not sr.check(registry is not None, "the registry runs"):
        return
    os.kill(registry, signal.SIGSTOP)
    try:
        started = time.monotonic()
        program = sr.start([pbroj], env=dict(os.environ, HOME=home), stdout=subprocess.DEVNULL)
        shown = subprocess.run([probe, "--wait", str(SHOWN_WITHIN), "geometry", TITLE],
                               capture_output=True, timeout=SHOWN_WITHIN + 10).returncode == 0
        seconds = time.monotonic() - started
        if not sr.check(shown, "the window is shown within %d s with the registry stopped "
                        "(%.2f s)" % (SHOWN_WITHIN, seconds)):
            return
        print("figure: window shown %.2f s after the start, registry stopped" % seconds)
        before = shot(probe, os.path.join(home, "before.ppm"))
        sr.xdotool("type", "n")

        def moved():
            after = shot(probe, os.path.join(home, "after.ppm"))
            return after is not None and list_lines(after) != list_lines(before)

        sr.check(before is not None and sr.pump_until(moved, 5),
                 "typing n into Mesto moves the list's selection, the registry still stopped")
        sr.check(program.poll() is None, "the program runs")
    finally:
        os.kill(registry, signal.SIGCONT)
    # The registry answers again: the program joins the bus, read as usual.
    import pyatspi
    sr.pyatspi = pyatspi
    app = sr.application(program.pid, 20)
    if not sr.check(app is not None, "once the registry goes on, the program is on the bus"):
        return
    edits = {e.name: e for e in sr.descendants(app, pyatspi.ROLE_TEXT)}
    mesto = edits.get("Mesto:")
    text = mesto.queryText().getText(0, -1) if mesto else None
    sr.check(text == "n", "the edit Mesto: holds what was typed: %r" % text)
    tables = sr.descendants(app, pyatspi.ROLE_TABLE)
    table = tables[0].queryTable() if tables else None
    selected = list(table.getSelectedRows()) if table else []
    first = table.getAccessibleAt(selected[0], 0).name if selected else None
    sr.check(first == "12242", "the row the lookup found is selected: %s" % first)


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    with tempfile.TemporaryDirectory() as home:
        return sr.run_assistive(stalled, sys.argv[1], sys.argv[2], home)


if __name__ == "__main__":
    sys.exit(main())
