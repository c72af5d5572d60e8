#!/usr/bin/env python3
"""Plays the installed Quelvo on the X display that xvfb-run started.

  plays_a_guess.py PROGRAM

PROGRAM is /usr/games/quelvo, or the same file of the package unpacked
elsewhere. The game is driven as the suite drives it (tests/package, beside
this folder in the source tree): two names, Return, one word of the list,
its row scored, Ctrl+Q. The program must end with status 0 and print
nothing, neither on stderr nor on stdout.
"""

import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "package"))
from xsession import XSession, check, main, private_runtime_dir  # noqa: E402
from installed_check import ends_with_status_zero, plays  # noqa: E402


class XvfbRunDisplay(XSession):
    """The display that xvfb-run gives, used as the suite uses its own X
    servers; the server is xvfb-run's to end."""

    def __init__(self, log_dir):
        self.log_dir = log_dir
        self.display = os.environ.get("DISPLAY")
        check(self.display, "DISPLAY is not set; run this under xvfb-run")
        self.env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        # What a desktop session has: a runtime directory of the user's own.
        # No session bus, as in the suite's sessions.
        self.env.setdefault("XDG_RUNTIME_DIR", private_runtime_dir(log_dir))
        self.env.setdefault("DBUS_SESSION_BUS_ADDRESS", "disabled:")
        self.tool(["setxkbmap", "us"])
        self.programs = []

    def close(self):
        for proc, log in self.programs:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
            log.close()


def plays_a_guess(program):
    work_dir = tempfile.mkdtemp(prefix="quelvo-", dir=os.environ.get("AUTOPKGTEST_TMP"))
    with XvfbRunDisplay(work_dir) as x:
        proc, window = plays(x, os.path.abspath(program), work_dir, "installed")
        window.focus()
        x.key("ctrl+q")
        ends_with_status_zero(proc, "Ctrl+Q")
    with open(os.path.join(work_dir, "installed.log"), encoding="utf-8", errors="replace") as log:
        said = log.read()
    check(not said, f"the program printed:\n{said}")


if __name__ == "__main__":
    main(lambda: plays_a_guess(sys.argv[1]))
