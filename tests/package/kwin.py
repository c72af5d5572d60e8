#!/usr/bin/python3
"""Quelvo played natively in a headless KWin, the compositor of KDE Plasma.

  kwin.py PROGRAM FAKE_KEYS SOURCE_DIR WORK_DIR [--scale S] [--docs DIR]

KWin runs on a virtual output (`kwin_wayland --virtual`), 1280x1024 in
logical pixels at any scale (or windowed: see below), on a session bus of its own; KWin, its bus,
the program and every helper run as the unprivileged user "nobody"
(setpriv) when the test runs as root. The session is KWin's own: its
placement, and Breeze's title bar, the decoration that KWin draws for the
program's window.

What KWin needs to start here:
- Debian installs /usr/bin/kwin_wayland with the file capability
  cap_sys_resource (to raise its scheduling limits), and a container that
  may not grant it refuses to run the file at all. A plain copy, without
  the capability, runs; KWin does without the raised limits.
- The copy keeps the name `kwin_wayland`: KWin's own Qt platform plugin,
  through which KWin draws its decorations, loads only into a process
  whose executable's path ends in that name.
- Breeze's decoration plugin (kwin-style-breeze), which KWin loads by
  default and players see; the test fails when KWin did not load it.
- Screenshots need KWin to composite with OpenGL: KWin loads its
  screenshot effect only then. KWin 5 does so on its virtual output with
  Mesa's software renderer; KWin 6 does so there only on a DRM render node
  (/dev/dri/renderD*), which a container lacks, and otherwise composites
  with QPainter. So when KWin says that it does not composite with OpenGL,
  the test runs it again, windowed on a private Xvfb (`--x11-display`),
  the output a window of the output's size there, and takes the X
  server's pixels of that window as the screenshots.
- KWin 6 gives a new output the scale that it guesses from the output's
  size in millimetres, whatever --scale says; the test's output settings
  (~/.config/kwinoutputconfig.json) give it the test's scale.

KWin offers its restricted interfaces (the fake input, the screenshots)
only to programs that their desktop entries name as trusted; for its own
compositor the test lifts that check with KWin's variables
KWIN_WAYLAND_NO_PERMISSION_CHECKS and KWIN_SCREENSHOT_NO_PERMISSION_CHECKS,
which reach no other KWin. Keys come by KWin's own means: its fake-input
protocol, through FAKE_KEYS (tests/support/fakeKeys.cpp), which holds one
connection from before the program starts until the end. Screenshots come
from KWin's ScreenShot2 interface (or its window on Xvfb, above), and what
KWin knows of each window
(frame, caption, app id, desktop file, whether it may be resized) from a
KWin script that the test loads over D-Bus and that prints it as JSON.

The desktop entry lies in the session's applications folder, as an
installed game's. Before any key, on the menu and again on the game screen,
the test checks that the window is active, whole on the output with its
title bar and below any panel, centred where KWin places a new window, at
its fixed size and neither resizable nor maximisable, that KWin matched it
to the desktop entry, and that a screenshot shows the screen there; the
window must not move at the keys that follow. Then a guess finds the word,
and Ctrl+Q ends the run with status 0 and nothing on standard error.
The first frames are saved as WORK_DIR/kwin/menu.png and game.png; --docs
DIR copies the whole output at the end of the match to DIR/plasma.png.

At a fractional --scale the output is 1280x1024 logical pixels still, and
the screenshots come at that size: KWin scales down what it composes,
which blends the edges of every image (see ScaledImage), so there the
screens are told by the title, the selected tile and the correct-word
notice rather than by every tile. The window must then be crisp too: in a
screenshot at the output's own pixels, the title looks like its finer
artwork scaled down, not like the plain one blown up.

A test that cannot set up its session fails and says why; it never skips.

Runs on the system's Python, which has Debian's GObject bindings.
"""

import json
import os
import shutil
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import BACKGROUND, Failure, Image, check, close, main, stop, wait_for  # noqa: E402
import quelvo_screens as qs  # noqa: E402
from e2e import END_GUARD  # noqa: E402
from compositor_session import CompositorSession  # noqa: E402
from xsession import XSession  # noqa: E402

