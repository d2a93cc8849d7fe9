#!/usr/bin/python3
"""The failure boxes as a screen reader meets them on the accessibility bus.

The default error handler's box over the real window (the test build
failure_pbroj, failing in a key handler) and the three boxes of the
crash-report tool after a crash (the test build failure_child with the
shipped tool beside it): each read with pyatspi by its title and text, the
text the report file's, and confirmed through its OK button's action.
Run under with-xvfb.sh and dbus-run-session (see screen_reader.py).

Usage: tst_screen_reader_failures.py FAILURE_PBROJ FAILURE_CHILD CRASH_REPORT
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing written beside the sources
import screen_reader as sr  # noqa: E402
from gi.repository import GLib  # noqa: E402


def boxes_of(app):
    """The boxes `app` shows; none once it has ended."""
    try:
        return [c for c in app if c is not None and c.getRole() in
                (sr.pyatspi.ROLE_DIALOG, sr.pyatspi.ROLE_ALERT)
                and c.getState().contains(sr.pyatspi.STATE_SHOWING)]
    except GLib.GError:
        return []


def read_and_confirm_box(pid, title, what, seconds=15):
    """Reads the box that process `pid` shows and presses its OK button."""
    app = sr.application(pid, seconds)
    if not sr.check(app is not None, "%s: the program is on the accessibility bus" % what):
        return None
    boxes = sr.pump_until(lambda: [b for b in boxes_of(app) if b.name == title], seconds)
    if not sr.check(bool(boxes), "%s: a box titled %r is read (%s)"
                    % (what, title, [(c.getRoleName(), c.name) for c in app if c is not None])):
        return None
    box = boxes[0]
    texts = [t.name for t in sr.descendants(box, sr.pyatspi.ROLE_LABEL) if t.name]
    buttons = sr.descendants(box, sr.pyatspi.ROLE_PUSH_BUTTON)
    sr.check([b.name for b in buttons] == ["OK"], "%s: one button, OK" % what)
    if buttons:
        action = buttons[0].queryAction()
        action.doAction(0)
        sr.pump_until(lambda: box not in boxes_of(app), seconds)
    return texts[0] if len(texts) == 1 else texts


def screen_form(report):
    return report.replace(b"\r\n", b"\n").decode("latin-1")


def read_the_error_box(failure_pbroj, home):
    work = tempfile.mkdtemp(dir=home)
    shutil.copy(failure_pbroj, os.path.join(work, "pbroj"))
    shutil.copy(os.path.join(os.path.dirname(failure_pbroj), "pbroj-reporter"), work)
    program = sr.start([os.path.join(work, "pbroj")],
                       env=dict(os.environ, HOME=home, PBROJ_TEST_FAIL="key",
                             PBROJ_TEST_KEEP_BOXES="1"),
                       stdout=subprocess.DEVNULL)
    text = read_and_confirm_box(program.pid, "Error", "a failure in a key handler")
    try:
        code = program.wait(10)
    except subprocess.TimeoutExpired:
        code = None
    sr.check(code == 1, "the program ends with exit code 1 once the box is confirmed (%s)" % code)
    with open(os.path.join(work, "Error.txt"), "rb") as file:
        report = screen_form(file.read())
    sr.check(report.startswith("Error BASE/???  Excepcion no controlada: std::runtime_error: key"),
             "the report names the failure")
    sr.check(text == report, "the box reads the report's text: %r" % text)


def read_the_crash_boxes(failure_child, crash_report, home):
    work = tempfile.mkdtemp(dir=home)
    shutil.copy(failure_child, os.path.join(work, "failure_child"))
    shutil.copy(crash_report, os.path.join(work, "pbroj-crash-report"))
    shutil.copy(os.path.join(os.path.dirname(failure_child), "pbroj-reporter"), work)
    program = sr.start([os.path.join(work, "failure_child"), "segv"],
                       env=dict(os.environ, HOME=home), stdout=subprocess.DEVNULL)
    # The boxes are the crash-report tool's, a process the crashed one starts.
    helpers = []

    def tool():
        desktop = sr.pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            try:
                if app is not None and app.name == "pbroj-crash-report":
                    return app.get_process_id()
            except Exception:
                pass
        return None

    pid = sr.pump_until(tool, 15)
    if not sr.check(pid is not None, "the crash-report tool is on the accessibility bus"):
        return
    helpers.append(pid)
    first = read_and_confirm_box(pid, "Error", "the crash's first box")
    sr.check(first == "General Protection Fault.", "it reads %r" % first)
    lines = read_and_confirm_box(pid, "Error", "the crash's call lines")
    fault = read_and_confirm_box(pid, "Error de Protecci\u00f3n General", "the protection fault")
    try:
        program.wait(15)
    except subprocess.TimeoutExpired:
        pass
    with open(os.path.join(work, "Error.txt"), "rb") as file:
        report = screen_form(file.read())
    calls = report[len("General Protection Fault.\n"):]
    sr.check(calls.startswith("- Llamado desde crashNullWrite("),
             "the report holds the call lines: %r" % calls[:60])
    sr.check(isinstance(lines, str) and lines.rstrip("\n") == calls.rstrip("\n"),
             "the second box reads the call lines: %r" % lines)
    sr.check(fault == lines, "the protection-fault box reads them too: %r" % fault)
    for pid in helpers:
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass


def read_the_boxes(failure_pbroj, failure_child, crash_report, home):
    read_the_error_box(failure_pbroj, home)
    read_the_crash_boxes(failure_child, crash_report, home)


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    with tempfile.TemporaryDirectory() as home:
        return sr.run(read_the_boxes, *sys.argv[1:], home)


if __name__ == "__main__":
    sys.exit(main())
