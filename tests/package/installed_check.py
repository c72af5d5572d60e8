#!/usr/bin/env python3
"""Checks an installed Quelvo from outside.

  installed_check.py deb-contents PACKAGE_DIR SOURCE_DIR VERSION
      the package's control fields and its exact file list; VERSION is
      the one CMake holds
  installed_check.py lintian PACKAGE_DIR
      lintian on the build's .changes: no tag at all, not even an info
  installed_check.py same-debs PACKAGE_DIR OTHER_PACKAGE_DIR
      two builds of one commit gave byte-identical packages
  installed_check.py deb-runs PACKAGE_DIR SOURCE_DIR WORK_DIR VERSION
      dpkg-deb -x into a throwaway root, then the program answers --help
      and --version without a display, and refuses to start without its
      data directory
  installed_check.py autopkgtest PACKAGE_DIR SOURCE_DIR WORK_DIR
      the package's autopkgtest (debian/tests/plays-a-guess) on the
      package unpacked as for deb-runs, beside a copy of the icon theme
      and with wbrazilian's word list: it plays one guess under xvfb-run
      and ends with status 0 on Ctrl+Q, having printed nothing
  installed_check.py install-moved PACKAGE_DIR SOURCE_DIR WORK_DIR
      cmake --install of the package's CMake build into a prefix, the
      prefix moved elsewhere, validated with appstreamcli validate-tree;
      the program plays from there and ends with status 0 when its window
      is destroyed from outside; with the icons taken away it still starts

PACKAGE_DIR is where scripts/package left the one quelvo_*.deb (and the
source tree it built, with its CMake build in obj-*).

Where it plays, the window is also checked against the installed desktop
entry: WM_CLASS's class is its StartupWMClass, and _NET_WM_ICON holds the
entry's icon at every size installed, pixel for pixel.

"Plays" means: started from an empty, unrelated working directory under a
private Xvfb, it shows its menu (so it found all of its images, which it
loads before the first frame) and, once two names are entered, scores a
real word of the list (so it found the word list). As a control, the same
program with its data directory renamed away must refuse to start: it
reads share/quelvo beside its own bin/, not a path fixed at build time
(such as the source tree's resources/) and not the working directory.
"""

import configparser
import glob
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tarfile
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import DEFAULT_TIMEOUT, XSession, Failure, check, main, private_runtime_dir, wait_for  # noqa: E402
import quelvo_screens as qs  # noqa: E402

APP_ID = "io.github.quelvo.Quelvo"
# Every size the generator draws the application icon at.
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
# wbrazilian's list, which the package links to instead of shipping a copy.
SYSTEM_WORD_LIST = "/usr/share/dict/brazilian"
# A word of the Brazilian list; whatever the hidden word, it is scored.
LIST_WORD = "mundo"
UNRELATED = "unrelated working directory"
# The Qt libraries of a Widgets program.
QT_LIBRARIES = {"libQt6Core.so.6", "libQt6Gui.so.6", "libQt6Widgets.so.6"}


def run(argv, **kwargs):
    result = subprocess.run(argv, capture_output=True, text=True, **kwargs)
    check(result.returncode == 0,
          f"{' '.join(argv)} failed ({result.returncode}):\n{result.stdout}{result.stderr}")
    return result.stdout


def expected_files(source_dir):
    """Every file the package must hold, and nothing else."""
    files = {
        "usr/games/quelvo",
        f"usr/share/applications/{APP_ID}.desktop",
        f"usr/share/metainfo/{APP_ID}.metainfo.xml",
        "usr/share/man/man6/quelvo.6.gz",
        "usr/share/doc/quelvo/copyright",
        "usr/share/doc/quelvo/changelog.gz",
    }
    for size in ICON_SIZES:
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