APP_ID = "io.github.quelvo.Quelvo"
OUTPUT = (1280, 1024)  # logical pixels
HIDDEN = "porta"
WORD_LIST = ["sol", "porta", "mar", "cavalo", "lua"]
SOCKET = "wayland-kwin"
# KWin's executable, copied under this name (see above).
KWIN_NAME = "kwin_wayland"
BREEZE = "org.kde.breeze"
# A title bar, at any scale: taller than none, lower than a tall one; and
# the borders of Breeze's frame: none in Plasma 5, an outline in Plasma 6.
TITLE_BAR_HEIGHTS = (16, 60)
MAX_BORDER = 2

# KWin's own variables: its restricted interfaces open to the test's
# tools (see above), and its log, where the scripts' answers are read, on
# standard error with print() in it, whatever level this KWin gives print().
KWIN_ENVIRONMENT = {"KWIN_WAYLAND_NO_PERMISSION_CHECKS": "1", "KWIN_SCREENSHOT_NO_PERMISSION_CHECKS": "1",
                    "QT_FORCE_STDERR_LOGGING": "1", "QT_LOGGING_RULES": "kwin_scripting.debug=true"}

# The session bus: a session bus's policy, without the service folders from
# which a bus starts the services that are asked for (KDE's daemons, a
# notification server), which would outlive the test.
BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>{address}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""

# What KWin says of itself when it composes with OpenGL, which its
# screenshot interface needs, and the names of both on the bus.
OPENGL = "Compositing Type: OpenGL"
KWIN_NAME_ON_BUS = "org.kde.KWin"
SCREENSHOT_NAME_ON_BUS = "org.kde.KWin.ScreenShot2"

# The names that KWin gives its one output, on its virtual backend and
# windowed on an X server.
VIRTUAL_OUTPUT = "Virtual-0"
WINDOWED_OUTPUT = "X11-0"

# The title image, on both screens, and its top in the window.
TITLE_IMAGE = "title"
TITLE_TOP = 45

# evdev key codes (linux/input-event-codes.h), which the fake input takes.
KEY_CODES = {"Tab": 15, "Return": 28, "Control_L": 29, "Shift_L": 42}
KEY_CODES.update(zip("qwertyuiop", range(16, 26)))
KEY_CODES.update(zip("asdfghjkl", range(30, 39)))
KEY_CODES.update(zip("zxcvbnm", range(44, 51)))

# QImage formats that KWin writes, by the order of their bytes in memory.
BGRA_FORMATS = {4, 5, 6}  # RGB32, ARGB32, ARGB32_Premultiplied (little-endian)
RGBA_FORMATS = {16, 17, 18}  # RGBX8888, RGBA8888, RGBA8888_Premultiplied

# What the test asks of KWin, as a script: every window, with what the test
# checks of it, and the area where KWin places windows on its output (the
# output less any panel), in logical pixels, which KWin 6 keeps as
# fractions at a fractional scale: to the hundredth, so that a size of
# 500.00000000000006 is 500. KWin 6 renamed clientList to windowList; KWin 5
# shows no client geometry, but its buffer geometry is the window's
# content, as the program draws no shadow or border of its own.
WINDOWS_JS = """
(function () {
    var list = workspace.windowList ? workspace.windowList() : workspace.clientList();
    var rect = function (r) {
        return [r.x, r.y, r.width, r.height].map(function (v) { return Math.round(v * 100) / 100; });
    };
    var windows = [];
    for (var i = 0; i < list.length; i++) {
        var w = list[i];
        if (!w.normalWindow) continue;
        windows.push({caption: w.caption, frame: rect(w.frameGeometry),
                      client: rect(w.clientGeometry || w.bufferGeometry),
                      active: w.active, resizable: w.resizeable, maximizable: w.maximizable,
                      decorated: !w.noBorder, resource_class: String(w.resourceClass),
                      desktop_file: String(w.desktopFileName),
                      placement: rect(workspace.clientArea(KWin.PlacementArea, w))});
    }
    print(TOKEN + JSON.stringify(windows));
})();
"""


