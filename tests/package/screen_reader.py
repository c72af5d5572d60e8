#!/usr/bin/env python3
"""Quelvo played by ear: a scripted match heard through the real AT-SPI bus.

  screen_reader.py PROGRAM SOURCE_DIR WORK_DIR

Runs itself in a private session (private_session.py: namespaces of its
own, a private /tmp, a session bus), on which Debian's at-spi2-core starts
the accessibility bus and its registry when first asked. A session whose
stack did not come up is started anew, at most three in all; a failure of
the program or of a check is never retried.

PROGRAM (a development build of quelvo) runs in a private X server with
Qt's AT-SPI bridge switched on, in a fixture resource directory whose word
list holds one five-letter word, "porta", so every match hides it. "órgão" is written
there decomposed (seven code points), so it is never drawn, yet it folds to
"orgao" and is a word the players may guess.

The listener is what a screen reader is: a pyatspi client. It records every
sentence that the program announces (Qt 6.8 and later) or every
notification that starts showing in it (Qt 6.4), which is what Orca reads
aloud: its sentence is the label inside it (a notification has no name of
its own, so that the sentence also reaches braille). It also reads the menu's controls and the board's table cells as a
reader sees them. Keys go in through XTEST, as a person's would. Every
check waits for a condition, with a generous timeout, never for a time.
"""

import os
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import DEFAULT_TIMEOUT, Failure, XSession, check, main, wait_for  # noqa: E402
import private_session  # noqa: E402
from private_session import StackFailure  # noqa: E402
import quelvo_screens as qs  # noqa: E402

import gi  # noqa: E402
gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402


# The line that a run prints once its listener stands on the bus. libatspi
# ends a process that cannot register on the bus; a run that ends before
# the line never started the program.
LISTENER_READY = "the listener is on the accessibility bus"


# Imported once the accessibility bus answers (see run).
pyatspi = None
Atspi = None

HIDDEN = "porta"
GUESS = "orgao"
WORD_LIST = ["sol", "porta", "o\u0301rga\u0303o", "mar", "cavalo"]
NAMES = ("Ana", "Bruno")

NAMES_NOTICE = "Digite o nome dos dois jogadores."
FIVE_LETTERS = "A palavra precisa de 5 letras."
INVALID_WORD = "Palavra fora da lista."
# órgão against porta: ó, r and ã are elsewhere, g is absent, and the
# second o finds no o left; 15 points. The turn that follows is told with it.
GUESS_RESULT = "15 pontos para {}. Ó agudo, R, outro, G, fora, Ã, outro, O, fora. Vez de {}."
FOUND_END = ("{0} encontrou a palavra, PORTA. Vitória de {0}. "
             "Pressione qualquer tecla para jogar novamente.")
NEW_MATCH = "Nova partida, vez de {}."
FIRST_TURN = "Vez de {}."
GAME_SCREEN = "Partida"
GUESS_CELLS = ["Ó agudo, letra em outro lugar", "R, letra em outro lugar", "G, letra ausente",
               "Ã, letra em outro lugar", "O, letra ausente"]
FOUND_CELLS = [f"{letter}, lugar certo" for letter in "PORTA"]
EMPTY_CELL = "casa vazia"
# How long a key that may be ignored is given before it is pressed again.
POLL_KEY_INTERVAL = 0.2


