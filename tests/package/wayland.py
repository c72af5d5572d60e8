#!/usr/bin/env python3
"""Quelvo played in a real Wayland compositor: sway, headless.

Not yet part of the suite: on a heavily loaded machine keys sent through
wtype are sometimes lost (a name, a guess or Ctrl+Q never arrives), so it
is run by hand for now.

  wayland.py PROGRAM SOURCE_DIR WORK_DIR [--docs DIR]

sway runs headless on one 1280x1024 output, with no input devices of its
own; keys come through wtype (the virtual-keyboard protocol). sway refuses
to run as root, so when the test runs as root the compositor, the program
and every tool run as the unprivileged user "nobody" (setpriv), in a
runtime directory of their own. Window facts come from sway's tree
(swaymsg), screenshots from grim.

Natively (QT_QPA_PLATFORM=wayland) the test checks that the app_id is the
desktop entry's name, that the menu and the game have their fixed sizes
and keep them when sway is asked to resize them, that after Play the
whole window lies on the output, that a guess finds the word, and that
Ctrl+Q ends the run with status 0 and nothing on standard error. --docs
DIR saves a screenshot of the output at the end of the match as
DIR/wayland.png.
"""

import json
import os
import pwd
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import Failure, Image, check, main, private_runtime_dir, wait_for  # noqa: E402
import quelvo_screens as qs  # noqa: E402

APP_ID = "io.github.quelvo.Quelvo"
OUTPUT = (1280, 1024)
HIDDEN = "porta"
WORD_LIST = ["sol", "porta", "mar", "cavalo", "lua"]
UNPRIVILEGED = "nobody"


class Sway:
    """A headless sway of its own; as `nobody` when the test runs as root."""

    def __init__(self, work_dir):
        self.work_dir = work_dir
        os.makedirs(work_dir, exist_ok=True)
        for tool in ("sway", "swaymsg", "wtype", "grim"):
            check(shutil.which(tool), f"{tool} is not installed (scripts/setup installs it)")
        self.as_user = []
        runtime = private_runtime_dir(work_dir)
        if os.geteuid() == 0:
            user = pwd.getpwnam(UNPRIVILEGED)
            os.chown(runtime, user.pw_uid, user.pw_gid)
            self.as_user = ["setpriv", f"--reuid={user.pw_uid}", f"--regid={user.pw_gid}",
                            "--clear-groups", "--"]
        config = os.path.join(work_dir, "sway.config")
        with open(config, "w") as f:
            f.write(f"output HEADLESS-1 resolution {OUTPUT[0]}x{OUTPUT[1]} position 0 0\n")
        self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": work_dir,
                    "XDG_RUNTIME_DIR": runtime, "WLR_BACKENDS": "headless",
                    "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_RENDERER": "pixman",
                    "LANG": "C.UTF-8"}
        self.programs = []
        self.sway = self.start(["sway", "-c", config], "sway")
        socket = wait_for("sway's IPC socket", lambda: self._ipc_socket(runtime))
        self.env["SWAYSOCK"] = socket
        wait_for("sway's Wayland socket", lambda: os.path.exists(os.path.join(runtime, "wayland-1")))
        self.env["WAYLAND_DISPLAY"] = "wayland-1"

    def _ipc_socket(self, runtime):
        check(self.sway.poll() is None, f"sway ended (status {self.sway.returncode}); see sway.log")
        names = [n for n in os.listdir(runtime) if n.startswith("sway-ipc.")]
        return os.path.join(runtime, names[0]) if names else None

    def start(self, argv, name, env=None, stderr_apart=False, cwd=None):
        out = open(os.path.join(self.work_dir, f"{name}.log"), "w")
        err = open(os.path.join(self.work_dir, f"{name}.stderr"), "w") if stderr_apart else out
        proc = subprocess.Popen(self.as_user + argv, cwd=cwd or self.work_dir, env={**self.env, **(env or {})},
                                stdout=out, stderr=err if stderr_apart else subprocess.STDOUT,
                                stdin=subprocess.DEVNULL)
        self.programs.append((proc, [out] + ([err] if stderr_apart else [])))
        return proc

    def tool(self, argv, binary=False):
        result = subprocess.run(self.as_user + argv, env=self.env, capture_output=True, text=not binary)
        if result.returncode != 0:
            raise Failure(f"{' '.join(argv)} failed ({result.returncode}): {result.stderr!r}")
        return result.stdout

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
        # A Shift first: a client may take the first key of a new virtual
        # keyboard only as the news of its keymap.
        self.tool(["wtype", "-d", "40", "-M", "shift", "-m", "shift", *argv])

    def screenshot(self, rect=None):
        argv = ["grim", "-t", "ppm"]
        if rect:
            argv += ["-g", "{},{} {}x{}".format(*rect)]
        return Image.from_ppm(self.tool(argv + ["-"], binary=True))

    def close(self):
        for proc, logs in reversed(self.programs):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
            for log in logs:
                log.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def content_rect(node):
    """The window's own pixels on the output: (x, y, width, height)."""
    r, w = node["rect"], node["window_rect"]
    return (r["x"] + w["x"], r["y"] + w["y"], w["width"], w["height"])


