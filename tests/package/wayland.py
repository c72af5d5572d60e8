#!/usr/bin/env python3
"""Quelvo played in a real Wayland compositor, sway, headless: natively, or
as an X client of sway's XWayland server.

  wayland.py PROGRAM SOURCE_DIR WORK_DIR [--xwayland] [--scale N] [--docs DIR]

sway runs headless on one 1280x1024 output, with no input devices of its
own; keys come through wtype (the virtual-keyboard protocol). sway refuses
to run as root, so when the test runs as root the compositor, the program
and every tool run as the unprivileged user "nobody" (setpriv), in a
runtime directory that it owns. That user may not be able to enter the
tree (a clone in a folder of mode 0700): sway's configuration, the program,
its resources and the sanitizers' suppressions are copied into a short
private folder of the system's temporary folder that the user owns. Window
facts come from sway's tree (swaymsg), screenshots from grim.

A Wayland client asks for its keyboard only while the seat has one, and
lets it go when the seat loses its last one. Each wtype run brings a
keyboard of its own and takes it away again, so on a seat without another
the program would ask for a keyboard anew at every run, and keys sent
before sway had that request would go to nobody: on a busy machine, whole
names went missing. So one wtype run holds a keyboard on the seat from
before the program starts until the end, and the keys that each step sends
reach a keyboard that the program already has.

Natively (QT_QPA_PLATFORM=wayland) the test checks that the app_id is the
desktop entry's name; with --xwayland (QT_QPA_PLATFORM=xcb on sway's X
display) that the X window's class is the entry's StartupWMClass. Either
way: the menu and the game have their fixed sizes and keep them when sway
is told to resize them, after Play the whole window lies on the output, a
guess finds the word; told to give the game more room, sway shows the game
screen in the middle of it on the background (an X window takes the size);
and Ctrl+Q ends the run with status 0 and nothing on standard error. --docs DIR saves a screenshot of the output at the end of
the match as DIR/wayland.png, or DIR/xwayland.png.

--scale N (a whole number) gives the output N device pixels a logical
pixel, at a logical size of 1280x1024 still. The checks compare logical
pixels: the shots, taken at the output's pixels, and the artwork drawn
for that scale (name@Nx.png) are averaged down alike. The menu's first
frame, at the output's own pixels, must show title@Nx.png: drawn sharp,
not drawn at 1 and blown up.

When sway cannot start (as root without the user "nobody", or sway ending
before it listens), the test fails and says why.
"""

import configparser
import json
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import Failure, Image, Window, check, main, wait_for  # noqa: E402
from compositor_session import CompositorSession  # noqa: E402
import quelvo_screens as qs  # noqa: E402
from e2e import END_GUARD  # noqa: E402

APP_ID = "io.github.quelvo.Quelvo"
OUTPUT = (1280, 1024)
HIDDEN = "porta"
WORD_LIST = ["sol", "porta", "mar", "cavalo", "lua"]
# sway 1.10 hands a new virtual keyboard (each wtype run) to the program
# with the "no keymap" format for the moment before wtype's keymap follows,
# which Qt 6.8 notes on standard error; a real keyboard comes with its
# keymap. The protocol trace shows each such event followed at once by the
# keyboard's keymap, so this one line says nothing of the program.
VIRTUAL_KEYBOARD_NOTE = "qt.qpa.wayland: unknown keymap format: 0\n"

# How long the keyboard's holder waits: longer than any run (wtype counts
# milliseconds in 32 bits of microseconds, so at most about 71 minutes).
HOLD_MS = 3_600_000
SEAT_HAS_KEYBOARD = 2  # wl_seat's capability bit
# A size that sway is told to give a native window, which the program refuses.
OTHER_SIZE = (900, 960)


