#!/usr/bin/env python3
"""Quelvo played natively in weston, Wayland's reference compositor.

  weston.py PROGRAM SOURCE_DIR WORK_DIR

Headless weston has no keyboard that a test could press. Windowed on an X
server (its X11 backend), weston takes that server's keyboard for its seat,
so the test starts a private Xvfb, runs weston there as a window the size
of its one output (pixman renderer), and sends keys through XTEST to that
Xvfb: they reach weston as a real keyboard's and the program, a Wayland
client of weston (QT_QPA_PLATFORM=wayland), as any player's.
The screenshots are the X server's pixels, which are weston's output.

Weston runs as the unprivileged user "nobody" when the test runs as root,
with a runtime folder and a configuration file of its own (WESTON_INI):

- no panel: its clock would change the pixels as the minutes pass, and the
  whole output is then where weston places windows;
- no on-screen keyboard: weston 10 and 14 start theirs, weston-keyboard,
  and show it at the bottom of the output, over any window there, whenever
  a client asks for it, as Qt does when a name field takes the focus;
- no fade at start, no animations of windows and no dimming of the
  unfocused ones: each frame is the last one;
- no idle time and no lock screen: a slow run must not see the output
  blank or locked.

What weston knows of its windows comes through its debug protocol
(`--debug`, open to the clients of this weston alone): its scene graph
gives each window's title, surface and place, and its protocol stream,
read from before the program starts, tells which surface has the keyboard
and what weston sent the program at each key.

Before any key, the menu's window has the keyboard and lies whole on the
output, Qt's frame around its own size, and a screenshot shows the menu
there; then the names and Play, and the same of the game's window and its
empty board. A guess finds the word, and Ctrl+Q ends the run with status 0
and nothing on standard error; if the program stays, the failure says what
weston sent it for those keys. The first frames are saved as
WORK_DIR/weston/menu.png and game.png, and the match's end as match-end.png.

A test that cannot set up its session fails and says why; it never skips.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import Failure, XSession, check, main, wait_for  # noqa: E402
from compositor_session import CompositorSession, content_rect  # noqa: E402
import quelvo_screens as qs  # noqa: E402

APP_ID = "io.github.quelvo.Quelvo"
# The commonest screen. Weston places a new window at random, from numbers
# it never seeds, so the first window of each run lands at the same place:
# on this output, low enough that the game's window, grown downwards from
# the menu's place, would run off the bottom unless placed anew.
OUTPUT = (1920, 1080)
HIDDEN = "porta"
WORD_LIST = ["sol", "porta", "mar", "cavalo", "lua"]
SOCKET = "wayland-weston"
BACKGROUND = 0x203040  # weston's own, unlike any colour of the program's
# The frame that Qt draws around the window's own size: at most this wide
# at the sides, and a title bar at most this high.
MAX_BORDER = 10
MAX_TITLE_BAR = 60
TITLE_TOP = 45  # of the title image, on both screens

WESTON_INI = f"""[core]
idle-time=0

[shell]
panel-position=none
locking=false
startup-animation=none
animation=none
close-animation=none
focus-animation=none
background-color=0xff{BACKGROUND:06x}

[input-method]
path=
"""

# A line of weston's protocol stream: which client (and its process, from
# weston 14 on), an event or a request, the object, the message and its
# arguments.
PROTOCOL_LINE = re.compile(r"client (\S+)(?: \(PID \d+\))? (ev|rq) ([\w.]+)@(\d+)\.(\w+)\((.*)\)\s*$")
# A top-level window in weston's scene graph, and the place of its surface
# on the next line (whole pixels; fractions from weston 13 on).
VIEW = re.compile(r"View \d+ \(role xdg_toplevel, PID \d+, surface ID (\d+), top-level window '(.*)' of ")
NUMBER = r"(-?\d+)(?:\.\d+)?"
POSITION = re.compile(rf"position: \({NUMBER}, {NUMBER}\) -> \({NUMBER}, {NUMBER}\)")


class ProtocolLog:
    """Weston's protocol stream as the test's own weston-debug client
    writes it: what weston sent the program's keyboard."""

    def __init__(self, path):
        self.path = path
        self.client = None
        self.keyboard = []  # (message, arguments) of the program's keyboard, in order
        self.seen = 0
        self.lines = 0

    def update(self):
        with open(self.path, "rb") as f:
            f.seek(self.seen)
            text = f.read()
        complete = text[:text.rfind(b"\n") + 1]
        self.seen += len(complete)
        for line in complete.decode(errors="replace").splitlines():
            self.lines += 1
            match = PROTOCOL_LINE.search(line)
            if not match:
                continue
            client, kind, interface, _, message, args = match.groups()
            if kind == "rq" and interface == "xdg_toplevel" and message == "set_app_id" and APP_ID in args:
                self.client = client
            elif kind == "ev" and client == self.client and interface == "wl_keyboard":
                self.keyboard.append((message, args))
        return self

    def focused_surface(self):
        """The program's surface that has the keyboard, by its id, or None."""
        focus = None
        for message, args in self.update().keyboard:
            if message == "enter":
                focus = re.search(r"wl_surface@(\d+)", args)
                focus = focus and int(focus.group(1))
            elif message == "leave":
                focus = None
        return focus

    def mark(self):
        return len(self.update().keyboard)

    def since(self, mark):
        """What weston sent the program's keyboard after the mark."""
        return "; ".join(f"{message}({args})" for message, args in self.update().keyboard[mark:]
                         if message != "repeat_info") or "nothing"