def qt_packages(deb):
    """The packages that hold the Qt libraries the packaged program links,
    as this system names them (libqt6core6 on Debian 12, libqt6core6t64
    on 13)."""
    with tempfile.TemporaryDirectory() as root:
        run(["dpkg-deb", "-x", deb, root])
        program = os.path.join(root, "usr/games/quelvo")
        # Its own NEEDED entries, found where the loader finds them; ldd
        # alone would add the libraries that Qt's own ones link.
        needed = set(re.findall(r"\(NEEDED\)\s+Shared library: \[(libQt6[^]]*)\]",
                                run(["readelf", "-d", program])))
        linked = {}
        for line in run(["ldd", program]).splitlines():
            name, sep, where = line.strip().partition(" => ")
            if sep and name in needed:
                linked[name] = os.path.realpath(where.split(" (")[0])
    check(QT_LIBRARIES <= linked.keys(), f"the program links {sorted(linked)}, not all of {sorted(QT_LIBRARIES)}")
    packages = set()
    for path in linked.values():
        owner = run(["dpkg-query", "-S", path]).split(": ")[0]
        packages.add(owner.split(":")[0])
    return packages


def deb_contents(package_dir, source_dir, version):
    deb = find_deb(package_dir)
    name = os.path.basename(deb)
    arch = run(["dpkg", "--print-architecture"]).strip()
    check(name == f"quelvo_{version}_{arch}.deb",
          f"package file {name} is not named quelvo_{version}_{arch}.deb (CMake's version)")

    fields = {}
    for line in run(["dpkg-deb", "-f", deb]).splitlines():
        key, sep, value = line.partition(": ")
        if sep and not line.startswith(" "):
            fields[key] = value
    for key, want in (("Package", "quelvo"), ("Version", version), ("Architecture", arch),
                      ("Section", "games")):
        check(fields.get(key) == want, f"control field {key} is {fields.get(key)!r}, not {want!r}")
    for key in ("Maintainer", "Description", "Homepage", "Installed-Size"):
        check(fields.get(key), f"control field {key} is missing")

    depends = {d.strip().split(" ")[0] for d in fields.get("Depends", "").split(",")}
    # Computed by shlibdeps from the executable's libraries ...
    for lib in ("libc6", "libstdc++6", *qt_packages(deb)):
        check(lib in depends, f"Depends lacks {lib} (shlibdeps): {fields.get('Depends')}")
    check(any(d.startswith("libicu") for d in depends), f"Depends lacks ICU: {fields.get('Depends')}")
    # ... and what is loaded or read at run time, which shlibdeps cannot see.
    for pkg in ("fonts-firacode", "fonts-liberation", "wbrazilian"):
        check(pkg in depends, f"Depends lacks {pkg}: {fields.get('Depends')}")
    # A build against Qt 6.4 uses Qt's platform interface, whose ABI holds
    # for that Qt version alone.
    qt = run(["dpkg-query", "-W", "-f=${Version}", "qt6-base-dev"]).split("+")[0]
    private = subprocess.run(["dpkg", "--compare-versions", qt, "lt", "6.5"]).returncode == 0
    check(("qt6-base-abi" in depends) == private,
          f"Depends {'lacks' if private else 'names'} qt6-base-abi for Qt {qt}: {fields.get('Depends')}")
    # The X11 platform plugin is in libqt6gui6; qt6-qpa-plugins holds only
    # plugins that the program never loads.
    check("qt6-qpa-plugins" not in depends, f"Depends names qt6-qpa-plugins: {fields.get('Depends')}")
    # Native Wayland, without which Qt falls back to XWayland.
    check(fields.get("Recommends") == "qt6-wayland",
          f"Recommends is {fields.get('Recommends')!r}, not 'qt6-wayland'")
    # scripts/package hands dpkg its build options without a stray blank.
    buildinfo = glob.glob(os.path.join(package_dir, "quelvo_*.buildinfo"))
    check(len(buildinfo) == 1, f"expected one quelvo_*.buildinfo in {package_dir}, found {buildinfo}")
    with open(buildinfo[0], encoding="utf-8") as info:
        options = re.search(r'^ DEB_BUILD_OPTIONS="([^"]*)"', info.read(), re.M)
    check(options and options.group(1) == options.group(1).strip() and "  " not in options.group(1),
          f"the .buildinfo records DEB_BUILD_OPTIONS as {options and options.group(1)!r}")

    listing = {}
    for line in run(["dpkg-deb", "-c", deb]).splitlines():
        mode, owner, size, _, _, path = line.split(None, 5)
        path, _, target = path.partition(" -> ")
        listing[path.removeprefix("./")] = (mode, owner, int(size), target)
    files = {p for p, (mode, _, _, _) in listing.items() if mode.startswith("-")}
    want = expected_files(source_dir)
    check(files == want, "package file list differs:\n  missing: "
          f"{sorted(want - files)}\n  unexpected: {sorted(files - want)}")
    links = {p: target for p, (mode, _, _, target) in listing.items() if mode.startswith("l")}
    # No copy of the word list: a link, relative as Debian's policy asks,
    # to the one that wbrazilian installs.
    want_links = {"usr/share/quelvo/brazilian": os.path.relpath(SYSTEM_WORD_LIST, "/usr/share/quelvo")}
    check(links == want_links, f"package links are {links}, not {want_links}")
    for path, (mode, owner, _, _) in listing.items():
        check(owner == "root/root", f"{path} is owned by {owner}")
        if mode.startswith("d"):
            want_mode = "drwxr-xr-x"
        elif mode.startswith("l"):
            want_mode = "lrwxrwxrwx"
        elif path == "usr/games/quelvo":
            want_mode = "-rwxr-xr-x"
        else:
            want_mode = "-rw-r--r--"
        check(mode == want_mode, f"{path} has mode {mode}, not {want_mode}")