class Sway(CompositorSession):
    """A headless sway of its own, with an X server (XWayland) when asked
    for one, as `nobody` when the test runs as root; a keyboard stays on
    its seat for the whole run. Everything it starts ends with it."""

    def __init__(self, work_dir, xwayland=False, scale=1):
        super().__init__(work_dir, "sway",
                         ["sway", "swaymsg", "wtype", "grim"] + (["Xwayland"] if xwayland else []))
        config = os.path.join(self.home, "sway.config")
        self.scale = scale
        # The output's pixels at the scale, so that its logical size, in
        # which sway places windows, stays OUTPUT.
        width, height = (round(side * scale) for side in OUTPUT)
        with open(config, "w") as f:
            f.write(f"output HEADLESS-1 resolution {width}x{height} scale {scale} position 0 0\n")
            f.write(f"xwayland {'enable' if xwayland else 'disable'}\n")
        self.own(config)
        self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.home,
                    "XDG_RUNTIME_DIR": self.runtime, "WLR_BACKENDS": "headless",
                    "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_RENDERER": "pixman",
                    "LANG": "C.UTF-8",
                    # No session bus: on an X display D-Bus would start one,
                    # forking the program (see xsession.py).
                    "DBUS_SESSION_BUS_ADDRESS": "disabled:",
                    **self.sanitizer_options()}
        try:
            self._start_sway(config)
            self.start(["wtype", "-s", str(HOLD_MS)], "keyboard")
            wait_for("a keyboard on sway's seat", self._seat_has_keyboard)
            self.display = self._x_display() if xwayland else None
        except BaseException:
            self.close()
            raise

    def _start_sway(self, config):
        self.sway = self.start(["sway", "-c", config], "sway")

        def listening(name):
            if self.sway.poll() is not None:
                with open(os.path.join(self.work_dir, "sway.log"), errors="replace") as log:
                    said = log.read().strip().splitlines()[-3:]
                raise Failure(f"sway ended at its start (status {self.sway.returncode}): {' / '.join(said)}")
            return name()
        ipc = wait_for("sway's IPC socket", lambda: listening(self._ipc_socket))
        self.env["SWAYSOCK"] = ipc
        wait_for("sway's Wayland socket",
                 lambda: listening(lambda: os.path.exists(os.path.join(self.runtime, "wayland-1"))))
        self.env["WAYLAND_DISPLAY"] = "wayland-1"

    def _ipc_socket(self):
        names = [n for n in os.listdir(self.runtime) if n.startswith("sway-ipc.")]
        return os.path.join(self.runtime, names[0]) if names else None

    def _seat_has_keyboard(self):
        seats = json.loads(self.tool(["swaymsg", "-r", "-t", "get_seats"]))
        return any(seat["capabilities"] & SEAT_HAS_KEYBOARD for seat in seats)

    def _x_display(self):
        """The display of sway's X server, as sway gives it to what it starts."""
        path = os.path.join(self.runtime, "display")
        self.tool(["swaymsg", "exec", f"printenv DISPLAY > {path}.part && mv {path}.part {path}"])

        def written():
            if not os.path.exists(path):
                return None
            with open(path) as f:
                return f.read().strip()
        return wait_for("sway's X display", written)

    def tree(self):
        return json.loads(self.tool(["swaymsg", "-r", "-t", "get_tree"]))

    def windows(self):
        """Every view in sway's tree, tiled or floating."""
        found, stack = [], [self.tree()]
        while stack:
            node = stack.pop()
            if node.get("pid"):
                found.append(node)
            stack.extend(node.get("nodes", []) + node.get("floating_nodes", []))
        return found

    def window(self, title):
        for node in self.windows():
            if node.get("name") == title:
                return node
        return None

    def keys(self, *argv):
        """Sends one step's keys through a keyboard of its own."""
        self.tool(["wtype", "-d", "40", *argv])

    def resize(self, node, size):
        self.tool(["swaymsg", f"[con_id={node['id']}]", "resize", "set",
                   "width", f"{size[0]} px", "height", f"{size[1]} px"])

    def screenshot(self, rect=None, scale=1):
        """The output, or a logical rectangle of it, at `scale` pixels a
        logical pixel (the checks compare logical pixels; None: the
        output's own). Taken at the output's own pixels and averaged down,
        as the checks' artwork is (quelvo_screens.Artwork)."""
        argv = ["grim", "-t", "ppm"]
        if rect:
            argv += ["-g", "{},{} {}x{}".format(*rect)]
        shot = Image.from_ppm(self.tool(argv + ["-"], binary=True))
        return shot if scale in (None, self.scale) else shot.shrunk(self.scale // scale)


def content_rect(node):
    """The window's own pixels on the output: (x, y, width, height)."""
    r, w = node["rect"], node["window_rect"]
    return (r["x"] + w["x"], r["y"] + w["y"], w["width"], w["height"])


def whole_rect(node):
    """The window with sway's decorations."""
    r, deco = node["rect"], node.get("deco_rect", {"height": 0})
    return (r["x"], r["y"] - deco["height"], r["width"], r["height"] + deco["height"])


def surface_rect(node):
    """Where the program's own surface lies: sway centres a surface that is
    smaller than the box it has made for it."""
    x, y, w, h = content_rect(node)
    own = node["geometry"]
    return (x + (w - own["width"]) // 2, y + (h - own["height"]) // 2, own["width"], own["height"])


def on_output(rect):
    x, y, w, h = rect
    return x >= 0 and y >= 0 and x + w <= OUTPUT[0] and y + h <= OUTPUT[1]


class SwayX:
    """sway's X server, as xsession's windows see their session."""

    def __init__(self, sway):
        self.sway = sway

    def tool(self, argv, check=True, binary=False):
        return self.sway.tool(argv, binary=binary, env={"DISPLAY": self.sway.display}, check=check)


class Session:
    """How the program runs in sway, natively or through XWayland, and how
    sway names its window."""

    def __init__(self, source_dir, xwayland):
        self.xwayland = xwayland
        self.entry = configparser.ConfigParser(interpolation=None)
        self.entry.optionxform = str
        path = os.path.join(source_dir, "packaging", f"{APP_ID}.desktop")
        check(self.entry.read(path, encoding="utf-8"), f"no desktop entry {path}")
        self.name = "xwayland" if xwayland else "wayland"

    def environment(self, sway):
        if self.xwayland:
            # With no session bus (see Sway), Qt 6.8's X11 platform asks the
            # desktop portal for its settings over a bus that never answers,
            # and keeps the pending call to the end: a leak report under the
            # sanitizers that a player, who has a bus, never meets.
            return {"QT_QPA_PLATFORM": "xcb", "DISPLAY": sway.display, "QT_NO_XDG_DESKTOP_PORTAL": "1"}
        return {"QT_QPA_PLATFORM": "wayland"}

    def check_identity(self, node):
        if self.xwayland:
            wm_class = self.entry["Desktop Entry"].get("StartupWMClass")
            seen = node.get("window_properties", {}).get("class")
            check(node.get("shell") == "xwayland", f"the window's shell is {node.get('shell')!r}, not xwayland")
            check(seen == wm_class, f"X window class {seen!r}, not the desktop entry's StartupWMClass {wm_class!r}")
        else:
            check(node.get("shell") == "xdg_shell", f"the window's shell is {node.get('shell')!r}, not xdg_shell")
            check(node.get("app_id") == APP_ID, f"app_id {node.get('app_id')!r}, not the desktop entry's {APP_ID!r}")

    def size_hints(self, sway, node):
        """An X window's minimum and maximum sizes; None natively, where the
        test asks sway to resize the window instead. sway (a window manager,
        on X) may force any size on an X window, which cannot refuse it."""
        if not self.xwayland:
            return None
        return Window(SwayX(sway), str(node["window"])).size_hints()


def run(program, source_dir, work_dir, xwayland, docs, scale=1):
    session = Session(source_dir, xwayland)
    fixture = qs.resource_fixture(source_dir, work_dir, WORD_LIST)
    art = qs.Artwork(fixture, scale)
    with Sway(os.path.join(work_dir, "sway"), xwayland, scale) as sway:
        proc = sway.start([sway.expose(program)], "quelvo", env=session.environment(sway), stderr_apart=True,
                          cwd=sway.expose(fixture))
        last = [None]
        with sway.last_screen_kept(last):
            play(sway, session, proc, art, last, scale)
            sway.quits_cleanly(proc, lambda: sway.keys("-M", "ctrl", "-k", "q", "-m", "ctrl"),
                               lambda said: "".join(line for line in said.splitlines(keepends=True)
                                                    if line != VIRTUAL_KEYBOARD_NOTE))
    if docs:
        os.makedirs(docs, exist_ok=True)
        shutil.copy(os.path.join(sway.work_dir, "match-end.png"), os.path.join(docs, f"{session.name}.png"))
        shutil.copy(os.path.join(sway.work_dir, "more-room.png"), os.path.join(docs, f"{session.name}-more-room.png"))


def play(sway, session, proc, art, last, scale=1):
    def alive():
        check(proc.poll() is None, f"the program ended (status {proc.returncode})")

    def focused(title, size):
        """The window, once sway shows it at its size and has given it the
        keyboard: keys go to the focused window."""
        def probe():
            alive()
            node = sway.window(title)
            return node and node["focused"] and content_rect(node)[2:] == size and node
        return wait_for(f"{title!r} focused at {size}", probe)

    def fixed(node, size, title, keys, drawn):
        """The window's size is its own. sway floats a window of its own
        accord only when its minimum and maximum sizes are one and the same;
        an X window says so in its size hints. Natively, sway is told to give
        the window another size before the keys are sent, and what they
        bring about must be drawn at the window's own size, in the middle of
        the box that sway made: the program had sway's news first."""
        check(node.get("type") == "floating_con", f"{title!r} is tiled: sway sees it as resizable")
        hints = session.size_hints(sway, node)
        if hints is None:
            sway.resize(node, OTHER_SIZE)
        else:
            check(hints == (size, size), f"{title!r} has the size hints minimum {hints[0]}, maximum {hints[1]}")
        sway.keys(*keys)

        def probe():
            alive()
            rect = surface_rect(sway.window(title))
            if rect[2:] != size:
                return None
            last[0] = sway.screenshot(rect)
            return drawn(last[0])
        wait_for(f"{title!r} drawn at its own size {size} after {' '.join(keys)}", probe)

    def window_shot(title):
        alive()
        last[0] = sway.screenshot(content_rect(sway.window(title)))
        return last[0]

    menu = focused(qs.MENU_TITLE, qs.MENU_SIZE)
    session.check_identity(menu)
    if scale != 1:
        drawn_for_scale(sway, art, scale, last)
    # Return with no names brings up the names notice.
    fixed(menu, qs.MENU_SIZE, qs.MENU_TITLE, ["-k", "Return"],
          lambda s: qs.notice_shown(s, art, "empty-names-warning.png", qs.NAMES_NOTICE_AT))

    sway.keys("-k", "Tab", "Ana", "-k", "Tab", "Bruno", "-k", "Return")
    focused(qs.GAME_TITLE, qs.GAME_SIZE)
    wait_for("the whole game window on the output", lambda: on_output(whole_rect(sway.window(qs.GAME_TITLE))))

    board = qs.Board.locate(wait_for("the empty board",
                                     lambda: (s := window_shot(qs.GAME_TITLE)) and qs.Board.seen(s, art) and s), art)
    sway.keys(HIDDEN, "-k", "Return")
    wait_for("row 0 all right and the correct-word notice", lambda: (s := window_shot(qs.GAME_TITLE))
             and board.row_colours(s, 0) == ["right"] * 5 and qs.notice_shown(s, art, "correct-word-warning.png"))
    ended = time.monotonic()
    check(on_output(whole_rect(sway.window(qs.GAME_TITLE))), "the game's window left the output")
    sway.screenshot().save(os.path.join(sway.work_dir, "match-end.png"))

    # Any key starts the next match, with an empty board, once the end has
    # been up long enough.
    wait_for("the end of the match to have been up long enough", lambda: time.monotonic() - ended > END_GUARD)
    fixed(sway.window(qs.GAME_TITLE), qs.GAME_SIZE, qs.GAME_TITLE, ["-k", "x"],
          lambda s: qs.Board.seen(s, art) and qs.band_is_empty(s, qs.END_WORD_AT))
    given_more_room(sway, art, last)


def drawn_for_scale(sway, art, scale, last):
    """The menu at the output's own pixels shows the title drawn for the
    scale, where its logical pixels would put it."""
    title = art.at_scale("title.png")
    centre = (350 * scale, (45 + art["title.png"].height // 2) * scale)

    def probe():
        last[0] = shot = sway.screenshot(content_rect(sway.window(qs.MENU_TITLE)), scale=None)
        return shot.find_centred(title, *centre)
    wait_for(f"the menu's title drawn at scale {scale} (title@{scale}x.png)", probe)


def given_more_room(sway, art, last):
    """sway is told to give the game's window more room than its size: an
    X window cannot refuse it, and some Qt versions take it natively. The
    game screen then sits in the middle of what the window has, and
    whatever the window draws around it is the background."""
    sway.resize(sway.window(qs.GAME_TITLE), OTHER_SIZE)

    def probe():
        node = sway.window(qs.GAME_TITLE)
        x, y, w, h = content_rect(node)
        if w <= qs.GAME_SIZE[0] or h <= qs.GAME_SIZE[1]:
            return None  # sway's box, within its borders, has not grown yet
        last[0] = shot = sway.screenshot((x, y, w, h))
        left, top = (w - qs.GAME_SIZE[0]) // 2, (h - qs.GAME_SIZE[1]) // 2
        right, bottom = left + qs.GAME_SIZE[0], top + qs.GAME_SIZE[1]
        if not qs.Board.seen(shot.crop(left, top, right, bottom), art):
            return None
        own = node["geometry"]
        if (own["width"], own["height"]) == qs.GAME_SIZE:
            return shot  # the window kept its size; sway shows it in the middle
        strays = [shot.box_of(*strip) for strip in [(0, 0, w, top), (0, bottom, w, h),
                                                    (0, top, left, bottom), (right, top, w, bottom)]]
        check(strays == [None] * 4, f"around the game screen, in the window's {w}x{h}, lie pixels other than"
              f" the background: {[s for s in strays if s]}")
        return shot
    wait_for(f"the game screen in the middle of the room that sway gave it ({OTHER_SIZE})", probe).save(
        os.path.join(sway.work_dir, "more-room.png"))


if __name__ == "__main__":
    args = sys.argv[1:]
    docs = None
    if "--docs" in args:
        i = args.index("--docs")
        docs = os.path.abspath(args[i + 1])
        del args[i:i + 2]
    xwayland = "--xwayland" in args
    if xwayland:
        args.remove("--xwayland")
    scale = 1
    if "--scale" in args:
        i = args.index("--scale")
        scale = int(args[i + 1])
        del args[i:i + 2]
    program, source_dir, work_dir = (os.path.abspath(a) for a in args)
    main(lambda: run(program, source_dir, work_dir, xwayland, docs, scale))
