#!/usr/bin/env python3
"""Quelvo played in a real X server, from outside, as a person would.

  e2e.py PROGRAM TEXT_SAMPLER SOURCE_DIR WORK_DIR [--docs DIR]
         [--window-manager openbox|xfwm4] [--busy-cores]

PROGRAM is a development build of quelvo; it runs in a fixture resource
directory under WORK_DIR whose word list holds exactly one five-letter word,
"porta", so every match hides it. "pasto̱" (pasto with a combining macron
below: six code points) is never drawn, since only five-character words
are, yet it folds to "pasto" and so is a word the players may guess. The
images are the source tree's, and its icons lie in the hicolor theme of
the program's data home.

Input is real: xdotool sends keys and pointer motion through XTEST. Every
check reads the screen: window titles, sizes, size hints and the icon
through the X server, and screenshots compared with the program's own
images and with text drawn by TEXT_SAMPLER. The menu, a match in progress
and the end of a match are saved under WORK_DIR/screenshots, with the
whole screen at that end as screen.png; --docs copies the first three to
DIR too. The run ends with Ctrl+Q, which must end it with status 0, the
program having printed nothing.

Keys are held down as a player holds them, long enough for the X server to
repeat them 20 times (a second client counts them): Return on the finding
guess, which must not skip the end of the match, and a letter that starts
the next match, which must type nothing into it. --window-manager runs
that window manager on the X server first (xfwm4 with a session bus of
its own for its settings); each window then has the window manager's
frame with a title bar, all of it on the screen, and is offered neither a
maximise nor a resize. Under a window manager on a busy machine
(--busy-cores starts one busy loop per core for the run) most of those
repeats reach Qt as a release and a press at one time, unflagged.
When a check fails, the last screenshot taken is saved beside the program's
log, as WORK_DIR/x/last-screen.png.
"""

import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import BusyCores, Failure, KeyWatch, XSession, check, main, wait_for  # noqa: E402
from installed_check import APP_ID, installed_icons, same_icon, window_icon_list, window_icons  # noqa: E402
import quelvo_screens as qs  # noqa: E402

HIDDEN = "porta"
WORD_LIST = ["sol", "porta", "pasto\u0331", "mar", "cavalo", "lua"]
# pasto against porta: p right, a elsewhere, s absent, t right, o elsewhere;
# 30 points.
PASTO_COLOURS = ["right", "semi-correct", "wrong", "right", "semi-correct"]
NAMES = ("Ana", "Bruno")
NOTICE_TIME = 1.5  # seconds a notice stays up
# A timer cannot fire before its time; what we see can only be later. The
# margin allows for the coarseness of the two clocks, not for speed.
EARLIEST_HIDE = NOTICE_TIME - 0.1
# Keys pressed this soon after the end of a match are ignored.
END_GUARD = 0.5
NAME_COLOURS = ("#FAFAFF", "#D3AD69")  # a name in waiting, the current player's
HELD_REPEATS = 20  # how often the X server repeats a key held down


def make_fixture(source_dir, work_dir):
    return qs.resource_fixture(source_dir, work_dir, WORD_LIST)


def icon_data_home(source_dir, work_dir):
    """A data folder whose hicolor theme holds the tree's icons, as a
    user's data home holds a game installed for that user alone."""
    data = os.path.join(work_dir, "data")
    shutil.rmtree(data, ignore_errors=True)
    os.makedirs(os.path.join(data, "icons"))
    os.symlink(os.path.join(source_dir, "packaging", "icons", "hicolor"), os.path.join(data, "icons", "hicolor"))
    return data


