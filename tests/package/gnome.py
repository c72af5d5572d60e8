#!/usr/bin/python3
"""Quelvo played natively in a headless GNOME Shell, the desktop that most
Debian players see.

  gnome.py PROGRAM SOURCE_DIR WORK_DIR [--docs DIR]

GNOME Shell runs headless (mutter's virtual monitor, 1280x1024) on a
session bus of its own, which also stands in for the system bus that the
shell asks for logind; the shell, its bus, the program and every helper run
as the unprivileged user "nobody" (setpriv) when the test runs as root.
The shell is GNOME's own: its top bar, its placement, the decoration that
Qt draws for a window there.

GNOME lets only trusted callers read its windows and screen. An extension
of the test's own, in the session's private home, sets the shell's unsafe
mode, so that the shell's Eval and Screenshot interfaces answer the helper.
Keys come by GNOME's own means: a remote-desktop session of mutter (the
interface that GNOME's screen sharing uses) sends key symbols; it holds its
keyboard and pointer on the seat from before the program starts until the
end.

The desktop entry lies in the session's applications folder and the
program on its PATH, as an installed game's, so that the shell matches the
window to the entry by its app id. Before any key, on the menu and again on
the game screen, the test checks that the whole window and its title bar
lie on the output and below the top bar, the title drawn active, that the
window has its fixed size, and that a screenshot shows the screen there;
the window must not move at the keys that follow (GNOME would have held
back its placement until the window drew anew). The window of fixed size
must not stay maximised: on each screen, the maximise button of Qt's own
title bar (where it draws bradient's; the pointer comes by the remote
desktop too) and then mutter's own maximise must each leave it maximised
for a moment at most, back at its size and place, its title drawn active.
Then a guess finds the word, and Ctrl+Q ends the run with status 0 and
nothing on standard error (but Qt 6.8's warning at the keyboard's leave
of a surface already destroyed, at most once for each of the two that the
window destroys: see DESTROYED_SURFACE_LEAVE; and Qt 6.11's two notes on
the desktop portal that the session lacks: see NO_PORTAL_NOTES). The program sees the desktop named GNOME and
the session bus, as in GNOME's own session.
The first frames are saved as WORK_DIR/gnome/menu.png and game.png; --docs
DIR copies the end of the match to DIR/gnome.png.

A test that cannot set up its session fails and says why; it never skips.

Runs on the system's Python, which has Debian's GObject bindings.
"""

import json
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import Failure, Image, check, main, stop, wait_for  # noqa: E402
import quelvo_screens as qs  # noqa: E402
from e2e import END_GUARD  # noqa: E402
from compositor_session import CompositorSession, content_rect  # noqa: E402

APP_ID = "io.github.quelvo.Quelvo"
OUTPUT = (1280, 1024)
HIDDEN = "porta"
WORD_LIST = ["sol", "porta", "mar", "cavalo", "lua"]
EXTENSION = "quelvo-test@quelvo.invalid"
# The title's ink in the bar of a focused window: how dark, and how much.
TITLE_INK = 64
TITLE_INK_PIXELS = 20

# X key symbols, as mutter's remote desktop takes them.
KEYSYMS = {"Return": 0xFF0D, "Tab": 0xFF09, "Control_L": 0xFFE3, "Shift_L": 0xFFE1}
# The pointer's left button, as Linux's input events number it.
BTN_LEFT = 0x110

# Whether a window is maximised in either direction: mutter 49 renamed
# get_maximized, which answered with the same flags.
MAXIMISED_JS = "(w.get_maximize_flags || w.get_maximized).call(w) !== 0"
# What the helper asks of the shell: every window, with what the test
# checks of it.
WINDOWS_JS = """
(() => {
    const tracker = imports.gi.Shell.WindowTracker.get_default();
    const panel = Main.layoutManager.panelBox;
    return {
        panel_bottom: panel.visible ? panel.y + panel.height : 0,
        overview: Main.overview.visible,
        starting: Main.layoutManager._startingUp,
        windows: global.get_window_actors().map(actor => {
            const w = actor.meta_window;
            const f = w.get_frame_rect();
            const app = tracker.get_window_app(w);
            return {title: w.get_title(), frame: [f.x, f.y, f.width, f.height],
                    focused: w.has_focus(), app: app ? app.get_id() : null,
                    resizable: w.resizeable, maximizable: w.can_maximize(),
                    maximized: MAXIMISED, times_maximized: w._quelvoTimesMaximized || 0};
        }),
    };
})()
""".replace("MAXIMISED", MAXIMISED_JS)