class Listener:
    """A screen reader's view of the program. pyatspi's loop runs in the
    main thread; the script runs in another and asks the loop for every
    look at the accessible tree (`on_loop`), since libatspi is not made
    for two threads."""

    def __init__(self, program_name):
        self.program_name = program_name
        self.heard = []
        self.changed = threading.Condition()
        # libatspi gives up on a call after 0.8 s by default, less than a
        # busy machine may take to answer.
        Atspi.set_timeout(int(DEFAULT_TIMEOUT * 1000), -1)
        pyatspi.Registry.registerEventListener(self._on_showing, "object:state-changed:showing")
        # Qt 6.8 and later announce each sentence outright instead.
        pyatspi.Registry.registerEventListener(self._on_announcement, "object:announcement")

    def _on_showing(self, event):
        try:
            if not event.detail1 or event.source.getRole() != pyatspi.ROLE_NOTIFICATION:
                return
            if event.host_application.name != self.program_name:
                return
            # Nothing but the label with the sentence.
            if event.source.name or event.source.childCount != 1:
                name = f"<a notification named {event.source.name!r} with {event.source.childCount} children>"
            else:
                name = event.source.getChildAtIndex(0).name
        except Exception as error:  # a notification gone before it was read
            name = f"<unreadable: {error}>"
        with self.changed:
            self.heard.append(name)
            self.changed.notify_all()

    def _on_announcement(self, event):
        try:
            if event.host_application.name != self.program_name:
                return
            name = str(event.any_data)
        except Exception as error:
            name = f"<unreadable: {error}>"
        with self.changed:
            self.heard.append(name)
            self.changed.notify_all()

    def on_loop(self, action):
        """Runs action() in the loop's thread and returns its result."""
        done = threading.Event()
        result = {}

        def call():
            try:
                result["value"] = action()
            except Exception as error:
                result["error"] = error
            done.set()
            return False
        GLib.idle_add(call)
        check(done.wait(DEFAULT_TIMEOUT), "the accessibility loop did not answer")
        if "error" in result:
            raise result["error"]
        return result["value"]

    def wait_heard(self, count, what):
        """Waits until `count` announcements have come; returns them all."""
        deadline = time.monotonic() + DEFAULT_TIMEOUT
        with self.changed:
            while len(self.heard) < count:
                remaining = deadline - time.monotonic()
                if remaining <= 0:
                    raise Failure(f"timed out waiting for {what}; heard so far: {self.heard}")
                self.changed.wait(remaining)
            return list(self.heard)

    def heard_more_than(self, count, timeout):
        """True once more than `count` announcements have come, within
        `timeout` seconds."""
        with self.changed:
            return self.changed.wait_for(lambda: len(self.heard) > count, timeout)

    def application_names(self):
        desktop = pyatspi.Registry.getDesktop(0)
        return [app.name if app is not None else None
                for app in (desktop.getChildAtIndex(i) for i in range(desktop.childCount))]

    def application(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == self.program_name:
                return app
        return None

    def find(self, role, name=None):
        """The first object of the program with the role (and name), or None."""
        app = self.application()
        if app is None:
            return None
        return pyatspi.findDescendant(
            app, lambda o: o is not None and o.getRole() == role and (name is None or o.name == name))


def wait_until(listener, what, probe):
    """Polls probe() in the loop's thread until it returns something true."""
    try:
        return wait_for(what, lambda: listener.on_loop(probe))
    except Failure as failure:
        apps = listener.on_loop(listener.application_names)
        raise Failure(f"{failure}; the programs on the bus: {apps}") from None


class Script:
    """The scripted match; every key goes through XTEST."""

    def __init__(self, x, proc, listener):
        self.x, self.proc, self.listener = x, proc, listener
        self.expected = []

    def expect(self, *sentences):
        """The announcements that the keys just sent must bring, in order."""
        check(self.proc.poll() is None, f"the program ended (status {self.proc.returncode})")
        self.expected.extend(sentences)
        heard = self.listener.wait_heard(len(self.expected), f"{list(sentences)}")
        check(heard[:len(self.expected)] == self.expected,
              f"heard {heard[len(self.expected) - len(sentences):]}, expected {list(sentences)}")

    def heard_next(self, what):
        """The next announcement, whatever it says."""
        return self.listener.wait_heard(len(self.expected) + 1, what)[len(self.expected)]

    def keys(self, *keys):
        self.x.key(*keys)

    def type(self, word):
        self.x.type(word)


# What Qt's bridge logs when its connection to the accessibility bus failed
# as the program started.
BRIDGE_NOT_CONNECTED = "Error in contacting registry"


def start_on_the_bus(x, argv, cwd, listener):
    """Starts the program and waits until it has joined the accessibility bus."""
    proc = x.start(argv, cwd=cwd, name="quelvo")
    log = os.path.join(x.log_dir, "quelvo.log")

    def joined():
        check(proc.poll() is None, f"the program ended (status {proc.returncode})")
        if listener.on_loop(listener.application) is not None:
            return True
        with open(log, encoding="utf-8", errors="replace") as f:
            if BRIDGE_NOT_CONNECTED in f.read():
                raise StackFailure("the program's bridge could not reach the accessibility bus")
        return False
    wait_for("the program on the accessibility bus", joined)
    return proc


def menu(script):
    x, listener = script.x, script.listener
    window = x.wait_for_window(qs.MENU_TITLE, script.proc)
    left, top, _, _ = window.geometry()
    x.move_pointer(left + 350, top + 250)
    window.focus()

    # The menu as a reader sees it.
    wait_until(listener, "the menu in the accessible tree",
               lambda: listener.find(pyatspi.ROLE_PUSH_BUTTON, "Jogar"))
    # Each field is named by its caption, through the caption's link to it,
    # and has no name of its own that a reader would say a second time.
    def labelled_by(field):
        return [relation.getTarget(i).name for relation in field.getRelationSet()
                if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
                for i in range(relation.getNTargets())]
    fields = listener.on_loop(lambda: sorted(
        (labelled_by(o), o.name) for o in pyatspi.findAllDescendants(
            listener.application(), lambda o: o is not None and o.getRole() == pyatspi.ROLE_TEXT)))
    check(fields == [(["Jogador 1"], ""), (["Jogador 2"], "")],
          f"the name fields, as (captions, own name): {fields}")

    def play_button():
        button = listener.find(pyatspi.ROLE_PUSH_BUTTON, "Jogar")
        action = button.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        focusable = button.getState().contains(pyatspi.STATE_FOCUSABLE)
        return names, focusable
    actions, focusable = listener.on_loop(play_button)
    check(actions == ["Press"], f"Play offers the actions {actions}, not Press")
    check(not focusable, "Play takes the keyboard focus, which the label never does")

    x.key("Return")
    script.expect(NAMES_NOTICE)
    x.key("Tab")
    x.type(NAMES[0])
    x.key("Tab")
    x.type(NAMES[1])

    # Pressed by the reader, not by a key or the mouse.
    listener.on_loop(lambda: listener.find(pyatspi.ROLE_PUSH_BUTTON, "Jogar").queryAction().doAction(0))
    x.wait_for_window(qs.GAME_TITLE, script.proc)
    # The first match's turn is the game screen's description, which a
    # reader says as the screen appears; no notification says it again.
    # Qt 6.8 builds say it in a line of text, the screen's last child, for
    # Orca 48.
    def described_turn():
        screen = listener.find(pyatspi.ROLE_PANEL, GAME_SCREEN)
        if screen is None:
            return None
        state = screen.description or (screen.getChildAtIndex(screen.childCount - 1).name
                                       if screen.childCount else "")
        return next((i + 1 for i, n in enumerate(NAMES) if state.startswith(FIRST_TURN.format(n))), None)
    return wait_until(listener, "the game screen's description to tell whose turn it is", described_turn) - 1


def match(script, starter):
    x = script.x
    other = NAMES[1 - starter]

    # Typing and erasing say nothing of their own (the reader echoes the
    # keys); the notices that follow show that nothing came in between.
    x.type("a")
    x.key("BackSpace", "BackSpace", "Return")
    script.expect(FIVE_LETTERS)
    x.type("abczz")
    x.key("Return")
    script.expect(INVALID_WORD)
    x.key(*["BackSpace"] * 5)

    # A guess's result and the turn that follows, in one sentence.
    x.type(GUESS)
    x.key("Return")
    script.expect(GUESS_RESULT.format(NAMES[starter], other))

    x.type(HIDDEN)
    x.key("Return")
    script.expect(FOUND_END.format(other))


def board(script):
    listener = script.listener

    def cells():
        table_object = listener.find(pyatspi.ROLE_TABLE, "Tabuleiro")
        table = table_object.queryTable()
        shape = (table.nRows, table.nColumns)
        rows = [[table.getAccessibleAt(r, c).name for c in range(table.nColumns)]
                for r in range(table.nRows)]
        roles = {table.getAccessibleAt(r, c).getRole()
                 for r in range(table.nRows) for c in range(table.nColumns)}
        return shape, rows, roles
    shape, rows, roles = listener.on_loop(cells)
    check(shape == (6, 5), f"the board is a table of {shape[0]} rows and {shape[1]} columns")
    check(roles == {pyatspi.ROLE_TABLE_CELL}, f"the board's cells have the roles {roles}")
    check(rows[0] == GUESS_CELLS, f"row 1 reads {rows[0]}")
    check(rows[1] == FOUND_CELLS, f"row 2 reads {rows[1]}")
    for r in range(2, 6):
        check(rows[r] == [EMPTY_CELL] * 5, f"row {r + 1} reads {rows[r]}")


def next_match(script):
    # A key pressed in the first moments after the end is taken for one
    # still meant for the match, and ignored. Shift, which types nothing in
    # a match, is pressed again until one of them starts the next.
    deadline = time.monotonic() + DEFAULT_TIMEOUT
    while not script.listener.heard_more_than(len(script.expected), POLL_KEY_INTERVAL):
        check(time.monotonic() < deadline, "no key started the next match")
        script.x.key("shift")
    restart = script.heard_next("whose turn the next match starts with")
    check(restart in (NEW_MATCH.format(n) for n in NAMES),
          f"the next match did not start with whose turn it is: {restart!r}")
    script.expect(restart)


def run(program, source_dir, work_dir):
    private_session.wait_for_accessibility_bus()
    global pyatspi, Atspi
    import pyatspi
    from gi.repository import Atspi
    fixture = qs.resource_fixture(source_dir, work_dir, WORD_LIST)
    listener = Listener(os.path.basename(program))
    print(LISTENER_READY, flush=True)
    outcome = {}

    def body():
        try:
            with XSession(os.path.join(work_dir, "x")) as x:
                x.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
                # The bridge says in its log when it could not join the bus.
                x.env["QT_LOGGING_RULES"] = "qt.accessibility.atspi.debug=true"
                proc = start_on_the_bus(x, [program], fixture, listener)
                script = Script(x, proc, listener)
                starter = menu(script)
                match(script, starter)
                board(script)
                next_match(script)
                # A clean end, so that a sanitizer build checks for leaks too.
                x.key("ctrl+q")
                wait_for("the program to end on Ctrl+Q", lambda: proc.poll() is not None)
                check(proc.returncode == 0, f"the program ended with status {proc.returncode}")
        except BaseException as error:
            outcome["error"] = error
        finally:
            GLib.idle_add(lambda: pyatspi.Registry.stop() and False)

    worker = threading.Thread(target=body, daemon=True)
    worker.start()
    pyatspi.Registry.start()
    worker.join()
    if "error" in outcome:
        raise outcome["error"]
    print("heard, in order:")
    for sentence in listener.heard:
        print(f"  {sentence}")


if __name__ == "__main__":
    session = private_session.inside(sys.argv[1:])
    if session:
        main(lambda: private_session.report_stack_failure(lambda: run(*session)))
    else:
        main(lambda: private_session.run_sessions(__file__, sys.argv[1:4], ready_line=LISTENER_READY))
