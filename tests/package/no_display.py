#!/usr/bin/env python3
"""Started where there is no display at all, the program must say so in one
line that tells what to do, and exit with status 1 instead of Qt's abort.

  no_display.py PROGRAM
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import DEFAULT_TIMEOUT, check, main  # noqa: E402


def run(program):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    result = subprocess.run([program], env=env, capture_output=True, text=True,
                            stdin=subprocess.DEVNULL, timeout=DEFAULT_TIMEOUT)
    lines = result.stderr.splitlines()
    check(result.returncode == 1, f"exit status {result.returncode}, not 1; said {result.stderr!r}")
    check(len(lines) == 1, f"said {len(lines)} lines, not one: {result.stderr!r}")
    check("DISPLAY" in lines[0] and "xvfb-run" in lines[0],
          f"the line does not say to set DISPLAY or use xvfb-run: {lines[0]!r}")
    check(result.stdout == "", f"wrote to standard output: {result.stdout!r}")


if __name__ == "__main__":
    main(lambda: run(os.path.abspath(sys.argv[1])))
