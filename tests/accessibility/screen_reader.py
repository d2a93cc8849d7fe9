"""A screen reader's view of programs, for the tests beside this file.

The tests run in a private session bus (dbus-run-session) on a private X
server (with-xvfb.sh). run() starts the accessibility bus itself
(at-spi-bus-launcher), switches assistive tools on through the bus's
org.a11y.Status IsEnabled, as a screen reader does, listens to the events
a screen reader hears and reads the programs with pyatspi, the library
Orca is built on. Every process a test starts through start() is ended by
its PID, the bus's registry too. A bus or a program that cannot be reached
is a failure, never a skip.
"""

import os
import signal
import subprocess
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

pyatspi = None  # imported once the accessibility bus is up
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


def accessibility_bus():
    """A connection of our own to the accessibility bus; None while there is none."""
    try:
        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        # A bus that is not running is not started to be asked.
        address = session_call(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                               "GetAddress", None, Gio.DBusCallFlags.NO_AUTO_START)[0]
        flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                 | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
        return Gio.DBusConnection.new_for_address_sync(address, flags, None, None)
    except GLib.GError:
        return None


def process_on(bus, name):
    """The PID of the process that owns `name` on `bus`; None when nobody does.
    The bus's own name, org.freedesktop.DBus, gives the bus daemon's."""
    try:
        return session_call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                            "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                            GLib.Variant("(s)", (name,)))[0]
    except GLib.GError:
        return None


def registry_pid():
    """The PID of the accessibility bus's registry; None while there is none."""
    bus = accessibility_bus()
    return process_on(bus, "org.a11y.atspi.Registry") if bus else None


def ended(pid):
    """True once process `pid`, which need not be ours, has ended."""
    try:
        with open("/proc/%d/stat" % pid) as file:
            return file.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return True


def end_by_pid(pid, seconds=5):
    """Ends process `pid`, which need not be ours, and waits until it has
    ended; False if it is still there after `seconds`."""
    try:
        os.kill(pid, signal.SIGTERM)
    except OSError:
        return True
    return pump_until(lambda: ended(pid), seconds)


def end_registry():
    """Ends the accessibility bus's registry, which that bus started, by its PID."""
    pid = registry_pid()
    if pid is None:
        return
    # A stopped one goes on first, so that it can end.
    os.kill(pid, signal.SIGCONT)
    # Its parent, the bus, collects it.
    end_by_pid(pid)


def end_all():
    # The accessibility bus's daemon is the launcher's child, which the
    # launcher leaves to end by itself when it ends: it is ended here by its
    # PID, last, and waited for.
    bus = accessibility_bus()
    daemon = process_on(bus, "org.freedesktop.DBus") if bus else None
    if bus is not None:
        bus.close_sync(None)
    end_registry()
    for process in reversed(started):
        if process.poll() is None:
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait(5)
    if daemon is not None and not end_by_pid(daemon):
        check(False, "the accessibility bus's daemon (%d) ends" % daemon)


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

def session_call(bus, name, path, interface, method, arguments,
                 flags=Gio.DBusCallFlags.NONE):
    return bus.call_sync(name, path, interface, method, arguments, None,
                         flags, 5000, None).unpack()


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


def registered_events():
    """The events that assistive tools listen to, as the bus's registry
    lists them: (bus name, event) pairs; empty while there is no registry."""
    bus = accessibility_bus()
    if bus is None:
        return []
    try:
        return session_call(bus, "org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                            "org.a11y.atspi.Registry", "GetRegisteredEvents", None)[0]
    except GLib.GError:
        return []
    finally:
        bus.close_sync(None)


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


def run(case, *arguments):
    """Switches assistive tools on, runs case(*arguments), ends what it started.

    Returns the process's exit code: 0 when every check held.
    """
    global pyatspi
    try:
        if switch_assistive_tools_on():
            import pyatspi as atspi  # after the bus is up: it joins it on import
            pyatspi = atspi
            listen()
            case(*arguments)
    finally:
        end_all()
    print("%d failed" % len(failures))
    return 1 if failures else 0


def run_without_tools(case, *arguments):
    """Runs case(*arguments), which starts its own screen reader, and ends
    what it started. Returns the process's exit code: 0 when every check held.
    """
    try:
        case(*arguments)
    finally:
        end_all()
    print("%d failed" % len(failures))
    return 1 if failures else 0


def run_assistive(case, *arguments):
    """Switches assistive tools on, runs case(*arguments), which reads the
    bus itself, and ends what it started. Returns the process's exit code:
    0 when every check held."""
    try:
        if switch_assistive_tools_on():
            case(*arguments)
    finally:
        end_all()
    print("%d failed" % len(failures))
    return 1 if failures else 0