def lintian(package_dir):
    changes = glob.glob(os.path.join(package_dir, "quelvo_*.changes"))
    check(len(changes) == 1, f"expected one quelvo_*.changes in {package_dir}, found {changes}")
    # -I shows the informational tags too; any tag fails the check. Lintian
    # says "running with root privileges is not recommended" when run as
    # root, as CI does; that line is no tag.
    result = subprocess.run(["lintian", "-I", "--fail-on", "error,warning,info", changes[0]],
                            capture_output=True, text=True)
    tags = [line for line in (result.stdout + result.stderr).splitlines()
            if re.match(r"[EWIPX]: ", line)]
    check(result.returncode == 0 and not tags,
          f"lintian (status {result.returncode}):\n{result.stdout}{result.stderr}")


def deb_members(deb):
    """What dpkg-deb -c lists, path by path, and a digest of each file."""
    members = {}
    with tempfile.TemporaryDirectory() as scratch:
        subprocess.run(["dpkg-deb", "--fsys-tarfile", deb], check=True,
                       stdout=open(os.path.join(scratch, "data.tar"), "wb"))
        with tarfile.open(os.path.join(scratch, "data.tar")) as data:
            for member in data:
                content = data.extractfile(member).read() if member.isfile() else b""
                members[member.name] = (member.mode, member.mtime, member.linkname,
                                        hashlib.sha256(content).hexdigest())
    return members


def same_debs(package_dir, other_dir):
    names = sorted(os.path.basename(d) for d in glob.glob(os.path.join(package_dir, "*.deb")))
    others = sorted(os.path.basename(d) for d in glob.glob(os.path.join(other_dir, "*.deb")))
    check(names and names == others, f"the two builds made different packages: {names} and {others}")
    for name in names:
        first, second = os.path.join(package_dir, name), os.path.join(other_dir, name)
        with open(first, "rb") as a, open(second, "rb") as b:
            if a.read() == b.read():
                continue
        ours, theirs = deb_members(first), deb_members(second)
        differ = sorted(p for p in ours.keys() | theirs.keys() if ours.get(p) != theirs.get(p))
        raise Failure(f"{name} differs between {package_dir} and {other_dir}; "
                      f"files that differ: {differ or 'none (the control part differs)'}")


def session(work_dir, label, data_dir=None):
    """A private X server whose programs see no icon theme but `data_dir`'s
    (by default an empty one), whatever this machine has installed."""
    x = XSession(os.path.join(work_dir, f"x-{label}"))
    empty = os.path.join(work_dir, "no data")
    os.makedirs(empty, exist_ok=True)
    x.env["XDG_DATA_HOME"] = empty
    x.env["XDG_DATA_DIRS"] = data_dir or empty
    return x


def desktop_entry(prefix):
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(os.path.join(prefix, "share", "applications", f"{APP_ID}.desktop"), encoding="utf-8")
    return entry["Desktop Entry"]


def installed_icons(data_dir, name):
    """{(width, height): path} of the icon `name` in the hicolor theme of a
    data directory (share/, or one named in XDG_DATA_DIRS)."""
    icons = {}
    for path in glob.glob(os.path.join(data_dir, "icons", "hicolor", "*", "apps", f"{name}.png")):
        size = re.fullmatch(r"(\d+)x(\d+)", os.path.basename(os.path.dirname(os.path.dirname(path))))
        icons[(int(size.group(1)), int(size.group(2)))] = path
    return icons