# What mutter does when a client asks to be maximised (its title bar's
# button, or a double-click on it): the window of that title, maximised.
# mutter 49 takes the directions by a call of their own (its maximize, with
# none, is both). One line to the helper: no // comments in these scripts.
MAXIMISE_JS = """
(() => {
    const actor = global.get_window_actors().find(a => a.meta_window.get_title() === %s);
    const w = actor.meta_window, both = imports.gi.Meta.MaximizeFlags.BOTH;
    w.set_maximize_flags ? w.set_maximize_flags(both) : w.maximize(both);
    return true;
})()
"""
# Counts, for the window of that title, every time it is maximised, however
# briefly: a request that never reached mutter must not pass for one that
# was refused.
COUNT_MAXIMISED_JS = """
(() => {
    const w = global.get_window_actors().find(a => a.meta_window.get_title() === %s).meta_window;
    if (w._quelvoTimesMaximized === undefined) {
        w._quelvoTimesMaximized = 0;
        w.connect('notify::maximized-horizontally', () => {
            if (MAXIMISED)
                w._quelvoTimesMaximized++;
        });
    }
    return true;
})()
""".replace("MAXIMISED", MAXIMISED_JS)

# Where bradient, Qt 6.4's only title bar, draws its maximise button: the
# middle of three at the right of its 30 px bar, inside 3 px borders; told
# by what the bar and borders add to the window's size. Qt 6.8's adwaita,
# drawn where the desktop is GNOME, shows the buttons that the desktop
# portal's layout names, and none without a portal, as here.
BRADIENT_MARGINS = (6, 33)
BRADIENT_MAXIMISE_FROM_RIGHT = 3 + 8 + 18 + 5 + 9
BRADIENT_BUTTON_Y = 15

# The extension, as GNOME Shell 43 and 44 load it, and as a module for 45
# and later.
EXTENSION_JS = """
function init() {
    return {
        // Lets the test's helper read windows and take screenshots.
        enable() { global.context.unsafe_mode = true; },
        disable() { global.context.unsafe_mode = false; },
    };
}
"""
EXTENSION_MODULE_JS = """
export default class {
    // Lets the test's helper read windows and take screenshots.
    enable() { global.context.unsafe_mode = true; }
    disable() { global.context.unsafe_mode = false; }
}
"""
FIRST_MODULE_SHELL = 45


def shell_version():
    out = subprocess.run(["gnome-shell", "--version"], capture_output=True, text=True).stdout
    words = out.split()
    check(words and words[-1].split(".")[0].isdigit(), f"gnome-shell --version said {out!r}")
    return int(words[-1].split(".")[0])


def helper():
    """Runs as the session's user, on its bus: one command a line on stdin,
    one JSON answer a line on stdout. Its remote-desktop session, and with
    it the keyboard, lasts as long as this process."""
    from gi.repository import Gio, GLib

    bus = Gio.bus_get_sync(Gio.BusType.SESSION)

    def call(dest, path, iface, method, args=None):
        return bus.call_sync(dest, path, iface, method, args, None, Gio.DBusCallFlags.NONE, 10000, None).unpack()

    def shell_eval(script):
        ok, result = call("org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell", "Eval",
                          GLib.Variant("(s)", (script,)))
        if not ok:
            raise RuntimeError(f"the shell's Eval refused: {result}")
        return json.loads(result)

    session = None
    for line in sys.stdin:
        command, _, argument = line.rstrip("\n").partition(" ")
        try:
            if command == "eval":
                answer = shell_eval(argument)
            elif command == "shot":
                answer = call("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
                              "org.gnome.Shell.Screenshot", "Screenshot",
                              GLib.Variant("(bbs)", (False, False, argument)))[0]
            elif command == "keyboard":
                rd = "org.gnome.Mutter.RemoteDesktop"
                session = call(rd, "/org/gnome/Mutter/RemoteDesktop", rd, "CreateSession")[0]
                call(rd, session, rd + ".Session", "Start")
                # mutter puts the session's keyboard on the seat at its
                # first key; a Shift, which types nothing, brings it there
                # before the program starts, as a player's keyboard is.
                for state in (True, False):
                    call(rd, session, rd + ".Session", "NotifyKeyboardKeysym",
                         GLib.Variant("(ub)", (KEYSYMS["Shift_L"], state)))
                # Its pointer likewise, at its first motion; a window that
                # met it only then would lose the clicks that followed.
                for step in (1.0, -1.0):
                    call(rd, session, rd + ".Session", "NotifyPointerMotionRelative",
                         GLib.Variant("(dd)", (step, 0.0)))
                answer = session
            elif command == "move":
                dx, dy = argument.split()
                call("org.gnome.Mutter.RemoteDesktop", session, "org.gnome.Mutter.RemoteDesktop.Session",
                     "NotifyPointerMotionRelative", GLib.Variant("(dd)", (float(dx), float(dy))))
                answer = True
            elif command == "button":
                call("org.gnome.Mutter.RemoteDesktop", session, "org.gnome.Mutter.RemoteDesktop.Session",
                     "NotifyPointerButton", GLib.Variant("(ib)", (BTN_LEFT, argument == "down")))
                answer = True
            elif command == "key":
                keysym, state = argument.split()
                call("org.gnome.Mutter.RemoteDesktop", session, "org.gnome.Mutter.RemoteDesktop.Session",
                     "NotifyKeyboardKeysym", GLib.Variant("(ub)", (int(keysym), state == "down")))
                answer = True
            else:
                raise RuntimeError(f"unknown command {command!r}")
            print(json.dumps({"ok": answer}), flush=True)
        except (GLib.Error, RuntimeError, ValueError) as error:
            print(json.dumps({"error": str(error)}), flush=True)


