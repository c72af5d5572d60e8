"""A private X server for tests that drive Quelvo from outside.

Each XSession starts its own Xvfb on a display number that the server picks
(-displayfd), so any number of these tests can run side by side. Input goes
through the XTEST extension (xdotool without --window, which Qt would
ignore); windows are inspected with xdotool, xwininfo and xprop; screenshots
come from ImageMagick's import. Everything waits on conditions, with a
timeout, never on a fixed delay.

Python 3 standard library only, plus the command-line tools named above.
"""

import atexit
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

BACKGROUND = (0x6E, 0x5C, 0x62)
DEFAULT_TIMEOUT = 60.0  # seconds; generous, for a loaded two-core machine
POLL_INTERVAL = 0.05
# What the private folders in the system's temporary folder start with.
SHORT_PREFIX = "qv-"
# _MOTIF_WM_HINTS: the flag that the functions field is set, and its bits.
MOTIF_HINTS_FUNCTIONS = 1
MOTIF_FUNCTION_ALL = 1
MOTIF_FUNCTIONS = [(2, "resize"), (4, "move"), (8, "minimize"), (16, "maximize"), (32, "close")]


class WindowManager:
    """How a window manager runs on a private Xvfb: its command, and
    whether it needs a session bus of its own for its settings."""

    def __init__(self, argv, needs_bus=False):
        self.argv, self.needs_bus = argv, needs_bus


WINDOW_MANAGERS = {
    # Its stock configuration; no session manager, no autostart.
    "openbox": WindowManager(["openbox", "--sm-disable"]),
    # Xfce's, with its stock settings, which it reads through xfconf on the
    # session bus and cannot start without. Its compositor is left off: on
    # Xvfb it does not start anyway (xfwm4 4.18 reports another compositing
    # manager), and the frame and the placement are xfwm4's own either way.
    "xfwm4": WindowManager(["xfwm4", "--compositor=off", "--sm-client-disable"], needs_bus=True),
}


def private_runtime_dir(logs_dir=None):
    """A runtime directory of our own (mode 0700, as Qt requires), so that
    the program under test neither warns nor shares one with others.

    It lies in the system's temporary folder under a short name, wherever
    the tree is: the sockets made in it must fit the 108 bytes of a Unix
    socket's path. It is removed when the test ends; with logs_dir, a link
    named "runtime" there leads to it while the test runs."""
    path = tempfile.mkdtemp(prefix=SHORT_PREFIX)
    atexit.register(shutil.rmtree, path, True)
    if logs_dir is not None:
        os.makedirs(logs_dir, exist_ok=True)
        link = os.path.join(logs_dir, "runtime")
        if os.path.isdir(link) and not os.path.islink(link):
            shutil.rmtree(link)
        elif os.path.lexists(link):
            os.unlink(link)
        os.symlink(path, link)
    return path


class Failure(Exception):
    """A check of the program failed; the message says which."""


def check(condition, message):
    if not condition:
        raise Failure(message)


