#!/usr/bin/env python3
"""Checks an installed Quelvo from outside.

  installed_check.py deb-contents PACKAGE_DIR SOURCE_DIR
      the package's control fields and its exact file list
  installed_check.py deb-runs PACKAGE_DIR SOURCE_DIR WORK_DIR
      dpkg-deb -x into a throwaway root, then the program plays from there
  installed_check.py install-moved BUILD_DIR SOURCE_DIR WORK_DIR
      cmake --install into a prefix, the prefix moved elsewhere, validated
      with appstreamcli validate-tree, then the program plays from there

PACKAGE_DIR holds the one quelvo_*.deb that cpack made.

"Plays" means: started from an empty, unrelated working directory under a
private Xvfb, it shows its menu (so it found all of its images, which it
loads before the first frame) and, once two names are entered, scores a
real word of the list (so it found the word list). As a control, the same
program with its data directory renamed away must refuse to start: it
reads share/quelvo beside its own bin/, not a path fixed at build time
(such as the source tree's resources/) and not the working directory.
"""

import glob
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import DEFAULT_TIMEOUT, XSession, Failure, check, main, private_runtime_dir, wait_for  # noqa: E402
import quelvo_screens as qs  # noqa: E402

APP_ID = "io.github.quelvo.Quelvo"
# A word of the Brazilian list; whatever the hidden word, it is scored.
LIST_WORD = "mundo"
UNRELATED = "unrelated working directory"


def run(argv, **kwargs):
    result = subprocess.run(argv, capture_output=True, text=True, **kwargs)
    check(result.returncode == 0,
          f"{' '.join(argv)} failed ({result.returncode}):\n{result.stdout}{result.stderr}")
    return result.stdout


def expected_files(source_dir):
    """Every file the package must hold, and nothing else."""
    files = {
        "usr/bin/quelvo",
        "usr/share/quelvo/brazilian",
        f"usr/share/applications/{APP_ID}.desktop",
        f"usr/share/metainfo/{APP_ID}.metainfo.xml",
        "usr/share/man/man6/quelvo.6.gz",
        "usr/share/doc/quelvo/copyright",
        "usr/share/doc/quelvo/changelog.gz",
    }
    for size in (16, 22, 24, 32, 48, 64, 128, 256):
        files.add(f"usr/share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png")
    images = os.path.join(source_dir, "resources", "images")
    for folder, _, names in os.walk(images):
        for name in names:
            if name.endswith(".png"):
                rel = os.path.relpath(os.path.join(folder, name), images)
                files.add(f"usr/share/quelvo/images/{rel}")
    return files


def find_deb(package_dir):
    debs = glob.glob(os.path.join(package_dir, "quelvo_*.deb"))
    check(len(debs) == 1, f"expected one quelvo_*.deb in {package_dir}, found {debs}")
    return debs[0]


def deb_contents(package_dir, source_dir):
    deb = find_deb(package_dir)
    name = os.path.basename(deb)
    arch = run(["dpkg", "--print-architecture"]).strip()
    check(re.fullmatch(rf"quelvo_\d+\.\d+\.\d+_{arch}\.deb", name),
          f"package file {name} is not named quelvo_<version>_{arch}.deb")

    fields = {}
    for line in run(["dpkg-deb", "-f", deb]).splitlines():
        key, sep, value = line.partition(": ")
        if sep and not line.startswith(" "):
            fields[key] = value
    for key, want in (("Package", "quelvo"), ("Architecture", arch), ("Section", "games")):
        check(fields.get(key) == want, f"control field {key} is {fields.get(key)!r}, not {want!r}")
    for key in ("Version", "Maintainer", "Description", "Homepage", "Installed-Size"):
        check(fields.get(key), f"control field {key} is missing")
    check(name == f"quelvo_{fields['Version']}_{arch}.deb", "file name and Version differ")

    depends = {d.strip().split(" ")[0] for d in fields.get("Depends", "").split(",")}
    # Computed by shlibdeps from the executable's libraries ...
    for lib in ("libc6", "libstdc++6", "libqt6widgets6", "libqt6gui6", "libqt6core6"):
        check(lib in depends, f"Depends lacks {lib} (shlibdeps): {fields.get('Depends')}")
    check(any(d.startswith("libicu") for d in depends), f"Depends lacks ICU: {fields.get('Depends')}")
    # ... and what is loaded at run time, which shlibdeps cannot see.
    for pkg in ("fonts-firacode", "fonts-liberation", "qt6-qpa-plugins"):
        check(pkg in depends, f"Depends lacks {pkg}: {fields.get('Depends')}")

    listing = {}
    for line in run(["dpkg-deb", "-c", deb]).splitlines():
        mode, owner, size, _, _, path = line.split(None, 5)
        listing[path.removeprefix("./")] = (mode, owner, int(size))
    files = {p for p, (mode, _, _) in listing.items() if mode.startswith("-")}
    want = expected_files(source_dir)
    check(files == want, "package file list differs:\n  missing: "
          f"{sorted(want - files)}\n  unexpected: {sorted(files - want)}")
    for path, (mode, owner, _) in listing.items():
        check(owner == "root/root", f"{path} is owned by {owner}")
        if mode.startswith("d"):
            want_mode = "drwxr-xr-x"
        elif path == "usr/bin/quelvo":
            want_mode = "-rwxr-xr-x"
        else:
            want_mode = "-rw-r--r--"
        check(mode == want_mode, f"{path} has mode {mode}, not {want_mode}")
    word_list = os.path.join(source_dir, "resources", "brazilian")
    check(listing["usr/share/quelvo/brazilian"][2] == os.path.getsize(word_list),
          "the packaged word list is not the source tree's")