class Weston(CompositorSession):
    """A weston of its own, windowed on a private Xvfb, as `nobody` when the
    test runs as root. Everything it starts ends with it."""

    def __init__(self, work_dir):
        super().__init__(work_dir, "weston", ["weston", "weston-debug", "xdotool"])
        self.x = None
        config = os.path.join(self.home, "weston.ini")
        with open(config, "w") as f:
            f.write(WESTON_INI)
        self.own(config)
        self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.home,
                    "XDG_RUNTIME_DIR": self.runtime, "LANG": "C.UTF-8",
                    # No session bus: on an X display D-Bus would start one,
                    # forking the program (see xsession.py).
                    "DBUS_SESSION_BUS_ADDRESS": "disabled:",
                    **self.sanitizer_options()}
        try:
            self.x = XSession(os.path.join(work_dir, "x"), *OUTPUT)
            # The pointer in the output's corner, where no window lies:
            # weston 14 shows its cursor where the X server's pointer is,
            # and a window under it would be hovered.
            self.x.move_pointer(OUTPUT[0] - 1, OUTPUT[1] - 1)
            self._start_weston(config)
            self.protocol = self._start_protocol_log()
        except BaseException:
            self.close()
            raise

    def _start_weston(self, config):
        self.weston = self.start(["weston", "--backend=x11-backend.so", "--use-pixman",
                                  f"--width={OUTPUT[0]}", f"--height={OUTPUT[1]}", f"--config={config}",
                                  f"--socket={SOCKET}", "--debug"],
                                 "weston", env={"DISPLAY": self.x.display})
        wait_for("weston's Wayland socket",
                 lambda: self._alive() and os.path.exists(os.path.join(self.runtime, SOCKET)))
        self.env["WAYLAND_DISPLAY"] = SOCKET
        background = tuple(BACKGROUND.to_bytes(3, "big"))
        wait_for("weston's background on its output, drawn by its shell",
                 lambda: self._alive() and self.screenshot().pixel(OUTPUT[0] - 1, 0) == background)

    def _start_protocol_log(self):
        """Weston's protocol stream, written by a client of the test's own;
        ready once it shows the traffic of another client (a scene graph
        asked for)."""
        self.start(["weston-debug", "proto"], "protocol")
        log = ProtocolLog(os.path.join(self.work_dir, "protocol.log"))

        def streaming():
            self.scene_graph()
            return log.update().lines > 0
        wait_for("weston's protocol stream", streaming)
        return log

    def _alive(self):
        if self.weston.poll() is not None:
            with open(os.path.join(self.work_dir, "weston.log"), errors="replace") as log:
                said = log.read().strip().splitlines()[-3:]
            raise Failure(f"weston ended (status {self.weston.returncode}): {' / '.join(said)}")
        return True

    def scene_graph(self):
        return self.tool(["weston-debug", "scene-graph"])

    def windows(self):
        """Weston's top-level windows: {title: (surface id, (x, y, width, height))}."""
        found, view = {}, None
        for line in self.scene_graph().splitlines():
            if match := VIEW.search(line):
                view = (int(match.group(1)), match.group(2))
            elif view and (match := POSITION.search(line)):
                x0, y0, x1, y1 = (int(v) for v in match.groups())
                found[view[1]] = (view[0], (x0, y0, x1 - x0, y1 - y0))
                view = None
        return found

    def screenshot(self):
        shot = self.x.root_screenshot()
        check((shot.width, shot.height) == OUTPUT,
              f"weston's window on the X server is {shot.width}x{shot.height}, not the output's {OUTPUT}")
        return shot

    def close(self):
        super().close()
        if self.x:
            self.x.close()
            self.x = None