class Play:
    """One run of the program and the screen as the checks see it."""

    def __init__(self, x, proc, art, text, work_dir, data_home):
        self.x, self.proc, self.art, self.text = x, proc, art, text
        self.data_home = data_home
        self.saved = os.path.join(work_dir, "screenshots")
        os.makedirs(self.saved, exist_ok=True)
        self.window = None
        self.last = None  # the latest screenshot, kept for a failure
        self.keys = None  # a KeyWatch on the window, once the game is open

    def screen(self):
        check(self.proc.poll() is None, f"the program ended (status {self.proc.returncode})")
        self.last = self.window.screenshot()
        return self.last

    def until(self, what, condition):
        """Screenshots until condition(screen) holds; returns that screen."""
        def probe():
            screen = self.screen()
            return screen if condition(screen) else None
        return wait_for(what, probe)

    def save(self, name, screen_condition, what):
        screen = self.until(what, screen_condition)
        screen.save(os.path.join(self.saved, f"{name}.png"))
        return screen

    def watch_keys(self):
        """Starts counting the window's key events; a Shift, which changes
        nothing while a match runs, shows that the count has begun."""
        self.keys = KeyWatch(self.x, self.window.id, "xev")

        def seen():
            # Until xev has selected the window's keys, Shifts go unseen.
            self.x.key("shift")
            return self.keys.presses("Shift_L") > 0
        wait_for("xev to see the window's keys", seen)

    def hold(self, key, keysym):
        """Holds the key down until the X server has repeated it
        HELD_REPEATS times; returns the time at which it went down."""
        before = self.keys.presses(keysym)
        self.x.key_down(key)
        down_at = time.monotonic()
        wait_for(f"{HELD_REPEATS} repeats of {key} held down",
                 lambda: self.keys.presses(keysym) > before + HELD_REPEATS)
        self.x.key_up(key)
        return down_at

    def notice_comes_and_goes(self, notice, at, keys):
        """Presses keys; the notice must appear at `at` and vanish again no
        sooner than its timer allows."""
        sent = time.monotonic()
        self.x.key(*keys)
        self.until(f"{notice} at {at}", lambda s: qs.notice_shown(s, self.art, notice, at))
        self.until(f"{notice} to vanish", lambda s: not qs.notice_shown(s, self.art, notice, at))
        hidden_after = time.monotonic() - sent
        check(hidden_after >= EARLIEST_HIDE,
              f"{notice} vanished {hidden_after:.2f} s after the key, before its {NOTICE_TIME} s")


def window_is(window, title, size):
    check(window.title() == title, f"window title {window.title()!r}, not {title!r}")
    wait_for(f"{title!r} at {size}", lambda: window.size() == size)
    minimum, maximum = window.size_hints()
    check(minimum == size and maximum == size,
          f"{title!r} is resizable: size hints minimum {minimum}, maximum {maximum}")
    # A window manager draws a maximise button for what the hints offer.
    functions = window.motif_functions()
    check(functions is not None and "maximize" not in functions and "close" in functions,
          f"{title!r} offers the window manager the functions {functions or 'all'}, not its fixed size's")
    if window.session.window_manager:
        framed(window, title)