def plays(program, work_dir, label):
    """Starts `program` from an unrelated, empty directory and plays one
    guess; the images are compared with the ones installed beside it."""
    data_dir = os.path.join(os.path.dirname(os.path.dirname(program)), "share", "quelvo")
    elsewhere = os.path.join(work_dir, UNRELATED)
    os.makedirs(elsewhere, exist_ok=True)
    art = qs.Artwork(data_dir)
    with XSession(os.path.join(work_dir, f"x-{label}")) as x:
        proc = x.start([program], cwd=elsewhere, name=label)
        window = x.wait_for_window(qs.MENU_TITLE, proc)
        left, top, _, _ = window.geometry()
        x.move_pointer(left + 350, top + 250)
        window.focus()
        x.key("Tab")
        x.type("Ana")
        x.key("Tab")
        x.type("Bia")
        x.key("Return")
        window = x.wait_for_window(qs.GAME_TITLE, proc)
        wait_for("the game screen at its size", lambda: window.size() == qs.GAME_SIZE)
        board = wait_for("the empty board", lambda: qs.Board.seen(window.screenshot(), art))
        x.type(LIST_WORD)
        x.key("Return")
        scored = set(qs.COLOUR_NAMES)
        wait_for(f"row 0 scored after the list word {LIST_WORD!r}", lambda: all(
            board.colour(window.screenshot(), 0, c) in scored for c in range(qs.COLUMNS)))
        check(proc.poll() is None, "the program ended during the game")


def fails_without_data(program, work_dir):
    """With share/quelvo renamed away the program must refuse to start.
    It runs on Qt's offscreen platform here: on X it would also show its
    start-up error in a message box and wait for it to be closed."""
    data_dir = os.path.join(os.path.dirname(os.path.dirname(program)), "share", "quelvo")
    hidden = data_dir + ".away"
    os.rename(data_dir, hidden)
    try:
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env["QT_QPA_PLATFORM"] = "offscreen"
        env["XDG_RUNTIME_DIR"] = private_runtime_dir(work_dir)
        try:
            result = subprocess.run([program], cwd=os.path.join(work_dir, UNRELATED), env=env,
                                    capture_output=True, text=True, stdin=subprocess.DEVNULL,
                                    timeout=DEFAULT_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure("the program kept running without its data directory: "
                          "it does not read share/quelvo beside its bin/")
        check(result.returncode != 0, "the program ended with status 0 without its data")
        # The error names the image it looked for, which must be in the
        # data directory that was taken away.
        check(f"quelvo: cannot load the image {data_dir}/images/" in result.stderr,
              f"no start-up error about {data_dir}: {result.stderr!r}")
    finally:
        os.rename(hidden, data_dir)


def deb_runs(package_dir, source_dir, work_dir):
    deb = find_deb(package_dir)
    shutil.rmtree(work_dir, ignore_errors=True)
    root = os.path.join(work_dir, "root")
    os.makedirs(root)
    run(["dpkg-deb", "-x", deb, root])
    program = os.path.join(root, "usr", "bin", "quelvo")
    check(os.access(program, os.X_OK), "usr/bin/quelvo is missing or not executable")
    described = run(["file", "-b", program])
    check("ELF" in described and "pie executable" in described and "not stripped" not in described,
          f"usr/bin/quelvo is not a stripped position-independent executable: {described.strip()}")
    # Debian's hardening flags reached the link: full RELRO.
    check("GNU_RELRO" in run(["readelf", "-W", "-l", program]) and
          "BIND_NOW" in run(["readelf", "-W", "-d", program]),
          "usr/bin/quelvo is not linked with -z relro -z now")
    plays(program, work_dir, "from-deb")
    fails_without_data(program, work_dir)


def install_moved(build_dir, source_dir, work_dir):
    shutil.rmtree(work_dir, ignore_errors=True)
    first = os.path.join(work_dir, "first prefix")
    moved = os.path.join(work_dir, "moved", "prefix")
    run(["cmake", "--install", build_dir, "--prefix", first])
    os.makedirs(os.path.dirname(moved))
    os.rename(first, moved)
    run(["appstreamcli", "validate-tree", "--no-net", moved])
    program = os.path.join(moved, "bin", "quelvo")
    plays(program, work_dir, "moved-install")
    fails_without_data(program, work_dir)


if __name__ == "__main__":
    mode, args = sys.argv[1], [os.path.abspath(a) for a in sys.argv[2:]]
    actions = {"deb-contents": deb_contents, "deb-runs": deb_runs, "install-moved": install_moved}
    main(lambda: actions[mode](*args))
