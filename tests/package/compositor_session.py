"""What the compositor tests (sway, GNOME Shell, KWin, weston) share: a
compositor of the test's own, run as `nobody` when the test runs as root
(sway refuses root, and a root session would see the machine's), with its
runtime folder and home in short private folders of the system's temporary
folder that its user owns. That user may not be able to enter the tree (a clone in a
folder of mode 0700), so whatever it must read is copied into its home.
Every program that the session starts ends with it."""

import atexit
import contextlib
import os
import pwd
import shutil
import subprocess
import tempfile

from xsession import SHORT_PREFIX, Failure, check, private_runtime_dir, stop, wait_for

UNPRIVILEGED = "nobody"


def content_rect(frame, size):
    """Where the program's own pixels lie in a frame of `size` plus the
    decoration that Qt draws: even borders, and a title bar above."""
    x, y, w, h = frame
    side = (w - size[0]) // 2
    return (x + side, y + h - side - size[1], size[0], size[1])


class CompositorSession:
    def __init__(self, work_dir, name, tools):
        """Checks that `tools` are installed; `name` says whose session fails."""
        self.work_dir = work_dir
        # Made anew: the sockets and the display's name of an earlier run
        # must not be taken for this one's.
        shutil.rmtree(work_dir, ignore_errors=True)
        os.makedirs(work_dir)
        for tool in tools + ["setpriv"]:
            check(shutil.which(tool), f"{tool} is not installed (scripts/setup installs it)")
        self.user = None
        if os.geteuid() == 0:
            try:
                self.user = pwd.getpwnam(UNPRIVILEGED)
            except KeyError:
                raise Failure(f"{name} is not run as root, and there is no user {UNPRIVILEGED!r}") from None
        self.runtime = self.own(private_runtime_dir(work_dir))
        self.home = tempfile.mkdtemp(prefix=SHORT_PREFIX)
        atexit.register(shutil.rmtree, self.home, True)
        os.chmod(self.home, 0o755)
        self.own(self.home)
        # Whatever happens to the test, what it started ends with it.
        self.as_user = ["setpriv", "--pdeathsig", "TERM"]
        if self.user:
            self.as_user += [f"--reuid={self.user.pw_uid}", f"--regid={self.user.pw_gid}", "--clear-groups"]
        self.as_user.append("--")
        self.env = {}
        self.programs = []

    def own(self, path):
        """Gives the session's user what the test made for it: a file or a whole tree."""
        if not self.user:
            return path
        os.lchown(path, self.user.pw_uid, self.user.pw_gid)
        for folder, folders, files in os.walk(path):
            for name in folders + files:
                os.lchown(os.path.join(folder, name), self.user.pw_uid, self.user.pw_gid)
        return path

    def expose(self, path):
        """A copy of a file or folder where the session's user can read it."""
        target = os.path.join(self.home, os.path.basename(path))
        if os.path.isdir(path):
            shutil.copytree(path, target, symlinks=False)
        else:
            shutil.copy2(path, target)
        return self.own(target)

    def sanitizer_options(self):
        """A sanitizer build's options from the test's environment, the
        files that they name (suppressions) exposed."""
        def exposed(options):
            fields = []
            for field in options.split(":"):
                key, sep, value = field.partition("=")
                if key == "suppressions" and sep:
                    field = f"{key}={self.expose(value)}"
                fields.append(field)
            return ":".join(fields)
        return {k: exposed(v) for k, v in os.environ.items() if k.endswith("SAN_OPTIONS")}

    def start(self, argv, name, env=None, stderr_apart=False, cwd=None):
        """Starts a program as the session's user; its output goes to
        WORK_DIR/NAME.log, and with stderr_apart its errors to NAME.stderr."""
        out = open(os.path.join(self.work_dir, f"{name}.log"), "w")
        err = open(os.path.join(self.work_dir, f"{name}.stderr"), "w") if stderr_apart else out
        proc = subprocess.Popen(self.as_user + argv, cwd=cwd or self.home, env={**self.env, **(env or {})},
                                stdout=out, stderr=err if stderr_apart else subprocess.STDOUT,
                                stdin=subprocess.DEVNULL)
        proc.log_name = name
        self.programs.append((proc, [out] + ([err] if stderr_apart else [])))
        return proc

    def tool(self, argv, binary=False, env=None, check=True):
        """Runs a tool as the session's user and returns its output."""
        result = subprocess.run(self.as_user + argv, env={**self.env, **(env or {})}, capture_output=True,
                                text=not binary)
        if check and result.returncode != 0:
            raise Failure(f"{' '.join(argv)} failed ({result.returncode}): {result.stderr!r}")
        return result.stdout

    def quits_cleanly(self, proc, send_ctrl_q, allowed=lambda said: said):
        """Sends Ctrl+Q by send_ctrl_q(): the run must end with status 0 and
        the program's NAME.stderr hold nothing but what allowed() takes out."""
        send_ctrl_q()
        status = wait_for("the program to end after Ctrl+Q", lambda: proc.poll() is not None and [proc.returncode])[0]
        check(status == 0, f"Ctrl+Q ended the run with status {status}")
        with open(os.path.join(self.work_dir, f"{proc.log_name}.stderr")) as err:
            said = allowed(err.read())
        check(said == "", f"the program wrote to standard error: {said!r}")

    @contextlib.contextmanager
    def last_screen_kept(self, last):
        """A failure inside saves last[0], the latest screenshot, as
        WORK_DIR/last-screen.png and names it."""
        try:
            yield
        except Failure as failure:
            if last[0] is None:
                raise
            path = os.path.join(self.work_dir, "last-screen.png")
            last[0].save(path)
            raise Failure(f"{failure}; the last screenshot is {path}") from failure

    def close(self):
        for proc, logs in reversed(self.programs):
            stop(proc)
            for log in logs:
                log.close()
        self.programs = []

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