def stop(proc):
    """Ends a process that this test started: asked first, then made to."""
    if proc.poll() is not None:
        return
    proc.terminate()
    try:
        proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def wait_for(what, probe, timeout=DEFAULT_TIMEOUT):
    """Polls probe() until it returns something true and returns that value."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(POLL_INTERVAL)


def hex_colour(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


class Image:
    """An RGB image: width, height and 3 bytes a pixel, row by row."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data
        check(len(data) == width * height * 3, "image data of the wrong size")

    @classmethod
    def load(cls, path, background=BACKGROUND, shrink=1):
        """Reads any image file, transparent pixels laid on `background`, as
        the program's labels show them; with `shrink`, each square of that
        many pixels a side is averaged into one, as a screenshot taken at
        fewer pixels than the output's averages what the output shows."""
        size = subprocess.run(["identify", "-format", "%w %h\n", path],
                              check=True, capture_output=True, text=True).stdout.split()
        width, height = int(size[0]) // shrink, int(size[1]) // shrink
        data = subprocess.run(
            ["convert", path, "-background", "#%02x%02x%02x" % background,
             "-alpha", "remove", "-alpha", "off"]
            + (["-filter", "box", "-resize", f"{width}x{height}!"] if shrink > 1 else [])
            + ["-depth", "8", "rgb:-"],
            check=True, capture_output=True).stdout
        return cls(width, height, data)

    @classmethod
    def from_ppm(cls, ppm):
        """Parses a binary PPM (P6, maxval 255) without comments."""
        header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", ppm)
        check(header, "not an 8-bit binary PPM image")
        width, height = int(header.group(1)), int(header.group(2))
        return cls(width, height, ppm[header.end():header.end() + width * height * 3])

    def save(self, path):
        """Writes the image as PNG, without time stamps: the same picture
        gives the same bytes."""
        subprocess.run(["convert", "-size", f"{self.width}x{self.height}", "-depth", "8",
                        "rgb:-", "-strip", path], input=self.data, check=True)

    def shrunk(self, factor):
        """Each square of `factor` pixels a side averaged into one."""
        width, height = self.width // factor, self.height // factor
        data = subprocess.run(["convert", "-size", f"{self.width}x{self.height}", "-depth", "8", "rgb:-",
                               "-filter", "box", "-resize", f"{width}x{height}!", "-depth", "8", "rgb:-"],
                              input=self.data, check=True, capture_output=True).stdout
        return Image(width, height, data)

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def dominant_colour(self, x0, y0, x1, y1):
        """The most frequent colour in the box [x0, x1) x [y0, y1)."""
        counts = {}
        for y in range(y0, y1):
            row = self.data[(y * self.width + x0) * 3:(y * self.width + x1) * 3]
            for i in range(0, len(row), 3):
                key = row[i:i + 3]
                counts[key] = counts.get(key, 0) + 1
        return tuple(max(counts, key=counts.get))

    def crop(self, x0, y0, x1, y1):
        rows = [self.data[(y * self.width + x0) * 3:(y * self.width + x1) * 3] for y in range(y0, y1)]
        return Image(x1 - x0, y1 - y0, b"".join(rows))

    def box_of(self, x0, y0, x1, y1, background=BACKGROUND):
        """Bounding box (x0, y0, x1, y1) of the pixels in the given box that
        are not the background, or None."""
        xs, ys = [], []
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                if self.pixel(x, y) != background:
                    xs.append(x)
                    ys.append(y)
        return (min(xs), min(ys), max(xs) + 1, max(ys) + 1) if xs else None

    def count_colour(self, colour, x0, y0, x1, y1, tolerance=0):
        n = 0
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                if close(self.pixel(x, y), colour, tolerance):
                    n += 1
        return n

    def matches_at(self, template, x, y, tolerance=8, allowed_misses=0.01):
        """True when `template` lies in this image with its top-left corner at
        (x, y). Blending of half-transparent edges may differ by a few levels
        between ImageMagick and the toolkit, hence the tolerance; a few
        pixels may miss entirely (anti-aliased edges)."""
        if x < 0 or y < 0 or x + template.width > self.width or y + template.height > self.height:
            return False
        budget = int(template.width * template.height * allowed_misses)
        for ty in range(template.height):
            row = (y + ty) * self.width * 3
            trow = ty * template.width * 3
            if self.data[row + x * 3:row + (x + template.width) * 3] == \
                    template.data[trow:trow + template.width * 3]:
                continue
            for tx in range(template.width):
                i = row + (x + tx) * 3
                j = trow + tx * 3
                if any(abs(self.data[i + k] - template.data[j + k]) > tolerance for k in range(3)):
                    budget -= 1
                    if budget < 0:
                        return False
        return True

    def find(self, template, xs, ys, **kwargs):
        """The first (x, y), x in xs and y in ys, where the template's top-left
        corner lies, or None."""
        for y in ys:
            for x in xs:
                if self.matches_at(template, x, y, **kwargs):
                    return (x, y)
        return None

    def find_centred(self, template, cx, cy, slack=3, **kwargs):
        """Where the template lies centred on (cx, cy), within `slack` pixels
        of rounding either way, or None."""
        x0 = cx - template.width // 2
        y0 = cy - template.height // 2
        return self.find(template, range(x0 - slack, x0 + slack + 1),
                         range(y0 - slack, y0 + slack + 1), **kwargs)