def framed(window, title):
    """What the window manager makes of the window: a frame with a title
    bar, all of it on the screen, and neither a maximise nor a resize on
    offer: what the player can click."""
    x = window.session
    extents = wait_for(f"{x.window_manager}'s frame around {title!r}", window.frame_extents)
    left, right, top, bottom = extents
    check(top > max(left, right, bottom), f"{x.window_manager} framed {title!r} with {extents}"
          " (left, right, top, bottom): no title bar")
    gx, gy, gw, gh = window.geometry()
    frame = (gx - left, gy - top, gx + gw + right, gy + gh + bottom)
    check(frame[0] >= 0 and frame[1] >= 0 and frame[2] <= x.width and frame[3] <= x.height,
          f"{title!r} with its frame {frame} (left, top, right, bottom) leaves the {x.width}x{x.height} screen")
    # The title bar drawn: more than one colour in it (its title, its buttons).
    wait_for(f"{x.window_manager}'s title bar over {title!r} drawn", lambda: (
        bar := x.root_screenshot().crop(frame[0], frame[1], frame[2], gy))
        and bar.box_of(0, 0, bar.width, bar.height, background=bar.pixel(bar.width // 2, 1)))
    actions = wait_for(f"the actions {x.window_manager} offers on {title!r}", window.allowed_actions)
    offered = actions & {"MAXIMIZE_HORZ", "MAXIMIZE_VERT", "RESIZE"}
    check(not offered and "CLOSE" in actions,
          f"{x.window_manager} offers {sorted(offered)} on {title!r}, which has a fixed size")


def has_icon(window, data_home):
    """Task bars and window lists show the window's _NET_WM_ICON: every
    size of the icon in the theme, once each, the largest pixel for pixel."""
    wanted = installed_icons(data_home, APP_ID)
    check(wanted, f"no icon {APP_ID} in {data_home}")
    sizes = [size for size, _ in wait_for("the window's icon (_NET_WM_ICON)", lambda: window_icon_list(window))]
    check(sorted(sizes) == sorted(wanted),
          f"_NET_WM_ICON holds the sizes {sizes}, not each of {sorted(wanted)} once")
    largest = max(wanted)
    check(same_icon(window_icons(window)[largest], wanted[largest]),
          f"_NET_WM_ICON at {largest} is not {wanted[largest]}")


def highlighted(screen, board, colour):
    """Which score blocks (0 left, 1 right) hold text in `colour`: the band
    between the title and the board, above the notices' reach."""
    top, bottom = 130, min(board.y0, qs.NOTICE_AT[1] - 25)
    blocks = ((120, 350), (350, 580))
    return [i for i, (left, right) in enumerate(blocks)
            if screen.count_colour(colour, left, top, right, bottom, tolerance=2) > 20]


def menu(play):
    x, art = play.x, play.art
    window = x.wait_for_window(qs.MENU_TITLE, play.proc)
    play.window = window
    window_is(window, qs.MENU_TITLE, qs.MENU_SIZE)
    has_icon(window, play.data_home)
    left, top, _, _ = window.geometry()
    # Bare Xvfb routes keys to the window under the pointer; the focus
    # call does what a window manager does for a new window.
    x.move_pointer(left + 350, top + 250)
    window.focus()
    screen = play.save("menu", lambda s: s.find_centred(art["title.png"], 350, 45 + art["title.png"].height // 2),
                       "the menu with its title")
    check(not qs.notice_shown(screen, art, "empty-names-warning.png", qs.NAMES_NOTICE_AT),
          "the names notice is up before anything was pressed")

    # Return with both names empty: the notice, and still the menu.
    play.notice_comes_and_goes("empty-names-warning.png", qs.NAMES_NOTICE_AT, ["Return"])
    check(x.visible_windows(qs.MENU_TITLE) and window.size() == qs.MENU_SIZE,
          "Return with empty names left the menu")
    # One name is not enough either.
    x.key("Tab")
    x.type(NAMES[0])
    play.notice_comes_and_goes("empty-names-warning.png", qs.NAMES_NOTICE_AT, ["Return"])

    x.key("Tab")
    x.type(NAMES[1])
    x.key("Return")
    game = x.wait_for_window(qs.GAME_TITLE, play.proc)
    check(game.id == window.id, "the game opened in a new window instead of the menu's")
    window_is(game, qs.GAME_TITLE, qs.GAME_SIZE)
    # Without a window manager the window stays where it was; a window
    # manager may move it. Either way all of it lies on the screen.
    gx, gy, gw, gh = game.geometry()
    if not x.window_manager:
        check((gx, gy) == (left, top), f"the window moved from {(left, top)} to {(gx, gy)} when the game opened")
    check(gx >= 0 and gy >= 0 and gx + gw <= x.width and gy + gh <= x.height,
          f"the game's window ({gw}x{gh} at {gx}, {gy}) leaves the {x.width}x{x.height} screen")


def names_whole(play):
    """A probe of a screenshot: True when the score row shows each name in
    full, in either of its colours, on its own side of the row. Until the
    game screen is laid out, names may be cut and the board out of place."""
    top = 45 + play.art["title.png"].height + 20
    inks = [[play.text(name.upper(), 20, colour).ink for colour in NAME_COLOURS] for name in NAMES]

    def on_side(screen, ink, side):
        xs = range(125, 350) if side == 0 else range(350 - ink.width, 575 - ink.width)
        return qs.find_template(screen, ink, xs, range(top, top + 40)) is not None
    return lambda screen: all(any(on_side(screen, ink, side) for ink in inks[side]) for side in (0, 1))


def match(play):
    x, art = play.x, play.art
    settled = names_whole(play)
    board = qs.Board.locate(play.until("the game screen laid out: both names whole, the empty board",
                                       lambda s: qs.Board.seen(s, art) and settled(s)), art)
    first = play.until("one player highlighted",
                       lambda s: len(highlighted(s, board, qs.SEMI_CORRECT)) == 1)
    starter = highlighted(first, board, qs.SEMI_CORRECT)[0]

    x.type("abc")
    play.until("a, b, c typed into row 0", lambda s: all(
        board.shows(s, 0, c, t) for c, t in enumerate(
            [art.empty_tile(k) for k in ("a", "b", "c", "selected-tile", "selected-row")])))

    play.notice_comes_and_goes("five-letters-warning.png", qs.NOTICE_AT, ["Return"])
    x.type("zz")
    play.notice_comes_and_goes("invalid-word-warning.png", qs.NOTICE_AT, ["Return"])
    screen = play.screen()
    check(all(board.shows(screen, 0, c, art.empty_tile(k)) for c, k in enumerate("abczz")),
          "the row did not keep its letters after a word off the list")

    x.key(*["BackSpace"] * 5)
    play.until("row 0 erased", lambda s: board.shows(s, 0, 0, art.empty_tile("selected-tile")))
    x.type("pasto")
    x.key("Return")
    screen = play.until("row 0 scored", lambda s: board.shows(s, 1, 0, art.empty_tile("selected-tile")))
    colours = board.row_colours(screen, 0)
    check(colours == PASTO_COLOURS, f"row 0 for pasto against porta is {colours}, not {PASTO_COLOURS}")
    check(highlighted(screen, board, qs.SEMI_CORRECT) == [1 - starter],
          "the turn did not pass to the other player")
    left = 125 if starter == 0 else 350
    check(screen.find(play.text("030", 15).ink, range(left, left + 230), range(130, board.y0)),
          "the guesser's score does not read 030 (10 + 5 + 0 + 10 + 5)")

    x.type("por")
    play.save("match", lambda s: board.shows(s, 1, 2, art.empty_tile("r")), "p, o, r typed into row 1")
    x.type("ta")
    # The finding guess, its Return held down.
    return board, starter, play.hold("Return", "Return")


def match_end(play, board, starter, ended):
    x, art, text = play.x, play.art, play.text
    revealed = text(f'A palavra correta era "{HIDDEN.upper()}"', 16)
    again = text("Pressione qualquer tecla para jogar novamente.", 12)
    screen = play.save("match-end", lambda s: qs.text_shown(s, revealed, qs.END_WORD_AT),
                       "the end text revealing the word")
    # The whole screen too: where the window lies on it.
    x.root_screenshot().save(os.path.join(play.saved, "screen.png"))
    check(board.row_colours(screen, 1) == ["right"] * 5, "row 1 (the hidden word) is not all right")
    check(qs.notice_shown(screen, art, "correct-word-warning.png"), "no correct-word notice")
    check(qs.text_shown(screen, again, qs.END_MESSAGE_AT), "no 'press any key' line")
    check(all(board.shows(screen, 2, c, art.empty_tile()) for c in range(qs.COLUMNS)),
          "a row is still in play after the word was found")
    winner = 1 - starter
    check(highlighted(screen, board, qs.RIGHT) == [winner], "the finder's name and score are not green")
    check(highlighted(screen, board, qs.SEMI_CORRECT) == [], "a player is still highlighted as current")
    dashes = text("---", 15)
    check(screen.find(dashes.ink, range(125, 580), range(130, board.y0)) is not None,
          "the scores do not show ---")

    # Any key starts a new match, and is not typed into it, once the end has
    # been up long enough. The X server's clock is the monotonic one.
    wait_for("the end of the match to have been up long enough",
             lambda: time.monotonic() - ended > END_GUARD)
    x.key("x")
    screen = play.until("a new, empty board", lambda s: board.shows(s, 0, 0, art.empty_tile("selected-tile"))
                        and board.shows(s, 1, 0, art.empty_tile()))
    check(all(board.shows(screen, 0, c, art.empty_tile("selected-row")) for c in range(1, qs.COLUMNS)),
          "row 0 of the new match is not empty")
    check(qs.band_is_empty(screen, qs.END_WORD_AT) and qs.band_is_empty(screen, qs.END_MESSAGE_AT),
          "the end texts stayed on the new match")
    check(not qs.notice_shown(screen, art, "correct-word-warning.png"), "the notice stayed on the new match")
    check(not qs.notice_shown(screen, art, "five-letters-warning.png"),
          "the held Return of the finding guess reached the new match")


def letter_held_across_the_end(play, board):
    """The next match ends too; a letter held down starts the one after,
    and types nothing into it: a fresh letter goes into its first tile."""
    x, art, text = play.x, play.art, play.text
    x.type(HIDDEN)
    x.key("Return")
    ended = time.monotonic()
    revealed = text(f'A palavra correta era "{HIDDEN.upper()}"', 16)
    play.until("the second match's end", lambda s: qs.text_shown(s, revealed, qs.END_WORD_AT))
    wait_for("the end of the match to have been up long enough",
             lambda: time.monotonic() - ended > END_GUARD)
    play.hold("x", "x")
    x.type("p")
    screen = play.until("a letter in row 0 of the next match",
                        lambda s: not board.shows(s, 0, 0, art.empty_tile("selected-tile"))
                        and qs.band_is_empty(s, qs.END_WORD_AT))
    row = [board.shows(screen, 0, 0, art.empty_tile(k)) for k in ("p", "x")]
    check(row == [True, False], "the letter held across the end of the match was typed into the next one")
    check(board.shows(screen, 0, 1, art.empty_tile("selected-tile")),
          "row 0 of the next match holds more than the one fresh letter")


def quit_key(play):
    """Ctrl+Q ends the run with status 0, the program having printed
    nothing."""
    play.x.key("ctrl+q")
    status = wait_for("the program to end after Ctrl+Q",
                      lambda: play.proc.poll() is not None and [play.proc.returncode])[0]
    check(status == 0, f"Ctrl+Q ended the run with status {status}")
    with open(os.path.join(play.x.log_dir, "quelvo.log"), errors="replace") as log:
        said = log.read()
    check(said == "", f"the program printed {said!r}")


def run(program, sampler, source_dir, work_dir, docs=None, window_manager=None, busy=False):
    fixture = make_fixture(source_dir, work_dir)
    art = qs.Artwork(fixture)
    data_home = icon_data_home(source_dir, work_dir)
    with XSession(os.path.join(work_dir, "x"), window_manager=window_manager) as x:
        if busy:
            with BusyCores():
                play_through(x, program, sampler, fixture, art, work_dir, data_home)
        else:
            play_through(x, program, sampler, fixture, art, work_dir, data_home)
    if docs:
        os.makedirs(docs, exist_ok=True)
        for name in ("menu", "match", "match-end"):
            shutil.copy(os.path.join(work_dir, "screenshots", f"{name}.png"), docs)


def play_through(x, program, sampler, fixture, art, work_dir, data_home):
    # With no session bus (see XSession), Qt 6.8 asks the desktop portal
    # for its settings over a bus that never answers and keeps the pending
    # call to the end: a leak report at Ctrl+Q under the sanitizers that a
    # player, who has a bus, never meets.
    proc = x.start([program], cwd=fixture, name="quelvo",
                   env={"XDG_DATA_HOME": data_home, "QT_NO_XDG_DESKTOP_PORTAL": "1"})
    samples = os.path.join(work_dir, "text-samples")
    os.makedirs(samples, exist_ok=True)
    play = Play(x, proc, art, qs.TextSampler(x, sampler, samples), work_dir, data_home)
    try:
        menu(play)
        play.watch_keys()
        board, starter, ended = match(play)
        match_end(play, board, starter, ended)
        letter_held_across_the_end(play, board)
        quit_key(play)
    except Failure as failure:
        if play.last is None:
            raise
        path = os.path.join(x.log_dir, "last-screen.png")
        play.last.save(path)
        raise Failure(f"{failure}; the last screenshot is {path}") from failure


if __name__ == "__main__":
    args = sys.argv[1:]
    docs = window_manager = None
    if "--docs" in args:
        i = args.index("--docs")
        docs = os.path.abspath(args[i + 1])
        del args[i:i + 2]
    if "--window-manager" in args:
        i = args.index("--window-manager")
        window_manager = args[i + 1]
        del args[i:i + 2]
    busy = "--busy-cores" in args
    if busy:
        args.remove("--busy-cores")
    program, sampler, source_dir, work_dir = (os.path.abspath(a) for a in args)
    main(lambda: run(program, sampler, source_dir, work_dir, docs, window_manager, busy))