class GnomeShell(CompositorSession):
    """A headless GNOME Shell of its own, on a private session bus, as
    `nobody` when the test runs as root. Everything it starts ends with it."""

    def __init__(self, work_dir, source_dir, program):
        super().__init__(work_dir, "GNOME Shell", ["gnome-shell", "dbus-daemon", "gsettings"])
        try:
            import gi  # noqa: F401
        except ImportError:
            raise Failure(f"{sys.executable} has no GObject bindings (python3-gi)") from None
        # The program and its desktop entry, copied into the session's home.
        self._make_home(source_dir, program)
        self.own(self.home)
        bus = os.path.join(self.runtime, "bus")
        self.env = {"PATH": self.bin + ":" + os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.home,
                    "XDG_RUNTIME_DIR": self.runtime, "LANG": "C.UTF-8",
                    "DBUS_SESSION_BUS_ADDRESS": f"unix:path={bus}",
                    # The shell asks the system bus for logind; its own bus
                    # stands in, where nobody answers for logind.
                    "DBUS_SYSTEM_BUS_ADDRESS": f"unix:path={bus}",
                    **self.sanitizer_options()}
        self.helper = None
        try:
            self._start_bus(bus)
            self._start_shell()
        except BaseException:
            self.close()
            raise

    def _make_home(self, source_dir, program):
        extension = os.path.join(self.home, ".local/share/gnome-shell/extensions", EXTENSION)
        os.makedirs(extension)
        # The shell loads only an extension that names its own major
        # version; this one is made for the shell that runs it.
        version = shell_version()
        with open(os.path.join(extension, "metadata.json"), "w") as f:
            json.dump({"uuid": EXTENSION, "name": "Quelvo's test", "description": "Lets the test read the screen",
                       "shell-version": [str(version)]}, f)
        with open(os.path.join(extension, "extension.js"), "w") as f:
            f.write(EXTENSION_MODULE_JS if version >= FIRST_MODULE_SHELL else EXTENSION_JS)
        applications = os.path.join(self.home, ".local/share/applications")
        os.makedirs(applications)
        shutil.copy(os.path.join(source_dir, "packaging", f"{APP_ID}.desktop"), applications)
        # GNOME lists an entry only when its Exec lies on the PATH, as the
        # installed game's does.
        self.bin = os.path.join(self.home, "bin")
        os.makedirs(self.bin)
        self.program = os.path.join(self.bin, "quelvo")
        shutil.copy2(program, self.program)

    def _start_bus(self, bus):
        self.bus = self.start(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                               f"--address=unix:path={bus}"], "dbus")
        wait_for("the session bus", lambda: self._alive(self.bus, "the session bus") and os.path.exists(bus))
        for schema, key, value in [("org.gnome.shell", "enabled-extensions", f"['{EXTENSION}']"),
                                   ("org.gnome.desktop.interface", "enable-animations", "false"),
                                   # The shell's own notices would cover the
                                   # window's top.
                                   ("org.gnome.desktop.notifications", "show-banners", "false")]:
            self.tool(["gsettings", "set", schema, key, value])

    def _start_shell(self):
        self.shell = self.start(["gnome-shell", "--headless", "--wayland", "--no-x11",
                                 "--virtual-monitor", f"{OUTPUT[0]}x{OUTPUT[1]}"], "gnome-shell")
        wait_for("GNOME Shell's Wayland socket", lambda: self._alive(self.shell, "GNOME Shell")
                 and os.path.exists(os.path.join(self.runtime, "wayland-0")))
        self.env["WAYLAND_DISPLAY"] = "wayland-0"
        self.helper = subprocess.Popen(self.as_user + [sys.executable, os.path.abspath(__file__), "--helper"],
                                       env=self.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                       stderr=open(os.path.join(self.work_dir, "helper.log"), "w"),
                                       text=True, cwd=self.work_dir)

        def ready():
            self._alive(self.shell, "GNOME Shell")
            answer = self.ask("eval", WINDOWS_JS, quiet=True)
            return answer and not answer["starting"] and answer
        wait_for("GNOME Shell to finish starting and to let its extension read it", ready)
        # GNOME opens on the overview; a player leaves it to start the game.
        self.ask("eval", "Main.overview.hide(), true")
        wait_for("the overview to close", lambda: not self.ask("eval", WINDOWS_JS)["overview"])
        self.ask("keyboard")

    def _alive(self, proc, name):
        if proc.poll() is not None:
            with open(os.path.join(self.work_dir, f"{proc.log_name}.log"), errors="replace") as log:
                said = log.read().strip().splitlines()[-3:]
            raise Failure(f"{name} ended at its start (status {proc.returncode}): {' / '.join(said)}")
        return True

    def ask(self, command, argument="", quiet=False):
        self.helper.stdin.write(f"{command} {' '.join(argument.split())}\n")
        self.helper.stdin.flush()
        line = self.helper.stdout.readline()
        check(line, f"the helper ended (status {self.helper.poll()}); see {self.work_dir}/helper.log")
        answer = json.loads(line)
        if "error" in answer:
            check(quiet, f"{command} failed: {answer['error']}")
            return None
        return answer["ok"]

    def state(self):
        return self.ask("eval", WINDOWS_JS)

    def window(self, title):
        for window in self.state()["windows"]:
            if window["title"] == title:
                return window
        return None

    def keys(self, *names):
        """Presses and releases each key: a name of KEYSYMS or one letter."""
        for name in names:
            keysym = KEYSYMS.get(name) or ord(name)
            self.ask("key", f"{keysym} down")
            self.ask("key", f"{keysym} up")

    def click(self, x, y):
        """Moves the pointer to (x, y) of the output and clicks the left button."""
        here = self.ask("eval", "global.get_pointer()")
        self.ask("move", f"{x - here[0]} {y - here[1]}")
        wait_for("the pointer to arrive", lambda: self.ask("eval", "global.get_pointer()")[:2] == [x, y])
        self.ask("button", "down")
        self.ask("button", "up")

    def type(self, text):
        self.keys(*text)

    def chord(self, modifier, key):
        self.ask("key", f"{KEYSYMS[modifier]} down")
        self.keys(key)
        self.ask("key", f"{KEYSYMS[modifier]} up")

    def screenshot(self):
        path = os.path.join(self.runtime, "screen.png")
        if os.path.exists(path):
            os.unlink(path)
        check(self.ask("shot", path), "GNOME Shell took no screenshot")

        def written():
            # Newer shells answer before the file is whole.
            try:
                return Image.load(path)
            except (Failure, subprocess.CalledProcessError, IndexError, ValueError):
                return None
        return wait_for("GNOME Shell's screenshot to be written", written)

    def close(self):
        if self.helper:
            self.helper.stdin.close()
            stop(self.helper)
            self.helper = None
        super().close()