def close(a, b, tolerance=0):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


class Window:
    def __init__(self, session, wid):
        self.session, self.id = session, wid

    def info(self):
        """xwininfo's fields of the window, or {} when it has gone."""
        out = self.session.tool(["xwininfo", "-id", self.id], check=False)
        fields = {}
        for line in out.splitlines():
            key, sep, value = line.strip().partition(":")
            if sep:
                fields[key.strip()] = value.strip()
        return fields

    def title(self):
        return self.session.tool(["xdotool", "getwindowname", self.id], check=False).strip()

    def geometry(self):
        """(x, y, width, height) on the screen, or None."""
        f = self.info()
        try:
            return (int(f["Absolute upper-left X"]), int(f["Absolute upper-left Y"]),
                    int(f["Width"]), int(f["Height"]))
        except (KeyError, ValueError):
            return None

    def size(self):
        g = self.geometry()
        return g and (g[2], g[3])

    def size_hints(self):
        """(minimum, maximum) sizes of WM_NORMAL_HINTS, each (w, h) or None."""
        out = self.session.tool(["xprop", "-id", self.id, "WM_NORMAL_HINTS"], check=False)

        def hint(kind):
            m = re.search(rf"program specified {kind} size: (\d+) by (\d+)", out)
            return m and (int(m.group(1)), int(m.group(2)))
        return hint("minimum"), hint("maximum")

    def motif_functions(self):
        """The window-manager functions that _MOTIF_WM_HINTS offers, as a
        set of names (resize, move, minimize, maximize, close), or None
        when the window sets no functions (every one offered)."""
        out = self.session.tool(["xprop", "-id", self.id, "-notype", "_MOTIF_WM_HINTS"], check=False)
        m = re.search(r"=\s*(\w+),\s*(\w+)", out)
        if not m or not int(m.group(1), 0) & MOTIF_HINTS_FUNCTIONS:
            return None
        functions = int(m.group(2), 0)
        if functions & MOTIF_FUNCTION_ALL:
            # The bits then name the functions taken away.
            return {name for bit, name in MOTIF_FUNCTIONS if not functions & bit}
        return {name for bit, name in MOTIF_FUNCTIONS if functions & bit}

    def allowed_actions(self):
        """The actions that the window manager offers on the window
        (_NET_WM_ALLOWED_ACTIONS) as names without their prefix, such as
        "MAXIMIZE_HORZ" and "CLOSE"; None until it has set them."""
        out = self.session.tool(["xprop", "-id", self.id, "_NET_WM_ALLOWED_ACTIONS"], check=False)
        if "_NET_WM_ACTION_" not in out:
            return None
        return set(re.findall(r"_NET_WM_ACTION_(\w+)", out))

    def frame_extents(self):
        """(left, right, top, bottom) of the window manager's frame around
        the window (_NET_FRAME_EXTENTS), or None until it has set them."""
        out = self.session.tool(["xprop", "-id", self.id, "_NET_FRAME_EXTENTS"], check=False)
        m = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", out)
        return m and tuple(int(v) for v in m.groups())

    def focus(self):
        """Gives the window the input focus, as a window manager does for a
        new window. Pointer focus alone leaves Qt's window inactive, and
        an inactive window's shortcuts (Return on the menu) never fire."""
        self.session.tool(["xdotool", "windowfocus", "--sync", self.id])

    def screenshot(self):
        """The window's contents as an Image; one process per shot keeps
        polling quick on a loaded machine."""
        return Image.from_ppm(self.session.tool(
            ["import", "-window", self.id, "-depth", "8", "ppm:-"], binary=True))