def window_icon_list(window):
    """The images of the window's _NET_WM_ICON in order, as
    [((width, height), [ARGB])]."""
    out = window.session.tool(["xprop", "-id", window.id, "-notype", "-len", "100000000",
                               "-f", "_NET_WM_ICON", "32c", "$0+", "_NET_WM_ICON"], check=False)
    _, sep, values = out.partition("_NET_WM_ICON")
    if not sep or "not found" in values:
        return []
    numbers = [int(v) for v in values.split(",")]
    icons, i = [], 0
    while i + 2 <= len(numbers):
        width, height = numbers[i], numbers[i + 1]
        icons.append(((width, height), numbers[i + 2:i + 2 + width * height]))
        i += 2 + width * height
    return icons


def window_icons(window):
    """The images of the window's _NET_WM_ICON as {(width, height): [ARGB]}."""
    return dict(window_icon_list(window))


def rgba_pixels(path):
    data = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], check=True,
                          capture_output=True).stdout
    return [tuple(data[i:i + 4]) for i in range(0, len(data), 4)]


def same_icon(argb, path, tolerance=2):
    """_NET_WM_ICON's ARGB words against a PNG's pixels. Fully transparent
    pixels may carry any colour."""
    for word, (r, g, b, a) in zip(argb, rgba_pixels(path)):
        got = ((word >> 16) & 0xFF, (word >> 8) & 0xFF, word & 0xFF, (word >> 24) & 0xFF)
        if abs(got[3] - a) > tolerance:
            return False
        if a and any(abs(x - y) > tolerance for x, y in zip(got[:3], (r, g, b))):
            return False
    return len(argb) == len(rgba_pixels(path))


def check_against_desktop_entry(window, prefix, theme_data=None):
    """Docks and task bars tie the window to its desktop entry by WM_CLASS
    and show its _NET_WM_ICON: the icon installed in the prefix, every size
    pixel for pixel, or the one that the icon theme in `theme_data` holds,
    where the largest is compared. Either way every size comes, each once."""
    entry = desktop_entry(prefix)
    check(entry.get("StartupNotify") == "true", "the desktop entry lacks StartupNotify=true")
    out = window.session.tool(["xprop", "-id", window.id, "WM_CLASS"])
    names = re.findall(r'"([^"]*)"', out)
    check(len(names) == 2 and names[1] == entry.get("StartupWMClass"),
          f"WM_CLASS is {out.strip()!r}; the desktop entry's StartupWMClass is "
          f"{entry.get('StartupWMClass')!r}")
    icons_from = theme_data or os.path.join(prefix, "share")
    wanted = installed_icons(icons_from, entry.get("Icon"))
    check(wanted, f"no icon named {entry.get('Icon')!r} is installed under {icons_from}")
    want_sizes = [(size, size) for size in ICON_SIZES]
    check(sorted(wanted) == want_sizes, f"the installed icon's sizes are {sorted(wanted)}, not {want_sizes}")
    # The icon comes once the first frame is on the screen.
    sizes = [size for size, _ in wait_for("the window's icon (_NET_WM_ICON)", lambda: window_icon_list(window))]
    check(sorted(sizes) == want_sizes, f"_NET_WM_ICON holds the sizes {sizes}, not each of {want_sizes} once")
    shown = window_icons(window)
    compared = [max(wanted)] if theme_data else sorted(wanted)
    for size in compared:
        check(same_icon(shown[size], wanted[size]), f"_NET_WM_ICON at {size} is not {wanted[size]}")


def plays(x, program, work_dir, label):
    """Starts `program` in the session from an unrelated, empty directory
    and plays one guess; the images are compared with the ones installed
    beside it. Returns the running program and its window, on the game
    screen, for the caller to end."""
    prefix = os.path.dirname(os.path.dirname(program))
    data_dir = os.path.join(prefix, "share", "quelvo")
    elsewhere = os.path.join(work_dir, UNRELATED)
    os.makedirs(elsewhere, exist_ok=True)
    art = qs.Artwork(data_dir)
    proc = x.start([program], cwd=elsewhere, name=label)
    window = x.wait_for_window(qs.MENU_TITLE, proc)
    check_against_desktop_entry(window, prefix)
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
    return proc, window