def title_drawn_active(shot, window, size):
    """Whether the title bar above the window's content shows the title in
    a focused window's dark ink, rather than an inactive one's grey."""
    x, y, w, _ = window["frame"]
    top = content_rect(window["frame"], size)[1]
    return shot.count_colour((0, 0, 0), x, y, x + w, top, tolerance=TITLE_INK) > TITLE_INK_PIXELS


# Qt 6.8 turns text input on for every surface that the keyboard enters and
# forgets that surface only at a leave naming it. At Play the window is
# mapped anew (keepOnScreen); mutter sends the leave after Qt has destroyed
# the old surface, so the leave names no surface (0x0) and Qt warns. No
# request of the program's can turn text input off or take the keyboard off
# its surface first, so this line, for a surface gone, is Qt's. The window
# destroys two surfaces while the program runs: the menu's at Play, and the
# game's as Ctrl+Q closes it, whose leave reaches a slow exit (seen under
# asan in a loaded Debian 13) before the connection goes; no more than that.
DESTROYED_SURFACE_LEAVE = re.compile(
    r"qt\.qpa\.wayland\.textinput: virtual void QtWaylandClient::QWaylandTextInputv3::"
    r"zwp_text_input_v3_leave\(wl_surface\*\) Got leave event for surface 0x0 focused surface 0x[0-9a-f]+\n")


