#!/usr/bin/env python3
"""What the program's command line does, run as a user runs it.

  command_line.py PROGRAM VERSION WORK_DIR

--help and --version answer without a display and exit 0. Anything else,
Qt's own options (-reverse, -style, -platform) included, is refused with a
usage line and status 2 before any window could open: each refused case
runs with a display that works (offscreen), so an option taken by mistake
would start the game, which then would not end by itself. A platform
plugin that does not exist, on a display that works, ends the start-up with
one line of ours that names the plugin rather than the display, after
Qt's own warnings.
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import DEFAULT_TIMEOUT, Failure, XSession, check, main  # noqa: E402

USAGE = "Usage: quelvo [-h | --help] [-v | --version]"
HELP_MENTIONS = ("Usage: quelvo", "-h, --help", "-v, --version", "Ctrl+Q")


def without_display():
    return {k: v for k, v in os.environ.items()
            if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}


def offscreen():
    return {**without_display(), "QT_QPA_PLATFORM": "offscreen"}


def run(program, args, env):
    try:
        return subprocess.run([program, *args], env=env, capture_output=True, text=True,
                              stdin=subprocess.DEVNULL, timeout=DEFAULT_TIMEOUT)
    except subprocess.TimeoutExpired:
        raise Failure(f"quelvo {' '.join(args)} did not end by itself: the game started")


def answers(program, version):
    for args in (["--help"], ["-h"]):
        result = run(program, args, without_display())
        check(result.returncode == 0 and not result.stderr,
              f"{args}: status {result.returncode}, stderr {result.stderr!r}")
        for text in HELP_MENTIONS:
            check(text in result.stdout, f"{args}: the help does not mention {text!r}: {result.stdout!r}")
    for args in (["--version"], ["-v"]):
        result = run(program, args, without_display())
        check((result.returncode, result.stdout, result.stderr) == (0, f"quelvo {version}\n", ""),
              f"{args}: status {result.returncode}, said {result.stdout!r} {result.stderr!r}")


# Each refused command line and what the first line names.
REFUSED = [
    (["--bogus-option"], "Unknown option 'bogus-option'."),
    (["-x"], "Unknown option 'x'."),
    (["-reverse"], "Unknown option 'reverse'."),
    (["-style", "fusion"], "Unknown option 'style'."),
    (["-platform", "minimal"], "Unknown option 'platform'."),
    (["--help-all"], "Unknown option 'help-all'."),
    (["a-word"], "Unexpected argument 'a-word'."),
    (["--", "-reverse"], "Unexpected argument '-reverse'."),
    (["--version", "extra"], "Unexpected argument 'extra'."),
]


def refuses(program):
    for args, named in REFUSED:
        result = run(program, args, offscreen())
        lines = result.stderr.splitlines()
        check(result.returncode == 2, f"{args}: status {result.returncode}, not 2; said {result.stderr!r}")
        check(lines == [f"quelvo: {named}", USAGE], f"{args}: said {result.stderr!r}")
        check(result.stdout == "", f"{args}: wrote to standard output: {result.stdout!r}")


def names_the_plugin(program, work_dir):
    with XSession(os.path.join(work_dir, "x-bogus-platform")) as x:
        env = {**x.env, "QT_QPA_PLATFORM": "bogus"}
        result = run(program, [], env)
    ours = [line for line in result.stderr.splitlines() if line.startswith("quelvo:")]
    check(result.returncode == 1, f"status {result.returncode}, not 1; said {result.stderr!r}")
    check(len(ours) == 1 and "platform plugin" in ours[0] and '"bogus"' in ours[0]
          and "display" not in ours[0], f"our line does not name the plugin: {result.stderr!r}")
    # Qt's warning came first, passed on as Qt prints it.
    check(result.stderr.startswith('qt.qpa.plugin: Could not find the Qt platform plugin "bogus"'),
          f"Qt's own warning is not passed on: {result.stderr!r}")


def run_all(program, version, work_dir):
    answers(program, version)
    refuses(program)
    names_the_plugin(program, work_dir)


if __name__ == "__main__":
    main(lambda: run_all(os.path.abspath(sys.argv[1]), sys.argv[2], os.path.abspath(sys.argv[3])))