def whole_rect(node):
    """The window with sway's decorations."""
    r, deco = node["rect"], node.get("deco_rect", {"height": 0})
    return (r["x"], r["y"] - deco["height"], r["width"], r["height"] + deco["height"])


def on_output(rect):
    x, y, w, h = rect
    return x >= 0 and y >= 0 and x + w <= OUTPUT[0] and y + h <= OUTPUT[1]


def fixed(node, size, title):
    check(content_rect(node)[2:] == size, f"{title!r} is {content_rect(node)[2:]}, not {size}")
    # sway floats a toplevel of its own accord only when its minimum and
    # maximum sizes are one and the same.
    check(node.get("type") == "floating_con", f"{title!r} is tiled: sway sees it as resizable")


def run(program, source_dir, work_dir, docs):
    fixture = qs.resource_fixture(source_dir, work_dir, WORD_LIST)
    art = qs.Artwork(fixture)
    with Sway(os.path.join(work_dir, "sway")) as sway:
        proc = sway.start([program], "quelvo", env={"QT_QPA_PLATFORM": "wayland"}, stderr_apart=True,
                          cwd=fixture)
        last = [None]
        try:
            play(sway, proc, art, last)
            sway.tool(["wtype", "-M", "ctrl", "-k", "q", "-m", "ctrl"])
            status = wait_for("the program to end after Ctrl+Q", lambda: proc.poll() is not None and [proc.returncode])[0]
            check(status == 0, f"Ctrl+Q ended the run with status {status}")
            with open(os.path.join(sway.work_dir, "quelvo.stderr")) as err:
                said = err.read()
            check(said == "", f"the program wrote to standard error: {said!r}")
        except Failure as failure:
            if last[0] is None:
                raise
            path = os.path.join(sway.work_dir, "last-screen.png")
            last[0].save(path)
            raise Failure(f"{failure}; the last screenshot is {path}") from failure
        if docs:
            os.makedirs(docs, exist_ok=True)
            shutil.copy(os.path.join(sway.work_dir, "match-end.png"), os.path.join(docs, "wayland.png"))


def play(sway, proc, art, last):
    def alive():
        check(proc.poll() is None, f"the program ended (status {proc.returncode})")

    def node_of(title):
        alive()
        return sway.window(title)

    # Keys go to the window that sway has focused: a new one, once mapped.
    menu = wait_for("the menu's window, focused", lambda: (n := node_of(qs.MENU_TITLE)) and n["focused"] and n)
    check(menu.get("app_id") == APP_ID, f"app_id {menu.get('app_id')!r}, not {APP_ID!r}")
    fixed(menu, qs.MENU_SIZE, qs.MENU_TITLE)

    last[0] = sway.screenshot()
    sway.keys("-k", "Tab", "Ana", "-k", "Tab", "Bruno", "-k", "Return")
    last[0] = sway.screenshot()
    game = wait_for("the game's window at its size",
                    lambda: (n := node_of(qs.GAME_TITLE)) and content_rect(n)[2:] == qs.GAME_SIZE and n)
    wait_for("the whole game window on the output", lambda: on_output(whole_rect(sway.window(qs.GAME_TITLE))))
    fixed(game, qs.GAME_SIZE, qs.GAME_TITLE)

    def window_shot():
        alive()
        last[0] = sway.screenshot(content_rect(sway.window(qs.GAME_TITLE)))
        return last[0]

    board = qs.Board.locate(wait_for("the empty board", lambda: (s := window_shot()) and qs.Board.seen(s, art) and s),
                            art)
    sway.keys(HIDDEN, "-k", "Return")
    wait_for("row 0 all right and the correct-word notice", lambda: (s := window_shot())
             and board.row_colours(s, 0) == ["right"] * 5 and qs.notice_shown(s, art, "correct-word-warning.png"))
    check(on_output(whole_rect(sway.window(qs.GAME_TITLE))), "the game's window left the output")
    sway.screenshot().save(os.path.join(sway.work_dir, "match-end.png"))


if __name__ == "__main__":
    args = sys.argv[1:]
    docs = None
    if "--docs" in args:
        i = args.index("--docs")
        docs = os.path.abspath(args[i + 1])
        del args[i:i + 2]
    program, source_dir, work_dir = (os.path.abspath(a) for a in args)
    main(lambda: run(program, source_dir, work_dir, docs))