SURFACES_DESTROYED = 2


# Qt 6.11 registers the program with the desktop portal and its GNOME
# theme reads the portal's settings; the test's private bus has no portal
# (a player's GNOME has one), and Qt says so once for each, naming the
# portal's service as unknown to the bus. Only these two lines, once each.
NO_PORTAL_NOTES = [re.compile(
    r"qt\.qpa\.services: Failed to register with host portal QDBusError\(\"org\.freedesktop\.DBus\.Error\."
    r"ServiceUnknown\", \"The name org\.freedesktop\.portal\.Desktop was not provided by any \.service files\"\)\n"),
    re.compile(
    r"qt\.qpa\.theme\.gnome: dbus reply error: \[ \"org\.freedesktop\.DBus\.Error\.ServiceUnknown\" \] "
    r"\"The name org\.freedesktop\.portal\.Desktop was not provided by any \.service files\"\n")]


def without_qt_notes(said):
    """What the program wrote, but for Qt's notes on what the test's session
    lacks: the leave of a destroyed surface, and the missing portal."""
    said = DESTROYED_SURFACE_LEAVE.sub("", said, count=SURFACES_DESTROYED)
    for note in NO_PORTAL_NOTES:
        said = note.sub("", said, count=1)
    return said


def run(program, source_dir, work_dir, docs):
    fixture = qs.resource_fixture(source_dir, work_dir, WORD_LIST)
    art = qs.Artwork(fixture)
    with GnomeShell(os.path.join(work_dir, "gnome"), source_dir, program) as gnome:
        # The desktop named as GNOME's session names it, for which Qt 6.8
        # draws its adwaita title bar; Qt's GNOME theme then reads the
        # session bus.
        proc = gnome.start([gnome.program], "quelvo", env={"QT_QPA_PLATFORM": "wayland",
                                                           "XDG_CURRENT_DESKTOP": "GNOME"},
                           stderr_apart=True, cwd=gnome.expose(fixture))
        last = [None]
        with gnome.last_screen_kept(last):
            play(gnome, proc, art, last)
            gnome.quits_cleanly(proc, lambda: gnome.chord("Control_L", "q"), without_qt_notes)
    if docs:
        os.makedirs(docs, exist_ok=True)
        shutil.copy(os.path.join(gnome.work_dir, "match-end.png"), os.path.join(docs, "gnome.png"))