def ends_with_status_zero(proc, how):
    try:
        status = proc.wait(timeout=DEFAULT_TIMEOUT)
    except subprocess.TimeoutExpired:
        raise Failure(f"the program kept running after {how}")
    check(status == 0, f"the program ended with status {status} after {how}")


def write_theme_index(theme_dir):
    """The index that the package hicolor-icon-theme installs, reduced to
    the folders present: without one, no toolkit looks into a theme."""
    folders = sorted(os.path.relpath(d, theme_dir) for d in glob.glob(os.path.join(theme_dir, "*", "apps")))
    lines = ["[Icon Theme]", "Name=Hicolor", f"Directories={','.join(folders)}"]
    for folder in folders:
        size = folder.split("x")[0]
        lines += ["", f"[{folder}]", f"Size={size}", "Context=Applications", "Type=Threshold"]
    with open(os.path.join(theme_dir, "index.theme"), "w") as index:
        index.write("\n".join(lines) + "\n")


def icon_from_the_theme_or_none(program, work_dir):
    """With the icons moved out of the installed tree into a data directory
    of XDG_DATA_DIRS, the window's icon comes from the icon theme. Without
    them anywhere the window still opens, only without an icon: the icons
    are no resource of the game."""
    prefix = os.path.dirname(os.path.dirname(program))
    installed = os.path.join(prefix, "share", "icons")
    theme_data = os.path.join(work_dir, "theme data")
    os.makedirs(theme_data)
    os.rename(installed, os.path.join(theme_data, "icons"))
    try:
        write_theme_index(os.path.join(theme_data, "icons", "hicolor"))
        elsewhere = os.path.join(work_dir, UNRELATED)
        for label, data_dir in (("theme-icon", theme_data), ("no-icon", None)):
            with session(work_dir, label, data_dir) as x:
                proc = x.start([program], cwd=elsewhere, name=label)
                window = x.wait_for_window(qs.MENU_TITLE, proc)
                if data_dir:
                    check_against_desktop_entry(window, prefix, theme_data)
                else:
                    # Drawn: the icon would have come by now.
                    wait_for("the menu drawn", lambda: window.screenshot().box_of(0, 0, 700, 120))
                    check(not window_icons(window), "the window has an icon although none is installed")
    finally:
        index = os.path.join(theme_data, "icons", "hicolor", "index.theme")
        if os.path.exists(index):
            os.remove(index)
        os.rename(os.path.join(theme_data, "icons"), installed)


def answers_without_display(program, version):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    for option, want in (("--version", f"quelvo {version}\n"), ("--help", "Usage: quelvo")):
        result = subprocess.run([program, option], env=env, capture_output=True, text=True,
                                stdin=subprocess.DEVNULL, timeout=DEFAULT_TIMEOUT)
        check(result.returncode == 0 and result.stdout.startswith(want),
              f"{option}: status {result.returncode}, said {result.stdout!r}{result.stderr!r}")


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
        check(f"quelvo: Não foi possível carregar a imagem {data_dir}/images/" in result.stderr,
              f"no start-up error about {data_dir}: {result.stderr!r}")
    finally:
        os.rename(hidden, data_dir)


def install_icon_theme(root):
    """Copies what hicolor-icon-theme installs on this machine into `root`:
    its index and its folders of every size, which hold no icon of ours."""
    for path in run(["dpkg-query", "-L", "hicolor-icon-theme"]).splitlines():
        target = os.path.join(root, path.lstrip("/"))
        if os.path.isdir(path):
            os.makedirs(target, exist_ok=True)
        elif os.path.isfile(path):
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copy(path, target)


def unpacked(package_dir, work_dir):
    """The package unpacked with dpkg-deb -x into a throwaway root, with
    what it depends on or lies beside on a desktop: wbrazilian's word list,
    as installed on this machine (the game plays only if it reads the list
    through its link), and the icon theme. Returns the root and the
    program."""
    deb = find_deb(package_dir)
    shutil.rmtree(work_dir, ignore_errors=True)
    root = os.path.join(work_dir, "root")
    os.makedirs(root)
    run(["dpkg-deb", "-x", deb, root])
    owner = run(["dpkg-query", "-S", SYSTEM_WORD_LIST]).split(":")[0]
    check(owner == "wbrazilian", f"{SYSTEM_WORD_LIST} belongs to {owner}, not wbrazilian")
    os.makedirs(os.path.join(root, os.path.dirname(SYSTEM_WORD_LIST.lstrip("/"))))
    os.symlink(SYSTEM_WORD_LIST, os.path.join(root, SYSTEM_WORD_LIST.lstrip("/")))
    install_icon_theme(root)
    return root, os.path.join(root, "usr", "games", "quelvo")