def run(program, source_dir, work_dir):
    fixture = qs.resource_fixture(source_dir, work_dir, WORD_LIST)
    art = qs.Artwork(fixture)
    with Weston(os.path.join(work_dir, "weston")) as weston:
        proc = weston.start([weston.expose(program)], "quelvo", env={"QT_QPA_PLATFORM": "wayland"},
                            stderr_apart=True, cwd=weston.expose(fixture))
        last = [None]
        with weston.last_screen_kept(last):
            play(weston, proc, art, last)
            mark = weston.protocol.mark()
            try:
                weston.quits_cleanly(proc, lambda: weston.x.key("ctrl+q"))
            except Failure as failure:
                raise Failure(f"{failure}; at Ctrl+Q weston sent the program's keyboard:"
                              f" {weston.protocol.since(mark)}") from failure


def play(weston, proc, art, last):
    def alive():
        check(proc.poll() is None, f"the program ended (status {proc.returncode})")

    def screen():
        alive()
        last[0] = weston.screenshot()
        return last[0]

    def placed(title, size, seen, name):
        """Before any key: the window has the keyboard, lies whole on the
        output with Qt's frame around its own size, and shows its screen."""
        def focused():
            alive()
            surface, frame = weston.windows().get(title, (None, None))
            return (frame and frame[2] >= size[0] and frame[3] >= size[1]
                    and weston.protocol.focused_surface() == surface and frame)
        try:
            frame = wait_for(f"{title!r} at its size {size} with the keyboard", focused)
        except Failure as failure:
            raise Failure(f"{failure}; weston's windows: {weston.windows()}, the program's surface with the"
                          f" keyboard: {weston.protocol.focused_surface()}") from failure
        x, y, w, h = frame
        check((w - size[0]) % 2 == 0 and w - size[0] <= 2 * MAX_BORDER
              and 0 <= h - size[1] - (w - size[0]) // 2 <= MAX_TITLE_BAR,
              f"{title!r} has the frame {w}x{h}, not its size {size} with even borders and a title bar")
        check(x >= 0 and y >= 0 and x + w <= OUTPUT[0] and y + h <= OUTPUT[1],
              f"{title!r} ({w}x{h} at {x}, {y}) leaves the {OUTPUT[0]}x{OUTPUT[1]} output")
        inner = content_rect(frame, size)

        def drawn():
            shot = screen()
            return seen(shot.crop(inner[0], inner[1], inner[0] + size[0], inner[1] + size[1]))
        wait_for(f"{title!r} drawn", drawn)
        last[0].save(os.path.join(weston.work_dir, f"{name}.png"))
        return inner

    title = art["title.png"]
    placed(qs.MENU_TITLE, qs.MENU_SIZE,
           lambda shot: shot.find_centred(title, qs.MENU_SIZE[0] // 2, TITLE_TOP + title.height // 2), "menu")
    weston.x.key("Tab")
    weston.x.type("Ana")
    weston.x.key("Tab")
    weston.x.type("Bruno")
    weston.x.key("Return")
    x, y, w, h = placed(qs.GAME_TITLE, qs.GAME_SIZE, lambda shot: qs.Board.seen(shot, art), "game")

    def game_screen():
        return screen().crop(x, y, x + w, y + h)
    board = qs.Board.locate(game_screen(), art)
    weston.x.type(HIDDEN)
    weston.x.key("Return")
    wait_for("the word found: row 0 all right and the correct-word notice",
             lambda: (s := game_screen()) and board.row_colours(s, 0) == ["right"] * 5
             and qs.notice_shown(s, art, "correct-word-warning.png"))
    last[0].save(os.path.join(weston.work_dir, "match-end.png"))


if __name__ == "__main__":
    program, source_dir, work_dir = (os.path.abspath(a) for a in sys.argv[1:])
    main(lambda: run(program, source_dir, work_dir))