class KeyWatch:
    """Counts the key events that the X server delivers to a window, as xev
    reports them to a second client: proof that a held key has repeated."""

    def __init__(self, session, wid, name):
        self.path = os.path.join(session.log_dir, f"{name}.log")
        self.log = open(self.path, "w")
        # Line-buffered, so that each event is in the file as it comes.
        self.proc = subprocess.Popen(["stdbuf", "-oL", "xev", "-id", wid, "-event", "keyboard"],
                                     env=session.env,
                                     stdout=self.log, stderr=subprocess.STDOUT)
        session.programs.append((self.proc, self.log))

    def presses(self, keysym):
        """How many presses of the key xev has seen so far."""
        with open(self.path, errors="replace") as log:
            blocks = log.read().split("\n\n")
        return sum(1 for block in blocks
                   if block.startswith("KeyPress event") and f", {keysym})" in block)

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=10)


class BusyCores:
    """One busy loop on every core this process may run on, for as long as
    the block runs; ends exactly the processes it started."""

    def __enter__(self):
        self.procs = [subprocess.Popen([sys.executable, "-c", "while True: pass"])
                      for _ in range(len(os.sched_getaffinity(0)))]
        return self

    def __exit__(self, *exc):
        for proc in self.procs:
            proc.kill()
            proc.wait()


