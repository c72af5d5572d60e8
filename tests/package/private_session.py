"""A session of its own for the tests that listen as a screen reader.

Such a test starts a session bus, the accessibility bus, an X server and
perhaps Orca and speech-dispatcher. None of them may meet the machine's own:
Orca's launcher ends (or refuses to start beside) every process named
`orca` of its user that it can see, and speech-dispatcher and the buses
take sockets by well-known names. So each session runs in new process,
mount and network namespaces (`unshare`), where

- /proc shows the session's processes only, so the Orca inside sees no
  other, and every process of the session ends with it: the kernel ends a
  namespace's processes when its first one does;
- /tmp is a private folder of the session, bound over the machine's one,
  and holds everything: the program, the test's scripts and images (copied
  in, so that a tree in a folder no one else may enter, or deep below the
  root, serves all the same), the runtime folder and the work folder, so
  that every socket path is short, wherever the tree is;
- the network namespace keeps the X server's and the buses' abstract
  sockets apart from the machine's;
- run as root, the session runs as `nobody`, so that an Orca of the
  machine's root (an `orca --replace` included) never sees or ends the
  session's one; otherwise as the user, mapped to root in a user namespace.

The session's work folder is copied beside the test's own work folder when
the session ends, for the logs.

On a loaded machine the accessibility stack can fail to come up; such a
session reports STACK_DID_NOT_START and a new one is started, at most
SESSIONS in all. A failed check is never retried.
"""

import os
import pwd
import shutil
import subprocess
import sys
import tempfile

from xsession import DEFAULT_TIMEOUT, Failure, check, wait_for


class StackFailure(Failure):
    """The session's stack did not come up; no fault of the program."""

STACK_DID_NOT_START = 75
SESSIONS = 3
INSIDE = "--inside"
# Where the session sees its private folder, and what lies in it.
PRIVATE_ROOT = "/tmp"
PROGRAM_DIR = "bin"
SCRIPTS_DIR = "tests"
RUNTIME_DIR = "run"
HOME_DIR = "home"
WORK_DIR = "work"
SOURCE_DIR = "source"
# The user whom a session started as root runs as.
SESSION_USER = "nobody"
# What the session's environment must not take from the caller's: it would
# point at the machine's display, buses and folders.
OUTER_ONLY = ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS",
              "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
              "SPEECHD_ADDRESS", "TMPDIR", "HOME")
TOOLS = ("unshare", "setpriv", "mount", "dbus-run-session")


def _session_owner():
    """The uid and gid that the session runs as, or None to keep the caller's."""
    if os.geteuid() != 0:
        return None
    entry = pwd.getpwnam(SESSION_USER)
    return entry.pw_uid, entry.pw_gid


def _namespaces(owner):
    base = ["unshare", "--pid", "--mount", "--net", "--fork", "--kill-child", "--mount-proc"]
    return base if owner else base + ["--map-root-user"]


def _fill(private, program, source_dir, owner):
    """The program, this folder's scripts and the images, copied in."""
    os.makedirs(os.path.join(private, PROGRAM_DIR))
    shutil.copy2(program, os.path.join(private, PROGRAM_DIR))
    shutil.copytree(os.path.dirname(os.path.abspath(__file__)), os.path.join(private, SCRIPTS_DIR),
                    ignore=shutil.ignore_patterns("__pycache__"))
    shutil.copytree(os.path.join(source_dir, "resources", "images"),
                    os.path.join(private, SOURCE_DIR, "resources", "images"))
    for folder in (RUNTIME_DIR, HOME_DIR, WORK_DIR):
        os.makedirs(os.path.join(private, folder), mode=0o700)
    if owner:
        for parent, dirs, files in os.walk(private):
            for name in [parent, *(os.path.join(parent, n) for n in dirs + files)]:
                os.lchown(name, *owner)


def _not_kept(folder, names):
    """What a finished session's folder keeps: its logs, not its locale,
    its fixture or the sockets of its stack."""
    def kept(name):
        path = os.path.join(folder, name)
        return os.path.isdir(path) or os.path.isfile(path) or os.path.islink(path)
    return [n for n in names if n in ("locale", "fixture") or not kept(n)]


