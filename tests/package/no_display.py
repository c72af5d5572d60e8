#!/usr/bin/env python3
"""Started where no platform can start, the program must name the cause in
one line of its own that tells what to do, and exit with status 1 instead
of Qt's abort: no display at all, or a Wayland display that Qt cannot use
(its plugin is missing, it is not announced, it is not there, it does not
answer) with no X display to fall back on.

  no_display.py PROGRAM XCB_PLUGIN

Whether Qt's Wayland plugin is installed is the program's own finding, so
each Wayland case runs a copy of the program beside a qt.conf whose plugin
folder holds only what the case asks for: Qt's X plugin, and for the cases
with a Wayland plugin a file of its name (Qt finds nothing in it to load, so
it never reaches the socket). The sockets are stale: bound, then closed, so
a client's connection is refused, as after a compositor that died.
"""

import os
import shutil
import socket
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import DEFAULT_TIMEOUT, check, main, private_runtime_dir  # noqa: E402

# What could lead Qt to a display, or to a platform of its choosing.
DISPLAY_VARIABLES = ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR",
                     "XDG_SESSION_TYPE", "QT_PLUGIN_PATH", "QT_QPA_PLATFORM_PLUGIN_PATH")


def bare_environment(**extra):
    env = {k: v for k, v in os.environ.items() if k not in DISPLAY_VARIABLES}
    env.update(extra)
    return env


def run(program, env):
    result = subprocess.run([program], env=env, capture_output=True, text=True,
                            stdin=subprocess.DEVNULL, timeout=DEFAULT_TIMEOUT)
    check(result.returncode == 1, f"exit status {result.returncode}, not 1; said {result.stderr!r}")
    check(result.stdout == "", f"wrote to standard output: {result.stdout!r}")
    ours = [line for line in result.stderr.splitlines() if line.startswith("quelvo:")]
    check(len(ours) == 1, f"said {len(ours)} lines of its own, not one: {result.stderr!r}")
    return result.stderr.splitlines(), ours[0]


def no_display_at_all(program, runtime):
    lines, ours = run(program, bare_environment(XDG_RUNTIME_DIR=runtime))
    check(lines == ["quelvo: no display found; set DISPLAY, or run it under xvfb-run"],
          f"said {lines!r}")


def stale_socket(path):
    server = socket.socket(socket.AF_UNIX)
    server.bind(path)
    server.close()


def free_x_display():
    """A display number with neither a socket nor a lock: nobody answers."""
    for number in range(9917, 10917):
        if not any(os.path.exists(p) for p in (f"/tmp/.X11-unix/X{number}", f"/tmp/.X{number}-lock")):
            return f":{number}"
    raise RuntimeError("no free X display number")


def program_with_plugins(program, folder, xcb_plugin, wayland):
    """A copy of the program whose Qt looks for plugins only in `folder`."""
    platforms = os.path.join(folder, "plugins", "platforms")
    os.makedirs(platforms)
    os.symlink(xcb_plugin, os.path.join(platforms, os.path.basename(xcb_plugin)))
    if wayland:
        with open(os.path.join(platforms, "libqwayland-generic.so"), "w") as stand_in:
            stand_in.write("a stand-in: Qt finds no plugin in it\n")
    copy = os.path.join(folder, "quelvo")
    shutil.copy2(program, copy)
    with open(os.path.join(folder, "qt.conf"), "w") as conf:
        conf.write(f"[Paths]\nPlugins = {os.path.join(folder, 'plugins')}\n")
    return copy


def wayland_cases(program, xcb_plugin, work):
    runtime = private_runtime_dir(work)
    socket_path = os.path.join(runtime, "wayland-0")
    stale_socket(socket_path)
    x_display = free_x_display()
    no_x = "there is no X display either (DISPLAY is not set)"
    silent_x = f"the X display {x_display} does not answer"
    without_plugin = program_with_plugins(program, os.path.join(work, "without"), xcb_plugin, False)
    with_plugin = program_with_plugins(program, os.path.join(work, "with"), xcb_plugin, True)
    missing = f"found the Wayland display {socket_path}, but Qt's Wayland platform plugin is not installed"
    # Program, environment beyond the runtime folder, and the line it must say.
    cases = [
        (without_plugin, {"WAYLAND_DISPLAY": "wayland-0"}, f"{missing}, and {no_x}; install qt6-wayland"),
        (without_plugin, {}, f"{missing}, and {no_x}; install qt6-wayland"),
        (without_plugin, {"WAYLAND_DISPLAY": "wayland-0", "DISPLAY": x_display},
         f"{missing}, and {silent_x}; install qt6-wayland"),
        (without_plugin, {"WAYLAND_DISPLAY": socket_path}, f"{missing}, and {no_x}; install qt6-wayland"),
        (with_plugin, {},
         f"found the Wayland display {socket_path}, but WAYLAND_DISPLAY is not set, and {no_x}; "
         "set WAYLAND_DISPLAY to wayland-0"),
        (with_plugin, {"WAYLAND_DISPLAY": "wayland-7"},
         f"the Wayland display wayland-7 is not there (no socket under XDG_RUNTIME_DIR), and {no_x}; "
         "check WAYLAND_DISPLAY and XDG_RUNTIME_DIR"),
        (with_plugin, {"WAYLAND_DISPLAY": "wayland-0", "DISPLAY": x_display},
         f"the Wayland display {socket_path} does not answer, and {silent_x}; check WAYLAND_DISPLAY"),
        # A platform chosen by name is Qt's answer alone: the plugin is named.
        (without_plugin, {"WAYLAND_DISPLAY": "wayland-0", "QT_QPA_PLATFORM": "wayland"},
         'the Qt platform plugin could not start (Could not find the Qt platform plugin "wayland" in ""); '
         "check QT_QPA_PLATFORM"),
    ]
    for copy, extra, expected in cases:
        lines, ours = run(copy, bare_environment(XDG_RUNTIME_DIR=runtime, **extra))
        check(ours == f"quelvo: {expected}", f"with {extra} and {os.path.basename(os.path.dirname(copy))} "
              f"a Wayland plugin: said {lines!r}, not {expected!r}")
        check(lines[-1] == ours, f"with {extra}: our line is not the last: {lines!r}")


def run_all(program, xcb_plugin):
    with tempfile.TemporaryDirectory(prefix="quelvo-no-display-") as work:
        no_display_at_all(program, private_runtime_dir(os.path.join(work, "empty")))
        wayland_cases(program, xcb_plugin, work)


if __name__ == "__main__":
    main(lambda: run_all(os.path.abspath(sys.argv[1]), sys.argv[2]))