class XSession:
    """Xvfb on a free display, with a US keyboard layout; with
    window_manager, one of WINDOW_MANAGERS runs on it."""

    def __init__(self, log_dir, width=1280, height=1024, window_manager=None):
        self.log_dir = log_dir
        self.width, self.height, self.window_manager = width, height, window_manager
        os.makedirs(log_dir, exist_ok=True)
        for tool in ("Xvfb", "xdotool", "xwininfo", "xprop", "setxkbmap", "import", "convert"):
            check(shutil.which(tool), f"{tool} is not installed (scripts/setup installs it)")
        read_end, write_end = os.pipe()
        self.server_log = open(os.path.join(log_dir, "xvfb.log"), "w")
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=self.server_log, stderr=subprocess.STDOUT)
        os.close(write_end)
        self.display = ":" + self._read_display(read_end)
        os.close(read_end)
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("WAYLAND_DISPLAY", "XAUTHORITY", "QT_QPA_PLATFORM")}
        self.env["DISPLAY"] = self.display
        self.env["QT_QPA_PLATFORM"] = "xcb"
        self.env["XDG_RUNTIME_DIR"] = private_runtime_dir(log_dir)
        # No session bus unless the test made one: D-Bus would start one for
        # the X display, forking the program while its threads run, and the
        # child of a sanitizer build can hang for ever in malloc (seen: no
        # window after 60 s, the program waiting on that child).
        self.env.setdefault("DBUS_SESSION_BUS_ADDRESS", "disabled:")
        self.tool(["setxkbmap", "us"])
        self.programs = []
        if window_manager:
            self._start_window_manager(window_manager)

    def _start_window_manager(self, name):
        manager = WINDOW_MANAGERS.get(name)
        check(manager, f"no support for the window manager {name!r}")
        check(shutil.which(manager.argv[0]), f"{manager.argv[0]} is not installed (scripts/setup installs it)")
        proc = self.start(manager.argv, cwd=self.log_dir, name=name,
                          env=self._window_manager_bus(name) if manager.needs_bus else None)

        def managed():
            check(proc.poll() is None, f"{name} ended at its start (status {proc.returncode});"
                  f" see {self.log_dir}/{name}.log")
            out = self.tool(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False)
            return "window id" in out
        wait_for(f"{name} to manage the screen", managed)

    def _window_manager_bus(self, name):
        """A session bus for the window manager alone, and a home of its
        own for the settings that it and the services that the bus starts
        for it write; the program keeps running without a bus. Returns the
        window manager's environment."""
        check(shutil.which("dbus-daemon"), "dbus-daemon is not installed (scripts/setup installs it)")
        home = os.path.join(self.log_dir, f"{name}-home")
        shutil.rmtree(home, ignore_errors=True)
        os.makedirs(home)
        socket = os.path.join(self.env["XDG_RUNTIME_DIR"], "bus")
        env = {"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, "config"),
               "XDG_CACHE_HOME": os.path.join(home, "cache"), "XDG_DATA_HOME": os.path.join(home, "data"),
               "DBUS_SESSION_BUS_ADDRESS": f"unix:path={socket}",
               # No accessibility bus: nothing here reads it.
               "NO_AT_BRIDGE": "1"}
        bus = self.start(["dbus-daemon", "--session", "--nofork", "--nopidfile", f"--address=unix:path={socket}"],
                         cwd=home, name=f"{name}-bus", env=env)

        def listening():
            check(bus.poll() is None, f"the session bus for {name} ended (status {bus.returncode})")
            return os.path.exists(socket)
        wait_for(f"the session bus for {name}", listening)
        return env

    def _read_display(self, fd):
        text = b""
        deadline = time.monotonic() + DEFAULT_TIMEOUT
        while not text.endswith(b"\n"):
            remaining = deadline - time.monotonic()
            check(remaining > 0 and self.server.poll() is None, "Xvfb did not start")
            ready, _, _ = select.select([fd], [], [], remaining)
            if ready:
                chunk = os.read(fd, 64)
                check(chunk, "Xvfb closed its display pipe without a number")
                text += chunk
        return text.decode().strip()

    def tool(self, argv, check=True, binary=False, env=None):
        result = subprocess.run(argv, env={**self.env, **(env or {})}, capture_output=True,
                                text=not binary)
        if check and result.returncode != 0:
            raise Failure(f"{' '.join(argv)} failed ({result.returncode}): {result.stderr!r}")
        return result.stdout

    def start(self, argv, cwd, name="program", env=None):
        """Starts a program on this display, with `env` over the session's
        environment; its output goes to a log file."""
        log = open(os.path.join(self.log_dir, f"{name}.log"), "w")
        proc = subprocess.Popen(argv, cwd=cwd, env={**self.env, **(env or {})}, stdout=log,
                                stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        self.programs.append((proc, log))
        return proc

    def root_screenshot(self):
        return Image.from_ppm(self.tool(["import", "-window", "root", "-depth", "8", "ppm:-"], binary=True))

    def visible_windows(self, title):
        out = self.tool(["xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(title)}$"],
                        check=False)
        return [Window(self, wid) for wid in out.split()]

    def wait_for_window(self, title, proc=None, timeout=DEFAULT_TIMEOUT):
        def probe():
            if proc is not None and proc.poll() is not None:
                raise Failure(f"the program ended (status {proc.returncode}) "
                              f"before a window titled {title!r} appeared")
            found = self.visible_windows(title)
            return found[0] if found else None
        return wait_for(f"a window titled {title!r}", probe, timeout)

    # Input through XTEST: the events reach whatever window the X server
    # routes them to, exactly as a real keyboard's would.
    def key(self, *keys):
        self.tool(["xdotool", "key", "--delay", "40", *keys])

    def key_down(self, key):
        self.tool(["xdotool", "keydown", key])

    def key_up(self, key):
        self.tool(["xdotool", "keyup", key])

    def type(self, text):
        self.tool(["xdotool", "type", "--delay", "40", text])

    def move_pointer(self, x, y):
        self.tool(["xdotool", "mousemove", "--sync", str(x), str(y)])

    def close(self):
        for proc, log in self.programs:
            stop(proc)
            log.close()
        stop(self.server)
        self.server_log.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def main(body):
    """Runs a test body; prints the failure and exits 1 when a check fails."""
    try:
        body()
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        sys.exit(1)
    print("passed")