def _command(script, program, owner):
    inner = [sys.executable, os.path.join(PRIVATE_ROOT, SCRIPTS_DIR, os.path.basename(script)), INSIDE,
             os.path.join(PRIVATE_ROOT, PROGRAM_DIR, os.path.basename(program)),
             os.path.join(PRIVATE_ROOT, SOURCE_DIR), os.path.join(PRIVATE_ROOT, WORK_DIR)]
    as_owner = ([] if not owner else
                ["setpriv", f"--reuid={owner[0]}", f"--regid={owner[1]}", "--clear-groups", "--"])
    # The private folder is bound over /tmp before the session's user is
    # taken on: only root may bind it.
    return [*_namespaces(owner), "sh", "-c", 'mount --bind "$0" /tmp && exec "$@"', "{private}",
            *as_owner, "dbus-run-session", "--", *inner]


def _environment():
    env = {k: v for k, v in os.environ.items() if k not in OUTER_ONLY}
    env.update({"XDG_RUNTIME_DIR": os.path.join(PRIVATE_ROOT, RUNTIME_DIR),
                "HOME": os.path.join(PRIVATE_ROOT, HOME_DIR), "TMPDIR": PRIVATE_ROOT})
    return env


def run_sessions(script, argv, tools=(), ready_line=None):
    """Runs `script --inside PROGRAM SOURCE_DIR WORK_DIR` in private
    sessions until one has a working stack, and exits with its status.
    argv is the test's own PROGRAM SOURCE_DIR WORK_DIR. With ready_line, a
    session that ends before printing that line never got its stack up."""
    for tool in (*TOOLS, *tools):
        check(shutil.which(tool), f"{tool} is not installed (scripts/setup installs it)")
    program, source_dir, work_dir = (os.path.abspath(a) for a in argv)
    os.makedirs(work_dir, exist_ok=True)
    owner = _session_owner()
    for attempt in range(1, SESSIONS + 1):
        kept = os.path.join(work_dir, f"session-{attempt}")
        shutil.rmtree(kept, ignore_errors=True)
        private = tempfile.mkdtemp(prefix="quelvo-", dir="/tmp")
        try:
            _fill(private, program, source_dir, owner)
            command = [private if part == "{private}" else part for part in _command(script, program, owner)]
            run = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                   errors="replace", env=_environment(), stdin=subprocess.DEVNULL)
            ready = ready_line is None
            for line in run.stdout:
                print(line, end="", flush=True)
                ready = ready or line.strip() == ready_line
            status = run.wait()
        finally:
            if os.path.isdir(os.path.join(private, WORK_DIR)):
                shutil.copytree(os.path.join(private, WORK_DIR), kept, symlinks=True, ignore=_not_kept)
            shutil.rmtree(private, ignore_errors=True)
        if status == 0 or (ready and status != STACK_DID_NOT_START):
            sys.exit(0 if status == 0 else 1)
        print(f"session {attempt}: the stack did not come up (status {status}); starting a new one", flush=True)
    raise Failure(f"the stack did not come up in {SESSIONS} sessions")


def wait_for_accessibility_bus():
    """Asks the session bus for the accessibility bus, which starts it and
    its registry, and waits until both answer. pyatspi ends the process
    when it cannot reach them at once, and a busy machine may need longer."""
    from gi.repository import Gio, GLib
    timeout_ms = int(DEFAULT_TIMEOUT * 1000)
    last_error = []

    def call(connection, name, path, interface, method, reply):
        return connection.call_sync(name, path, interface, method, None, GLib.VariantType(reply),
                                    Gio.DBusCallFlags.NONE, timeout_ms, None)

    def both_answer():
        try:
            session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
            address = call(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", "(s)")[0]
            flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                     | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
            bus = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)
            call(bus, "org.a11y.atspi.Registry", "/org/a11y/atspi/registry", "org.a11y.atspi.Registry",
                 "GetRegisteredEvents", "(a(ss))")
            return True
        except GLib.Error as error:
            last_error[:] = [error.message]
            return False

    check(os.environ.get("DBUS_SESSION_BUS_ADDRESS"), "no session bus: run this under dbus-run-session")
    try:
        wait_for("the accessibility bus", both_answer)
    except Failure:
        raise StackFailure(f"the accessibility bus did not start: {''.join(last_error)}") from None


def report_stack_failure(body):
    """Runs a session's body; a stack that did not come up ends it with
    STACK_DID_NOT_START."""
    try:
        body()
    except StackFailure as failure:
        print(f"the stack did not come up: {failure}", file=sys.stderr)
        sys.exit(STACK_DID_NOT_START)


def inside(argv):
    """PROGRAM SOURCE_DIR WORK_DIR as the session sees them, when this is a
    session's run; None when it is the test's own."""
    if argv[:1] != [INSIDE]:
        return None
    return tuple(os.path.abspath(a) for a in argv[1:4])
