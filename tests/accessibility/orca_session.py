"""Orca itself on a private desktop, for the tests beside this file.

The tests run on a private X server (with-xvfb.sh) under openbox
(with-openbox.sh), in a private session bus (dbus-run-session), as a user
of their own (as-own-user.sh): Orca runs once per user and keeps its
settings in the home. start_speech() runs speech-dispatcher with an output
module that writes every utterance it is given to a file, one a line;
start_orca() runs Debian's Orca with its debug log beside it. Spoken reads
that file: every wait for an utterance is bounded. Every process is
started through screen_reader.start() and ended by its PID.
"""

import os
import re
import subprocess
import time

import screen_reader as sr

ORCA = "/usr/bin/orca"
SPEECHD = "/usr/bin/speech-dispatcher"
GENERIC_MODULE = "/usr/lib/speech-dispatcher-modules/sd_generic"


class Spoken:
    """The utterances written so far, read anew from the file on each look."""

    def __init__(self, path):
        self.path = path
        open(path, "w").close()

    def lines(self):
        """The utterances in one wording for Orca 43 and 48: Orca 48 says a
        notification's role apart from its text and three dots as "...",
        where Orca 43 says "notification TEXT" and "dot dot dot"."""
        with open(self.path, encoding="utf-8", errors="replace") as file:
            raw = [line.rstrip("\n").strip() for line in file if line.strip()]
        lines = []
        for line in raw:
            line = line.replace("...", " dot dot dot")
            if lines and lines[-1] == "notification":
                lines[-1] += " " + line
            else:
                lines.append(line)
        return lines

    def mark(self):
        return len(self.lines())

    def since(self, mark):
        return self.lines()[mark:]

    def wait_for(self, wanted, mark, seconds):
        """The first utterance after `mark` for which wanted(line) holds, or
        None after `seconds`; looks every 20 ms."""
        deadline = time.monotonic() + seconds
        while True:
            for line in self.since(mark):
                if wanted(line):
                    return line
            if time.monotonic() > deadline:
                return None
            time.sleep(0.02)


def start_bus():
    """Starts the accessibility bus with assistive tools still off, as a
    desktop has it before a screen reader starts; Orca switches them on."""
    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        return sr.check(False, "a private session bus (run under dbus-run-session)")
    if not sr.check(os.access(sr.LAUNCHER, os.X_OK), sr.LAUNCHER + " is there"):
        return False
    sr.start([sr.LAUNCHER, "--launch-immediately"])
    bus = sr.Gio.bus_get_sync(sr.Gio.BusType.SESSION, None)

    def owned():
        return sr.session_call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus", "NameHasOwner",
                               sr.GLib.Variant("(s)", ("org.a11y.Bus",)))[0]

    return sr.check(sr.pump_until(owned, 10), "the accessibility bus is up")


def start_speech(home):
    """Starts speech-dispatcher, whose one output module appends every
    utterance to a file; returns the Spoken of that file, None if it failed."""
    for tool in (SPEECHD, GENERIC_MODULE):
        if not sr.check(os.access(tool, os.X_OK), tool + " is there"):
            return None
    config = os.path.join(home, "speechd")
    os.makedirs(os.path.join(config, "modules"), exist_ok=True)
    spoken = Spoken(os.path.join(home, "spoken.txt"))
    with open(os.path.join(config, "speechd.conf"), "w") as file:
        # No sound: the module only writes. An audio output that is not
        # there (libao without its plugins) lets the module start all the
        # same, where a missing sound server (pulse) stops it.
        file.write('AudioOutputMethod "libao"\n'
                   'AddModule "capture" "sd_generic" "capture.conf"\n'
                   'DefaultModule capture\n'
                   'LanguageDefaultModule "en" "capture"\n'
                   'SymbolsPreproc "char"\n'
                   'SymbolsPreprocFile "orca.dic"\n'
                   'SymbolsPreprocFile "orca-chars.dic"\n')
    with open(os.path.join(config, "modules", "capture.conf"), "w") as file:
        # The module quotes the text for the shell as it does for a synthesizer.
        file.write("GenericExecuteSynth \"echo \\'$DATA\\' >> %s\"\n" % spoken.path
                   + 'AddVoice "en" "MALE1" "capture"\n'
                   + 'GenericLanguage "en" "en" "utf-8"\n')
    socket = os.path.join(home, "speechd.sock")
    logs = os.path.join(home, "speechd-log")
    os.makedirs(logs, exist_ok=True)
    sr.start([SPEECHD, "--run-single", "--timeout", "0", "--config-dir", config,
              "--communication-method", "unix_socket", "--socket-path", socket,
              "--log-dir", logs, "--pid-file", os.path.join(home, "speechd.pid")],
             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.environ["SPEECHD_ADDRESS"] = "unix_socket:" + socket
    if not sr.check(sr.pump_until(lambda: os.path.exists(socket), 10),
                    "speech-dispatcher listens"):
        for name in os.listdir(logs):
            with open(os.path.join(logs, name), errors="replace") as file:
                print("%s:\n%s" % (name, file.read()[-2000:]))
        return None
    return spoken


def orca_major_version():
    """The major version of Debian's Orca (43 on Debian 12, 48 on 13), or
    None where it does not say."""
    try:
        result = subprocess.run([ORCA, "--version"], capture_output=True, text=True, timeout=20)
    except (OSError, subprocess.TimeoutExpired):
        return None
    # "43.1", or "Orca version 48.1, AT-SPI2 version: 2.56.2".
    found = re.search(r"(\d+)\.\d+", result.stdout)
    return int(found.group(1)) if found else None


def listens_to_descriptions():
    """True once a tool on the accessibility bus (here Orca) has asked its
    registry for changes of objects' descriptions, which tell the rows."""
    return any("description" in event.lower() for _, event in sr.registered_events())


def start_orca(home, spoken, seconds=30):
    """Starts Orca; returns its process once it has said that it is on and
    listens to the programs' events.

    Orca 48 speaks the active window and its focus as it starts, before it
    asks for the programs' events: a key typed then is echoed, but what the
    program says of it (a description's change) reaches nobody.
    """
    if not sr.check(os.access(ORCA, os.X_OK), ORCA + " is there"):
        return None
    mark = spoken.mark()
    orca = sr.start([ORCA, "--debug-file=" + os.path.join(home, "orca-debug.log")],
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    on = spoken.wait_for(lambda line: line == "Screen reader on.", mark, seconds)
    if not sr.check(on is not None, "Orca runs and says so"):
        return None
    listening = sr.pump_until(listens_to_descriptions, seconds)
    events = sr.registered_events()
    return orca if sr.check(listening, "Orca listens to the programs' events (%d asked for%s)"
                            % (len(events), "" if listening else ": %s" % events)) else None


def end(process, seconds=5):
    """Ends one process that start() started, by its PID."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(seconds)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait(seconds)