def play(gnome, proc, art, last):
    def alive():
        check(proc.poll() is None, f"the program ended (status {proc.returncode})")

    def screen():
        alive()
        last[0] = gnome.screenshot()
        return last[0]

    def placed(title, size, seen, name):
        """Before any key: the window focused, whole on the output and below
        the top bar, at its own size, and its screen there to see."""
        def probe():
            alive()
            state = gnome.state()
            window = next((w for w in state["windows"] if w["title"] == title and w["focused"]), None)
            if not window:
                return None
            shot = screen()
            inner = content_rect(window["frame"], size)
            # mutter may show a grown window where it was for a frame before
            # it keeps it on the output; the checks below see where it stays.
            if inner[1] + size[1] > shot.height or inner[0] + size[0] > shot.width or min(inner[:2]) < 0:
                return None
            return (title_drawn_active(shot, window, size)
                    and seen(shot.crop(inner[0], inner[1], inner[0] + size[0], inner[1] + size[1]))
                    and (state, window))
        state, window = wait_for(f"{title!r} focused and drawn whole on the output, its title drawn active", probe)
        last[0].save(os.path.join(gnome.work_dir, f"{name}.png"))
        x, y, w, h = window["frame"]
        check(window["app"] == f"{APP_ID}.desktop",
              f"GNOME matched the window to {window['app']!r}, not to the desktop entry {APP_ID}.desktop")
        check(not window["resizable"] and not window["maximizable"],
              f"{title!r} is resizable or maximisable in GNOME's eyes")
        check(w >= size[0] and h >= size[1] and w - size[0] < 20 and h - size[1] < 60,
              f"{title!r} has the frame {w}x{h}, not its size {size} and a title bar")
        check(x >= 0 and x + w <= OUTPUT[0] and y + h <= OUTPUT[1],
              f"{title!r} ({w}x{h} at {x}, {y}) leaves the {OUTPUT[0]}x{OUTPUT[1]} output")
        check(y >= state["panel_bottom"],
              f"{title!r}'s title bar (at y {y}) lies under the top bar, which ends at {state['panel_bottom']}")
        return window

    def stays_unmaximised(title, size, window):
        """Maximised by its title bar's button (where Qt draws bradient's)
        and by mutter, the window goes back to its own size and place, its
        title drawn active."""
        name = json.dumps(title)
        gnome.ask("eval", COUNT_MAXIMISED_JS % name)
        x, y, w, h = window["frame"]
        requests = [("mutter's maximise", lambda: gnome.ask("eval", MAXIMISE_JS % name))]
        if (w - size[0], h - size[1]) == BRADIENT_MARGINS:
            requests.insert(0, ("the title bar's maximise button", lambda: gnome.click(
                x + w - BRADIENT_MAXIMISE_FROM_RIGHT, y + BRADIENT_BUTTON_Y)))
        for times, (how, request) in enumerate(requests, start=1):
            request()

            def back():
                alive()
                now = gnome.window(title)
                return (now["times_maximized"] >= times and not now["maximized"] and now["focused"]
                        and now["frame"] == window["frame"] and title_drawn_active(screen(), now, size))
            wait_for(f"{title!r} maximised by {how}, then back at {window['frame']}, its title drawn active", back)

    title_at = (350, 45 + art["title.png"].height // 2)
    menu = placed(qs.MENU_TITLE, qs.MENU_SIZE, lambda s: s.find_centred(art["title.png"], *title_at), "menu")
    stays_unmaximised(qs.MENU_TITLE, qs.MENU_SIZE, menu)

    gnome.keys("Tab")
    gnome.type("Ana")
    gnome.keys("Tab")
    gnome.type("Bruno")
    # Where GNOME showed the first frame is where the window stays: a key
    # that makes the window draw anew must not be what places it.
    frame = gnome.window(qs.MENU_TITLE)["frame"]
    check(frame == menu["frame"], f"the menu moved at the first keys, from {menu['frame']} to {frame}:"
          " GNOME had placed it only once it drew a new frame")
    gnome.keys("Return")
    window = placed(qs.GAME_TITLE, qs.GAME_SIZE, lambda s: qs.Board.seen(s, art), "game")

    def game_screen():
        shot = screen()
        x, y, w, h = content_rect(gnome.window(qs.GAME_TITLE)["frame"], qs.GAME_SIZE)
        return shot.crop(x, y, x + w, y + h)

    stays_unmaximised(qs.GAME_TITLE, qs.GAME_SIZE, window)
    board = qs.Board.locate(game_screen(), art)
    gnome.type(HIDDEN)
    gnome.keys("Return")
    wait_for("row 0 all right and the correct-word notice", lambda: (s := game_screen())
             and board.row_colours(s, 0) == ["right"] * 5 and qs.notice_shown(s, art, "correct-word-warning.png"))
    ended = time.monotonic()
    frame = gnome.window(qs.GAME_TITLE)["frame"]
    check(frame == window["frame"], f"the game's window moved at the first keys, from {window['frame']} to {frame}:"
          " GNOME had placed it only once it drew a new frame")
    screen().save(os.path.join(gnome.work_dir, "match-end.png"))

    # Any key starts the next match, with an empty board, once the end has
    # been up long enough.
    wait_for("the end of the match to have been up long enough", lambda: time.monotonic() - ended > END_GUARD)
    gnome.keys("x")
    wait_for("a new, empty board", lambda: (s := game_screen()) and qs.Board.seen(s, art)
             and qs.band_is_empty(s, qs.END_WORD_AT))


if __name__ == "__main__":
    args = sys.argv[1:]
    if args == ["--helper"]:
        helper()
        sys.exit(0)
    docs = None
    if "--docs" in args:
        i = args.index("--docs")
        docs = os.path.abspath(args[i + 1])
        del args[i:i + 2]
    program, source_dir, work_dir = (os.path.abspath(a) for a in args)
    main(lambda: run(program, source_dir, work_dir, docs))
