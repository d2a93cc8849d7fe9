#!/usr/bin/python3
"""What a blind user hears of pbroj: Orca itself reads the program.

Debian's Orca runs on a private desktop (Xvfb, openbox, a session bus, the
accessibility bus) as a user of its own, speaking through speech-dispatcher
into a file (see orca_session.py); xdotool types and clicks. A table of
cases, each an action and the utterances that must follow it, in order:
Orca started after the program, then the program started under Orca (its
loading message, then the window), lookups in the three edits, Tab into
the list, browsing it, a header click, flat review of the window, a crash,
a failure that escapes a handler and exhausted memory in a handler (the test
build failure_pbroj), whose first report boxes must be spoken within 2
seconds of appearing.

Usage: tst_orca.py PBROJ CRASH_REPORT FAILURE_PBROJ WINDOW_PROBE
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # nothing written beside the sources
import orca_session as orca  # noqa: E402
import screen_reader as sr  # noqa: E402

TITLE = "Kodavir - Brelkom - Varnok"
NOT_FOUND = "Nije nadjeno, prvi red:"
# What Orca says of the window and its first edit when it enters them.
ENTERED = [TITLE + " frame.", "Mesto: text."]
# The loading message at start, before the window: Orca says the message in
# its sentences, and its dots by name (as orca_session.Spoken has them).
LOADING = ["notification Ucitavanje spiska.", "Molim sacekajte dot dot dot"]
# The list's name, said as Tab enters it, before its row. Orca 48 does not
# say it: the list's focus reaches it together with the list losing it to the
# row's first cell, so Orca drops the gain as outdated, and the name it makes
# of the cell's context it throws away (its _generate_table_cell overwrites
# the prefix it has just generated). The user still hears the row, cell by
# cell. With Orca 43 (and any Orca that does not say its version) the name
# stays required.
LIST = "Spisak postanskih brojeva."
WAIT = 10  # seconds for each utterance

spoken = None
probe = None


def keys(*names):
    return lambda: sr.xdotool("key", "--delay", "150", *names)


def typed(text):
    return lambda: sr.xdotool("type", "--delay", "150", text)


def window_origin(title):
    result = subprocess.run([probe, "--wait", "10", "geometry", title], capture_output=True,
                            text=True, timeout=20)
    if result.returncode != 0:
        return None
    x, y = result.stdout.split()[0].split(",")
    return int(x), int(y)


def click_header():
    # The list stands at 8,56 in the window; its first section is 100 wide.
    x, y = window_origin(TITLE)
    sr.xdotool("mousemove", str(x + 8 + 50), str(y + 56 + 8), "click", "1")


def row(*cells):
    return ", ".join(cells)


# (case, action, utterances that follow it in this order). The found row
# is spoken as the edit's description changes: once, after the key's echo.
CASES = [
    ("n into Mesto", typed("n"), ["n", row("12242", "NERESNICA", "KUCEVO")]),
    ("ovi into Mesto", typed("ovi"), ["i", row("21101", "NOVI SAD", "NOVI SAD")]),
    ("Shift+Tab to Postanski broj", keys("shift+Tab"), ["Postanski broj: text."]),
    ("2 into Postanski broj (02 finds nothing)", keys("End", "2"),
     [NOT_FOUND + " " + row("11000", "BEOGRAD 6", "SAVSKI VENAC")]),
    ("1 into Postanski broj", keys("1"), ["1", row("21101", "NOVI SAD", "NOVI SAD")]),
    ("Tab, Tab to Opstina", keys("Tab", "Tab"), ["Opstina: text."]),
    ("k into Opstina", typed("k"), ["k", row("12240", "KUCEVO 1", "KUCEVO")]),
    ("Tab into the list", keys("Tab"), [LIST, "11000.", "BEOGRAD 6.", "SAVSKI VENAC."]),
    ("Down in the list", keys("Down"), ["11010.", "BEOGRAD 48.", "VOZDOVAC."]),
    ("End in the list", keys("End"), ["38267.", "RANILUG.", "KOSOVSKA KAMENICA."]),
    # Orca says the message in its sentences, and its dots by name.
    ("a click on Postanski broj", click_header,
     ["notification Sortiranje.", "Molim sacekajte dot dot dot"]),
]


def same(line, utterance):
    """Orca 48 ends some utterances without the period Orca 43 gives them
    ("... frame" for "... frame.")."""
    return line.rstrip(".") == utterance.rstrip(".")


def hear(case, mark, wanted):
    """Checks that the utterances `wanted` follow `mark`, in this order."""
    heard = []
    first = mark
    for utterance in wanted:
        line = spoken.wait_for(lambda line: same(line, utterance), mark, WAIT)
        if line is None:
            heard.append(None)
            break
        # The next one comes after this one.
        mark += spoken.since(mark).index(line) + 1
        heard.append(utterance)
    sr.check(heard == wanted, "%s: heard %s (all: %s)" % (case, wanted, spoken.since(first)))
    return mark


def copy_program(pbroj, crash_report, home):
    """The program with its reporter and crash-report tool, where it may write its report."""
    work = tempfile.mkdtemp(dir=home)
    shutil.copy(pbroj, os.path.join(work, "pbroj"))
    shutil.copy(crash_report, os.path.join(work, "pbroj-crash-report"))
    shutil.copy(os.path.join(os.path.dirname(pbroj), "pbroj-reporter"), work)
    return os.path.join(work, "pbroj")


def started_after_the_program(program, home):
    """Orca started while the program runs finds it and reads it."""
    pbroj = sr.start([program], stdout=subprocess.DEVNULL)
    if not sr.check(window_origin(TITLE) is not None, "the program's window is shown"):
        return None
    mark = spoken.mark()
    reader = orca.start_orca(home, spoken)
    if reader is None:
        return None
    hear("Orca started after the program", mark, ENTERED)
    mark = spoken.mark()
    typed("n")()
    hear("then n into Mesto", mark, ["n", row("12242", "NERESNICA", "KUCEVO")])
    orca.end(pbroj)
    return reader


def flat_review():
    """Flat review from the top of the window to its end: every line."""
    mark = start = spoken.mark()
    keys("KP_Subtract")()
    hear("into flat review", mark, ["Entering flat review."])
    # Flat review starts on the focused row. Its first key makes Orca read
    # the whole window, which takes it seconds (Qt 6.4's table offers no
    # selection interface, so every cell is looked at); a key it answers
    # too late reaches the program, so the first is one the list ignores
    # (the current item, KP_5). Then down to the status bar and up to the
    # top, each key once the one before has been answered.
    # At either end a line key says nothing: the walk up ends there.
    for key in ("KP_Begin", "KP_Page_Up") + ("KP_Home",) * 16:
        before = spoken.mark()
        keys(key)()
        if spoken.wait_for(lambda line: True, before, WAIT) is None and key == "KP_Home":
            break
    heard = " ".join(spoken.since(start))
    mark = spoken.mark()
    keys("KP_Subtract")()
    hear("out of flat review", mark, ["Leaving flat review."])
    # After End and a sort that keeps the order, the last ten rows are in
    # view, the last one at the bottom.
    wanted = ["Mesto:", "Opstina:", "Postanski broj:", "21 novi k", "Postanski broj Mesto Opstina",
              "38267 RANILUG KOSOVSKA KAMENICA", "38239 DRAJKOVCE STRPCE",
              "brelkom.example BESPLATAN PROGRAM varnok.example"]
    missing = [w for w in wanted if w not in heard]
    sr.check(not missing, "flat review reads the whole window; missing %s in %s" % (missing, heard))


def first_box_spoken(what, text, mark):
    """The first report box, titled "Error", is spoken within 2 s of appearing.

    `text` is a part of what the box says, or None for any box titled "Error".
    """
    if not sr.check(window_origin("Error") is not None, "%s: the first box is shown" % what):
        return
    shown = time.monotonic()
    if text is None:
        first = spoken.wait_for(lambda line: line.startswith("alert Error"), mark, 2)
    else:
        first = spoken.wait_for(lambda line: text in line, mark, 2)
    delay = time.monotonic() - shown
    sr.check(first is not None, "%s: the first box is spoken within 2 s of appearing (%.2f s): %s"
             % (what, delay, spoken.since(mark)))
    print("figure: %s: the first box spoken %.2f s after it appeared" % (what, delay), flush=True)


def is_button_ok(line):
    # "OK button." (Orca 48) or "OK push button." (Orca 43).
    return line.startswith("OK ") and line.rstrip(".").endswith("button")


def confirm_box(mark):
    """Confirms the box that Orca has been reading since `mark` with Enter,
    as a user does who has heard it: once Orca has said its OK button, the
    last thing it says of a box (the window and its text come first), or 2 s
    after `mark` where it says no button (Orca 48 at times hears the button's
    focus before the box's window and drops it), which is ample for the rest
    of the box. Returns the mark of what follows the key."""
    spoken.wait_for(is_button_ok, mark, 2)
    mark = spoken.mark()
    keys("Return")()
    return mark


def escaped_failure(failure_pbroj, crash_report, home):
    """A failure that escapes a key handler: its report box is read at once."""
    mark = spoken.mark()
    program = sr.start([copy_program(failure_pbroj, crash_report, home)],
                       env=dict(os.environ, PBROJ_TEST_FAIL="key", PBROJ_TEST_KEEP_BOXES="1"),
                       stdout=subprocess.DEVNULL)
    first_box_spoken("an escaped failure", "Excepcion no controlada", mark)
    confirm_box(mark)
    try:
        program.wait(WAIT)
    except subprocess.TimeoutExpired:
        pass
    sr.check(program.poll() == 1, "the failed program ends with code 1 (%s)" % program.poll())


def exhausted_memory(failure_pbroj, crash_report, home):
    """Memory exhausted in a key handler: the report's pieces, each in a box
    of its own, shown by the crash-report tool while the program waits; the
    first is spoken within 2 s of appearing."""
    mark = spoken.mark()
    program = sr.start([copy_program(failure_pbroj, crash_report, home)],
                       env=dict(os.environ, PBROJ_TEST_FAIL="memory"),
                       stdout=subprocess.DEVNULL)
    first_box_spoken("exhausted memory", None, mark)
    # The pieces' boxes, each confirmed once heard, until the program ends.
    box = mark
    for _ in range(20):
        if program.poll() is not None or window_origin("Error") is None:
            break
        box = confirm_box(box)
        # The next box, or the program's end after the last one.
        sr.pump_until(lambda: program.poll() is not None or spoken.wait_for(
            lambda line: line.startswith("alert Error"), box, 0) is not None, WAIT)
    try:
        program.wait(WAIT)
    except subprocess.TimeoutExpired:
        pass
    heard = spoken.since(mark)
    sr.check(any("Memoria agotada" in line for line in heard),
             "the piece Memoria agotada is spoken: %s" % heard)
    sr.check(program.poll() == 1, "the program out of memory ends with code 1 (%s)" % program.poll())


def crash(pbroj):
    """A crash: its first report box is spoken within 2 s of appearing."""
    mark = spoken.mark()
    os.kill(pbroj.pid, signal.SIGSEGV)
    first_box_spoken("a crash", "General Protection Fault.", mark)
    # The two boxes after it, each confirmed once heard.
    for text in ("General Protection Fault.", "Llamado desde", "Error de Protecci"):
        line = spoken.wait_for(lambda line: text in line, mark, WAIT)
        sr.check(line is not None, "the crash's box with %r is spoken: %s"
                 % (text, spoken.since(mark)))
        mark = confirm_box(mark)
    try:
        pbroj.wait(WAIT)
    except subprocess.TimeoutExpired:
        pass
    sr.check(pbroj.poll() is not None, "the crashed program has ended")


def read_the_program(pbroj, crash_report, failure_pbroj, home):
    global spoken
    spoken = orca.start_speech(home)
    if spoken is None or not orca.start_bus():
        return
    program = copy_program(pbroj, crash_report, home)
    reader = started_after_the_program(program, home)
    if reader is None:
        return
    mark = start = spoken.mark()
    running = sr.start([program], stdout=subprocess.DEVNULL)
    hear("start-up under Orca", mark, LOADING + ENTERED)
    names_the_list = (orca.orca_major_version() or 0) < 48
    for case, action, wanted in CASES:
        if not names_the_list:
            wanted = [utterance for utterance in wanted if utterance != LIST]
        mark = spoken.mark()
        action()
        hear(case, mark, wanted)
    heard = spoken.since(start)
    for once in (LOADING[0], row("12242", "NERESNICA", "KUCEVO"),
                 row("12240", "KUCEVO 1", "KUCEVO")):
        count = sum(1 for line in heard if same(line, once))
        sr.check(count == 1, "%r is said once (%d)" % (once, count))
    flat_review()
    # Back in the list: the last key is not one of Orca's own, which would
    # make Orca take the crash box's activation for a side effect of it.
    mark = spoken.mark()
    keys("Home")()
    hear("Home in the list", mark, ["11000.", "BEOGRAD 6.", "SAVSKI VENAC."])
    crash(running)
    escaped_failure(failure_pbroj, crash_report, home)
    exhausted_memory(failure_pbroj, crash_report, home)
    orca.end(reader)
    print("What Orca said, an utterance a line:")
    for line in spoken.lines():
        print("  " + line)


def main():
    global probe
    if len(sys.argv) != 5:
        print(__doc__)
        return 2
    pbroj, crash_report, failure_pbroj, probe = sys.argv[1:]
    home = tempfile.mkdtemp()
    try:
        return sr.run_without_tools(read_the_program, pbroj, crash_report, failure_pbroj, home)
    finally:
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