def helper():
    """Runs as the session's user, on its bus: one command a line on stdin,
    one JSON answer a line on stdout."""
    from gi.repository import Gio, GLib

    bus = Gio.bus_get_sync(Gio.BusType.SESSION)

    def call(path, iface, method, args=None, dest="org.kde.KWin"):
        return bus.call_sync(dest, path, iface, method, args, None, Gio.DBusCallFlags.NONE, 30000, None).unpack()

    def run_script(path, name):
        script = call("/Scripting", "org.kde.kwin.Scripting", "loadScript", GLib.Variant("(ss)", (path, name)))[0]
        check(script >= 0, f"KWin refused to load the script {path}")
        # KWin 6 puts the script at /Scripting/ScriptN, KWin 5 at /N.
        for object_path in (f"/Scripting/Script{script}", f"/{script}"):
            try:
                call(object_path, "org.kde.kwin.Script", "run")
                return script
            except GLib.Error as error:
                if "UnknownObject" not in str(error) and "UnknownMethod" not in str(error):
                    raise
        raise RuntimeError(f"KWin loaded the script {path} but shows it nowhere")

    def screenshot(x, y, width, height, native, path):
        """The area's pixels as KWin composes them: at the logical size, or
        natively, as many as the output shows."""
        read, write = os.pipe()
        pixels = []
        reader = threading.Thread(target=lambda: pixels.append(drain(read)))
        reader.start()
        fds = Gio.UnixFDList.new()
        index = fds.append(write)
        os.close(write)
        options = {"native-resolution": GLib.Variant("b", native)}
        try:
            result, _ = bus.call_with_unix_fd_list_sync(
                "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureArea",
                GLib.Variant("(iiuua{sv}h)", (x, y, width, height, options, index)),
                GLib.VariantType("(a{sv})"), Gio.DBusCallFlags.NONE, 30000, fds, None)
        finally:
            # The list holds a copy of the pipe's end: the reader sees the
            # end of the image only once every copy is closed.
            for fd in fds.steal_fds():
                os.close(fd)
            reader.join()
        with open(path, "wb") as f:
            f.write(pixels[0])
        return result.unpack()[0]

    def drain(fd):
        chunks = []
        with os.fdopen(fd, "rb") as pipe:
            while chunk := pipe.read(1 << 20):
                chunks.append(chunk)
        return b"".join(chunks)

    for line in sys.stdin:
        command, *args = line.split()
        try:
            if command == "started":
                answer = call("/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                              GLib.Variant("(s)", (args[0],)), dest="org.freedesktop.DBus")[0]
            elif command == "script":
                answer = run_script(*args)
            elif command == "unload":
                answer = call("/Scripting", "org.kde.kwin.Scripting", "unloadScript",
                              GLib.Variant("(s)", (args[0],)))[0]
            elif command == "support":
                answer = call("/KWin", "org.kde.KWin", "supportInformation")[0]
            elif command == "shot":
                x, y, width, height, native = (int(a) for a in args[:5])
                answer = screenshot(x, y, width, height, bool(native), args[5])
            else:
                raise RuntimeError(f"unknown command {command!r}")
            print(json.dumps({"ok": answer}), flush=True)
        except (GLib.Error, RuntimeError, ValueError, Failure) as error:
            print(json.dumps({"error": str(error)}), flush=True)


class KWinSession(CompositorSession):
    """A headless KWin of its own, on a private session bus, as `nobody`
    when the test runs as root, with a keyboard of fake input held from
    its start. Everything it starts ends with it."""

    def __init__(self, work_dir, source_dir, program, fake_keys, scale):
        super().__init__(work_dir, "KWin", [KWIN_NAME, "dbus-daemon"])
        try:
            import gi  # noqa: F401
        except ImportError:
            raise Failure(f"{sys.executable} has no GObject bindings (python3-gi)") from None
        self.scale = scale
        self._make_home(source_dir, program, fake_keys)
        self.own(self.home)
        bus = os.path.join(self.runtime, "bus")
        self.env = {"PATH": self.bin + ":" + os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.home,
                    "XDG_RUNTIME_DIR": self.runtime, "LANG": "C.UTF-8",
                    "DBUS_SESSION_BUS_ADDRESS": f"unix:path={bus}",
                    **self.sanitizer_options()}
        self.helper = None
        self.keyboard = None
        self.x = None
        self.scripts = 0
        self.log_seen = 0
        try:
            self._start_bus(bus)
            self._start_kwin()
            self._start_keyboard()
        except BaseException:
            self.close()
            raise

    def _make_home(self, source_dir, program, fake_keys):
        applications = os.path.join(self.home, ".local/share/applications")
        os.makedirs(applications)
        shutil.copy(os.path.join(source_dir, "packaging", f"{APP_ID}.desktop"), applications)
        self.bin = os.path.join(self.home, "bin")
        os.makedirs(self.bin)
        self.program = os.path.join(self.bin, "quelvo")
        shutil.copy2(program, self.program)
        self.fake_keys = os.path.join(self.bin, os.path.basename(fake_keys))
        shutil.copy2(fake_keys, self.fake_keys)
        # copyfile, not copy2: the copy must not take the file capability
        # along (copy2 copies extended attributes), and it keeps KWin's name.
        self.kwin = os.path.join(self.home, "kwin", KWIN_NAME)
        os.makedirs(os.path.dirname(self.kwin))
        shutil.copyfile(shutil.which(KWIN_NAME), self.kwin)
        os.chmod(self.kwin, 0o755)

    def _start_bus(self, bus):
        config = os.path.join(self.home, "bus.conf")
        with open(config, "w") as f:
            f.write(BUS_CONFIG.format(address=f"unix:path={bus}"))
        self.own(config)
        self.bus = self.start(["dbus-daemon", f"--config-file={config}", "--nofork", "--nopidfile"], "dbus")
        wait_for("the session bus", lambda: self._alive(self.bus, "the session bus") and os.path.exists(bus))

    def _start_kwin(self):
        self.helper = subprocess.Popen(self.as_user + [sys.executable, os.path.abspath(__file__), "--helper"],
                                       env=self.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                       stderr=open(os.path.join(self.work_dir, "helper.log"), "w"),
                                       text=True, cwd=self.home)
        support = self._run_kwin("kwin", ["--virtual"], SOCKET, VIRTUAL_OUTPUT)
        if OPENGL not in support:
            # No screenshot interface without OpenGL: KWin again, windowed
            # on an X server of the test's own, whose pixels are the shots.
            stop(self.compositor)
            self.x = XSession(os.path.join(self.work_dir, "x"), *(round(side * self.scale) for side in OUTPUT))
            support = self._run_kwin("kwin-windowed", ["--x11-display", self.x.display], SOCKET + "-windowed",
                                     WINDOWED_OUTPUT, {"DISPLAY": self.x.display})
        with open(os.path.join(self.work_dir, "support-information.txt"), "w") as f:
            f.write(support)
        check(f"\nScale: {self.scale:g}\n" in support,
              f"KWin's output is not at scale {self.scale:g}; see {self.work_dir}/support-information.txt")
        check(f"Plugin: {BREEZE}\n" in support,
              f"KWin did not load Breeze's decoration ({BREEZE}): is kwin-style-breeze installed?"
              f" See {self.work_dir}/{self.kwin_log}.log")

    def _run_kwin(self, name, backend, socket, output, env=None):
        """Starts KWin on a backend and returns what KWin says of itself once
        its interfaces answer: with OpenGL, its screenshot interface too."""
        self.kwin_log, self.log_seen = name, 0
        self._configure_output(output)
        self.compositor = self.start([self.kwin, *backend, "--no-lockscreen", "--socket", socket,
                                      "--width", str(OUTPUT[0]), "--height", str(OUTPUT[1]),
                                      "--scale", str(self.scale)],
                                     name, env={**KWIN_ENVIRONMENT, **(env or {})})
        wait_for("KWin's Wayland socket", lambda: self._alive(self.compositor, "KWin")
                 and os.path.exists(os.path.join(self.runtime, socket)))
        self.env["WAYLAND_DISPLAY"] = socket
        wait_for("KWin on its bus", lambda: self._alive(self.compositor, "KWin") and self.ask("started", KWIN_NAME_ON_BUS))
        support = self.ask("support")
        if OPENGL in support:
            wait_for("KWin's screenshot interface on its bus",
                     lambda: self._alive(self.compositor, "KWin") and self.ask("started", SCREENSHOT_NAME_ON_BUS))
        return support

    def _configure_output(self, connector):
        """KWin 6 keeps the scale of each output in its own settings, and
        gives a new output the scale that it guesses from the output's size
        in millimetres (scale 1 for one that has none), whatever --scale
        says; these settings give the output the test's scale. KWin 5 does
        as --scale says."""
        width, height = (round(side * self.scale) for side in OUTPUT)
        settings = [{"name": "outputs", "data": [{"connectorName": connector, "scale": self.scale,
                                                  "transform": "Normal",
                                                  "mode": {"width": width, "height": height,
                                                           "refreshRate": 60000}}]},
                    {"name": "setups", "data": [{"lidClosed": False, "outputs": [
                        {"enabled": True, "outputIndex": 0, "position": {"x": 0, "y": 0}, "priority": 0}]}]}]
        path = os.path.join(self.home, ".config", "kwinoutputconfig.json")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            json.dump(settings, f)
        self.own(os.path.dirname(path))

    def _start_keyboard(self):
        self.keyboard = subprocess.Popen(self.as_user + [self.fake_keys], env=self.env, stdin=subprocess.PIPE,
                                         stdout=subprocess.PIPE,
                                         stderr=open(os.path.join(self.work_dir, "fake-keys.log"), "w"),
                                         text=True, cwd=self.home)
        said = self.keyboard.stdout.readline().strip()
        if said != "ready":
            with open(os.path.join(self.work_dir, "fake-keys.log")) as log:
                raise Failure(f"KWin's fake input did not take the test's keyboard: {log.read().strip()!r}")

    def _alive(self, proc, name):
        if proc.poll() is not None:
            with open(os.path.join(self.work_dir, f"{proc.log_name}.log"), errors="replace") as log:
                said = log.read().strip().splitlines()[-3:]
            raise Failure(f"{name} ended at its start (status {proc.returncode}): {' / '.join(said)}")
        return True

    def ask(self, command, *args):
        self.helper.stdin.write(" ".join([command, *map(str, args)]) + "\n")
        self.helper.stdin.flush()
        line = self.helper.stdout.readline()
        check(line, f"the helper ended (status {self.helper.poll()}); see {self.work_dir}/helper.log")
        answer = json.loads(line)
        check("error" not in answer, f"{command} failed: {answer.get('error')}")
        return answer["ok"]

    def windows(self):
        """What KWin says of every normal window, by a script of its own
        whose answer, marked with its name, KWin prints to its log."""
        self.scripts += 1
        name = f"quelvo-test-{self.scripts}"
        token = f"{name}:"
        path = os.path.join(self.home, f"{name}.js")
        with open(path, "w") as f:
            f.write(f"var TOKEN = {json.dumps(token)};\n{WINDOWS_JS}")
        self.own(path)
        self.ask("script", path, name)

        def printed():
            self._alive(self.compositor, "KWin")
            with open(os.path.join(self.work_dir, f"{self.kwin_log}.log"), "rb") as log:
                log.seek(self.log_seen)
                said = log.read()
            error = said.find(f"{name}.js:".encode())
            check(error < 0, f"KWin's script failed: {said[error:].splitlines()[0].decode(errors='replace')}")
            at = said.find(token.encode())
            end = said.find(b"\n", at)
            if at < 0 or end < 0:
                return None
            self.log_seen += end + 1
            return [json.loads(said[at + len(token):end])]
        windows = wait_for(f"KWin's script {name} to answer in its log", printed)[0]
        self.ask("unload", name)
        os.unlink(path)
        return windows

    def window(self, caption):
        return next((w for w in self.windows() if w["caption"] == caption), None)

    def _key(self, name, state):
        self.keyboard.stdin.write(f"{KEY_CODES[name]} {state}\n")
        self.keyboard.stdin.flush()
        check(self.keyboard.stdout.readline().strip() == "sent",
              f"the fake-input keyboard ended (status {self.keyboard.poll()}); see {self.work_dir}/fake-keys.log")

    def keys(self, *names):
        """Presses and releases each key: a name of KEY_CODES or one letter,
        a capital one with Shift."""
        for name in names:
            if len(name) == 1 and name.isupper():
                self.chord("Shift_L", name.lower())
                continue
            self._key(name, 1)
            self._key(name, 0)

    def type(self, text):
        self.keys(*text)

    def chord(self, modifier, key):
        self._key(modifier, 1)
        self.keys(key)
        self._key(modifier, 0)

    def screenshot(self, rect=None, native=False):
        """The area (x, y, width, height) of the output, or the whole
        output, in logical pixels; natively, in the output's own."""
        x, y, width, height = rect or (0, 0, *OUTPUT)
        if self.x:
            image = self._x_screenshot(native)
            if native:
                x, y, width, height = (round(side * self.scale) for side in (x, y, width, height))
            image = image.crop(x, y, x + width, y + height)
        else:
            path = os.path.join(self.runtime, "screen.raw")
            meta = self.ask("shot", x, y, width, height, int(native), path)
            with open(path, "rb") as f:
                raw = f.read()
            os.unlink(path)
            image = image_from_raw(meta, raw)
        return image if native or self.scale == 1 else ScaledImage(image.width, image.height, image.data)

    def _x_screenshot(self, native):
        """KWin's output, as its window on the X server shows it; at the
        logical size, scaled down as KWin's own screenshots are, each pixel
        the mean of those it covers."""
        shot = self.x.root_screenshot()
        size = tuple(round(side * self.scale) for side in OUTPUT)
        check((shot.width, shot.height) == size,
              f"KWin's window on the X server is {shot.width}x{shot.height}, not the output's {size}")
        if native or self.scale == 1:
            return shot
        data = subprocess.run(["convert", "-size", f"{shot.width}x{shot.height}", "-depth", "8", "rgb:-",
                               "-filter", "Box", "-resize", f"{OUTPUT[0]}x{OUTPUT[1]}!", "-depth", "8", "rgb:-"],
                              input=shot.data, check=True, capture_output=True).stdout
        return Image(*OUTPUT, data)

    def close(self):
        for proc in (self.keyboard, self.helper):
            if proc:
                proc.stdin.close()
                stop(proc)
        self.keyboard = self.helper = None
        super().close()
        if self.x:
            self.x.close()
            self.x = None


FLAT_POINTS = {}  # by the template's id: the Artwork keeps each template


class ScaledImage(Image):
    """A screenshot at the logical size of an output at a fractional scale:
    KWin has scaled what it composed, which blends every edge of an image
    with its neighbours, while its flat areas keep their colours. An image
    is taken as shown there when its flat areas are, which tells apart only
    images that have flat areas of their own colours (the title, the
    notices, the selected tile), not the empty tiles, whose lines are thin."""

    def matches_at(self, template, x, y, tolerance=8, allowed_misses=0.01):
        if x < 0 or y < 0 or x + template.width > self.width or y + template.height > self.height:
            return False
        if id(template) not in FLAT_POINTS:
            FLAT_POINTS[id(template)] = [(ax, ay, template.pixel(ax, ay)) for ax, ay in qs.flat_points(template)]
        return all(close(self.pixel(x + ax, y + ay), colour, tolerance) for ax, ay, colour in FLAT_POINTS[id(template)])

    def crop(self, x0, y0, x1, y1):
        part = super().crop(x0, y0, x1, y1)
        return ScaledImage(part.width, part.height, part.data)


def image_from_raw(meta, raw):
    """An Image of what KWin wrote: rows of `stride` bytes, 4 a pixel."""
    width, height, stride, fmt = meta["width"], meta["height"], meta["stride"], meta["format"]
    check(fmt in BGRA_FORMATS | RGBA_FORMATS, f"KWin's screenshot came in the QImage format {fmt}")
    check(len(raw) >= stride * height, f"KWin's screenshot has {len(raw)} bytes, not {stride} x {height}")
    pixels = b"".join(raw[row * stride:row * stride + width * 4] for row in range(height))
    red, blue = (2, 0) if fmt in BGRA_FORMATS else (0, 2)
    rgb = bytearray(width * height * 3)
    rgb[0::3], rgb[1::3], rgb[2::3] = pixels[red::4], pixels[1::4], pixels[blue::4]
    return Image(width, height, bytes(rgb))


# Qt 6.8 at a fractional scale: at Play the window is mapped anew
# (keepOnScreen), on a new surface, and Qt exposes it before the
# compositor's preferred scale for that surface has come, with the ratio of
# the old one, and says so in this line, once, asking for a Qt bug report.
# The window is drawn at the right ratio all the same (the test checks that
# it is crisp); Qt 6.4 says nothing.
STALE_RATIO_AT_REMAP = ("The cached device pixel ratio value was stale on window expose.  "
                        "Please file a QTBUG which explains how to reproduce.\n")


def run(program, fake_keys, source_dir, work_dir, scale, docs):
    fixture = qs.resource_fixture(source_dir, work_dir, WORD_LIST)
    art = qs.Artwork(fixture)
    with KWinSession(os.path.join(work_dir, "kwin"), source_dir, program, fake_keys, scale) as kwin:
        proc = kwin.start([kwin.program], "quelvo", env={"QT_QPA_PLATFORM": "wayland",
                                                         "DBUS_SESSION_BUS_ADDRESS": "disabled:"},
                          stderr_apart=True, cwd=kwin.expose(fixture))
        last = [None]
        with kwin.last_screen_kept(last):
            play(kwin, proc, art, last)
            allowed = (lambda said: said) if scale == 1 else (lambda said: said.replace(STALE_RATIO_AT_REMAP, "", 1))
            kwin.quits_cleanly(proc, lambda: kwin.chord("Control_L", "q"), allowed)
    if docs:
        os.makedirs(docs, exist_ok=True)
        shutil.copy(os.path.join(kwin.work_dir, "match-end.png"), os.path.join(docs, "plasma.png"))


def play(kwin, proc, art, last):
    def alive():
        check(proc.poll() is None, f"the program ended (status {proc.returncode})")

    def screen(rect=None):
        alive()
        last[0] = kwin.screenshot(rect)
        return last[0]

    def placed(title, size, seen, name):
        """Before any key: the window active, whole on the output with its
        title bar, below any panel, centred, at its own size, and its
        screen there to see."""
        def probe():
            alive()
            window = kwin.window(title)
            if not window or not window["active"] or window["client"][2:] != list(size):
                return None
            shot = screen()
            x, y, w, h = pixels(window["client"])
            return seen(shot.crop(x, y, x + w, y + h)) and window
        window = wait_for(f"{title!r} active at {size} and drawn", probe)
        last[0].save(os.path.join(kwin.work_dir, f"{name}.png"))
        check_placed(window, title, size)
        if kwin.scale != 1:
            check_crisp(kwin, art, window, title, name)
        return window

    title = art[f"{TITLE_IMAGE}.png"]

    def title_shown(shot):
        return shot.find_centred(title, qs.MENU_SIZE[0] // 2, TITLE_TOP + title.height // 2)

    def fresh_board(shot):
        """A new match's board: all of it at scale 1; at a fractional scale
        (see ScaledImage) the title and the selected tile."""
        if kwin.scale == 1:
            return qs.Board.seen(shot, art)
        selected = art.empty_tile("selected-tile")
        return title_shown(shot) and shot.find(selected, range(100, 600 - selected.width),
                                               range(130, 780 - selected.height))

    menu = placed(qs.MENU_TITLE, qs.MENU_SIZE, title_shown, "menu")

    kwin.keys("Tab")
    kwin.type("Ana")
    kwin.keys("Tab")
    kwin.type("Bruno")
    frame = kwin.window(qs.MENU_TITLE)["frame"]
    check(frame == menu["frame"], f"the menu moved at the first keys, from {menu['frame']} to {frame}")
    kwin.keys("Return")
    window = placed(qs.GAME_TITLE, qs.GAME_SIZE, fresh_board, "game")

    def game_screen():
        return screen(pixels(kwin.window(qs.GAME_TITLE)["client"]))

    def found(shot):
        right = kwin.scale != 1 or board.row_colours(shot, 0) == ["right"] * 5
        return right and qs.notice_shown(shot, art, "correct-word-warning.png")

    board = qs.Board.locate(game_screen(), art) if kwin.scale == 1 else None
    kwin.type(HIDDEN)
    kwin.keys("Return")
    wait_for("the word found: row 0 all right and the correct-word notice", lambda: found(game_screen()))
    ended = time.monotonic()
    frame = kwin.window(qs.GAME_TITLE)["frame"]
    check(frame == window["frame"], f"the game's window moved at the first keys, from {window['frame']} to {frame}")
    screen().save(os.path.join(kwin.work_dir, "match-end.png"))

    # Any key starts the next match, with an empty board, once the end has
    # been up long enough.
    wait_for("the end of the match to have been up long enough", lambda: time.monotonic() - ended > END_GUARD)
    kwin.keys("x")
    wait_for("a new, empty board", lambda: (s := game_screen()) and fresh_board(s)
             and qs.band_is_empty(s, qs.END_WORD_AT))


def pixels(rect):
    """A rectangle of KWin's on whole pixels of a logical screenshot."""
    return tuple(round(v) for v in rect)


def same(a, b):
    """Two of KWin's lengths, each to the hundredth."""
    return abs(a - b) < 0.02


def check_placed(window, title, size):
    x, y, w, h = window["frame"]
    cx, cy, cw, ch = window["client"]
    px, py, pw, ph = window["placement"]
    check(window["desktop_file"] == APP_ID and window["resource_class"] == APP_ID,
          f"KWin matched {title!r} to the desktop file {window['desktop_file']!r} and the class"
          f" {window['resource_class']!r}, not to the desktop entry {APP_ID}")
    check(not window["resizable"] and not window["maximizable"],
          f"{title!r} is resizable or maximisable in KWin's eyes")
    border = cx - x
    check(window["decorated"] and 0 <= border <= MAX_BORDER and same(x + w - (cx + cw), border)
          and same(y + h - (cy + ch), border) and TITLE_BAR_HEIGHTS[0] <= cy - y <= TITLE_BAR_HEIGHTS[1],
          f"{title!r} has the frame {window['frame']} around its content {window['client']}, not a title bar"
          " above it and even, thin borders")
    check(x >= 0 and y >= 0 and x + w <= OUTPUT[0] and y + h <= OUTPUT[1],
          f"{title!r} ({w}x{h} at {x}, {y}) leaves the {OUTPUT[0]}x{OUTPUT[1]} output")
    check(y >= py, f"{title!r}'s title bar (at y {y}) lies under a panel: KWin places windows from y {py}")
    check(abs(x + w / 2 - (px + pw / 2)) <= 1 and abs(y + h / 2 - (py + ph / 2)) <= 1,
          f"{title!r} ({w}x{h} at {x}, {y}) is not centred in {window['placement']}, where KWin places it")


def check_crisp(kwin, art, window, title, name):
    """The window's title image, in a native screenshot, looks like its
    finer artwork (@2x) scaled down to the output's scale, rather than the
    plain one scaled up: the program drew it at least as finely as the
    output shows it, and KWin did not blow up a coarser buffer."""
    shot = kwin.screenshot(native=True)
    shot.save(os.path.join(kwin.work_dir, f"{name}-native.png"))
    size = tuple(round(side * kwin.scale) for side in (art["title.png"].width, art["title.png"].height))
    left = window["client"][0] + (window["client"][2] - art["title.png"].width) / 2  # logical, maybe a fraction
    top = window["client"][1] + TITLE_TOP
    x, y = round(left * kwin.scale), round(top * kwin.scale)

    def distance(relative):
        reference = scaled(os.path.join(art.images_dir, relative), size)
        return min(mean_difference(shot.crop(x + dx, y + dy, x + dx + size[0], y + dy + size[1]), reference)
                   for dx in (-1, 0, 1) for dy in (-1, 0, 1))
    fine, coarse = distance(f"{TITLE_IMAGE}@2x.png"), distance(f"{TITLE_IMAGE}.png")
    check(fine < coarse, f"{title!r} at scale {kwin.scale} is blurred: its title image differs from the @2x"
          f" artwork scaled down by {fine:.2f} a channel, from the plain one scaled up by {coarse:.2f}"
          f" ({kwin.work_dir}/{name}-native.png)")


def scaled(path, size):
    """The image laid on the background and scaled to `size`, as a
    compositor scales a window's buffer."""
    data = subprocess.run(["convert", path, "-background", "#%02x%02x%02x" % BACKGROUND, "-alpha", "remove",
                           "-alpha", "off", "-resize", f"{size[0]}x{size[1]}!", "-depth", "8", "rgb:-"],
                          check=True, capture_output=True).stdout
    return Image(size[0], size[1], data)


def mean_difference(a, b):
    return sum(abs(p - q) for p, q in zip(a.data, b.data)) / len(a.data)


if __name__ == "__main__":
    args = sys.argv[1:]
    if args == ["--helper"]:
        helper()
        sys.exit(0)
    options = {"--docs": None, "--scale": "1"}
    for option in options:
        if option in args:
            i = args.index(option)
            options[option] = args[i + 1]
            del args[i:i + 2]
    program, fake_keys, source_dir, work_dir = (os.path.abspath(a) for a in args)
    docs = options["--docs"] and os.path.abspath(options["--docs"])
    main(lambda: run(program, fake_keys, source_dir, work_dir, float(options["--scale"]), docs))