def deb_runs(package_dir, source_dir, work_dir, version):
    _, program = unpacked(package_dir, work_dir)
    check(os.access(program, os.X_OK), "usr/games/quelvo is missing or not executable")
    described = run(["file", "-b", program])
    check("ELF" in described and "pie executable" in described and "not stripped" not in described,
          f"usr/games/quelvo is not a stripped position-independent executable: {described.strip()}")
    # Debian's hardening flags reached the link: full RELRO.
    check("GNU_RELRO" in run(["readelf", "-W", "-l", program]) and
          "BIND_NOW" in run(["readelf", "-W", "-d", program]),
          "usr/games/quelvo is not linked with -z relro -z now")
    answers_without_display(program, version)
    os.makedirs(os.path.join(work_dir, UNRELATED))
    fails_without_data(program, work_dir)


def autopkgtest(package_dir, source_dir, work_dir):
    """The package's autopkgtest, debian/tests/plays-a-guess, run as
    autopkgtest runs it (from the source tree, failing on any output on
    stderr) on the package unpacked: the program beside the icon theme,
    whose folders of other sizes lack the game's icon."""
    root, program = unpacked(package_dir, work_dir)
    scratch = os.path.join(work_dir, "tmp")
    os.makedirs(scratch)
    no_data = os.path.join(work_dir, "no data")
    os.makedirs(no_data)
    env = {**os.environ, "XDG_DATA_DIRS": os.path.join(root, "usr", "share"), "XDG_DATA_HOME": no_data,
           "AUTOPKGTEST_TMP": scratch}
    try:
        result = subprocess.run([os.path.join(source_dir, "debian", "tests", "plays-a-guess"), program],
                                cwd=source_dir, env=env, capture_output=True, text=True,
                                stdin=subprocess.DEVNULL, timeout=10 * DEFAULT_TIMEOUT)
    except subprocess.TimeoutExpired:
        raise Failure("debian/tests/plays-a-guess did not end")
    check(result.returncode == 0 and not result.stderr,
          f"debian/tests/plays-a-guess: status {result.returncode}\n{result.stdout}{result.stderr}")


def install_moved(package_dir, source_dir, work_dir):
    builds = glob.glob(os.path.join(package_dir, "quelvo-*", "obj-*"))
    check(len(builds) == 1, f"expected one CMake build in {package_dir}/quelvo-*/obj-*, found {builds}")
    shutil.rmtree(work_dir, ignore_errors=True)
    first = os.path.join(work_dir, "first prefix")
    moved = os.path.join(work_dir, "moved", "prefix")
    run(["cmake", "--install", builds[0], "--prefix", first])
    os.makedirs(os.path.dirname(moved))
    os.rename(first, moved)
    run(["appstreamcli", "validate-tree", "--no-net", moved])
    program = os.path.join(moved, "games", "quelvo")
    with session(work_dir, "moved-install") as x:
        proc, window = plays(x, program, work_dir, "moved-install")
        x.tool(["xdotool", "windowclose", window.id])
        ends_with_status_zero(proc, "its window was destroyed (xdotool windowclose)")
    icon_from_the_theme_or_none(program, work_dir)
    fails_without_data(program, work_dir)


if __name__ == "__main__":
    # Each mode's arguments: its folders, then for some the version.
    actions = {"deb-contents": (deb_contents, 2), "lintian": (lintian, 1), "same-debs": (same_debs, 2),
               "deb-runs": (deb_runs, 3), "autopkgtest": (autopkgtest, 3), "install-moved": (install_moved, 3)}
    action, folders = actions[sys.argv[1]]
    args = [os.path.abspath(a) for a in sys.argv[2:2 + folders]] + sys.argv[2 + folders:]
    main(lambda: action(*args))
