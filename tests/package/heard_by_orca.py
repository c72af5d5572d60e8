#!/usr/bin/env python3
"""Quelvo played with Orca itself: what the screen reader speaks and brailles.

  heard_by_orca.py PROGRAM SOURCE_DIR WORK_DIR

Runs itself in a private session (private_session.py): namespaces of its
own, so that its Orca neither sees nor is seen by any other, a private /tmp
that holds every socket, a session bus on which at-spi2-core starts the
accessibility bus when first asked. In a private X server it starts
speech-dispatcher, whose generic module writes each utterance to a file
instead of a sound device, then Orca (default settings, Portuguese, its
debug output to a file), and then PROGRAM, a development build, in a
fixture whose list hides "porta". The keys go in through XTEST as a
player's would, Orca's Where Am I (the keypad's Enter) on both screens
included, and held down on the game screen until Orca has answered its
repeats, which must not reach the game as Return. At the end of the match
Orca's flat review reads the notice and both end texts again. The test
checks what a listener needs of each sentence (its words, in order, none
missing and none doubled) rather than one Orca version's punctuation or
key echoes, that Tab into a name field says its caption once, and that
every sentence of the game reaches the braille line, which Orca's debug
output shows. Portuguese needs the pt_BR locale, made here with localedef
into the work directory.

A session whose stack does not come up (the bus, speech-dispatcher, Orca)
is reported and a new one started, at most three in all; a failed check is
never retried.
"""

import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import DEFAULT_TIMEOUT, Failure, XSession, check, main, wait_for  # noqa: E402
import private_session  # noqa: E402
from private_session import StackFailure  # noqa: E402
import quelvo_screens as qs  # noqa: E402

WORD_LIST = ["sol", "porta", "o\u0301rga\u0303o", "mar", "cavalo"]
NAMES = ("Ana", "Bruno")
# Orca's first words, in Portuguese.
ORCA_READY = "Leitor de tela ativado."
MENU_WHERE_AM_I = "Digite o nome dos dois jogadores e pressione Enter para jogar."
NEW_MATCH = "Nova partida, vez de {}."
GUESS_RESULT = "15 pontos para {}. Ó agudo, R, outro, G, fora, Ã, outro, O, fora. Vez de {}."
FOUND_END = "{0} encontrou a palavra, PORTA. Vitória de {0}. Pressione qualquer tecla para jogar novamente."
FIELD_ON_TAB = "Jogador {} texto."
# What Where Am I on the game screen starts with.
GAME_SCREEN = "Partida"
FIVE_LETTERS = "A palavra precisa de 5 letras."
# What flat review reads of the end of a match: the notice, then from the
# bottom line up the two end texts.
END_NOTICE = "Vitória!"
END_HINT = "Pressione qualquer tecla para jogar novamente."
END_WORD = "A palavra correta era PORTA."
# Flat review lines from the top of the window to the notice: the title,
# the names, the scores (Orca 48 also puts the screen's state line there).
LINES_ABOVE_THE_NOTICE = (3, 4)
# Where Am I answered this often while held: the X server has repeated it.
HELD_ANSWERS = 3
# What Orca says for punctuation that a sentence should never hold.
SPELLED_OUT = ("dois pontos", "ponto e vírgula", "aspas", "hífen")
# Orca's echo of the keypad's minus, which leaves flat review, and what it
# says then.
MINUS_ECHO = "hífen"
FLAT_REVIEW_LEFT = "Deixando revisão plana."
# Between two Where Am I asked after the end; Orca takes two presses
# within half a second for one double press.
WHERE_AM_I_AGAIN = 1.0
SEPARATOR = "\x1e"
# The program's guard against keys held or typed on past the end of a
# match, in seconds, with a margin for the X server's whole milliseconds.
END_KEY_GUARD = 0.5 + 0.05


SPEECHD_CONF = """\
AddModule "logger" "sd_generic" "logger.conf"
DefaultModule logger
LanguageDefaultModule "pt-BR" "logger"
AudioOutputMethod "libao"
CommunicationMethod "unix_socket"
SocketPath "default"
LogDir "{work}"
SymbolsPreproc "char"
SymbolsPreprocFile "gender-neutral.dic"
SymbolsPreprocFile "font-variants.dic"
SymbolsPreprocFile "symbols.dic"
SymbolsPreprocFile "emojis.dic"
SymbolsPreprocFile "orca.dic"
SymbolsPreprocFile "orca-chars.dic"
"""
# Each utterance, as the synthesizer would get it, ends in a record
# separator; no delimiter splits it.
LOGGER_CONF = """\
GenericExecuteSynth "printf '%s\\\\036\\\\n' \\'$DATA\\' >> {spoken}"
GenericMaxChunkLength 100000
GenericDelimiters "|"
GenericStripPunctChars " "
AddVoice "pt-BR" "MALE1" "pt"
GenericLanguage "pt-BR" "pt" "utf-8"
GenericLanguage "pt" "pt" "utf-8"
"""


def words(text):
    """What a listener takes from a text: its words, in order. Each Orca
    version has its own punctuation and capitals."""
    return re.findall(r"\w+", text.lower())


def occurrences(utterances, phrase):
    """How often the phrase's words come, in a row, in what was said."""
    heard, wanted = words(" ".join(utterances)), words(phrase)
    count, i = 0, 0
    while i + len(wanted) <= len(heard):
        if heard[i:i + len(wanted)] == wanted:
            count, i = count + 1, i + len(wanted)
        else:
            i += 1
    return count


def says(phrase):
    return lambda said: occurrences([said], phrase) > 0


def is_(phrase):
    return lambda said: words(said) == words(phrase)


def echo_of(letter):
    """Orca 43 echoes a typed letter as text; Orca 48 sends it to
    speech-dispatcher as a key, which the logging module writes out as
    bytes that are no text: such an utterance stands for it."""
    return lambda said: is_(letter)(said) or any(c == "\ufffd" or ord(c) < 0x20 for c in said)


def said_once(heard, since, upto, phrases, what):
    """Each phrase said exactly once in the utterances since..upto."""
    said = heard.spoken()[since:upto + 1]
    for phrase in phrases:
        count = occurrences(said, phrase)
        check(count == 1, f"{what}: {phrase!r} said {count} times in {said}")


class Heard:
    """What speech-dispatcher spoke and what Orca put on the braille line."""

    def __init__(self, spoken, debug):
        self.spoken_path, self.debug_path = spoken, debug

    def spoken(self):
        with open(self.spoken_path, encoding="utf-8", errors="replace") as f:
            return [" ".join(u.split()) for u in f.read().split(SEPARATOR) if u.strip()]

    def brailled(self):
        try:
            with open(self.debug_path, encoding="utf-8", errors="replace") as f:
                return re.findall(r"BRAILLE LINE:  '(.*)'", f.read())
        except FileNotFoundError:
            return []

    def wait_spoken(self, what, after, match):
        """Waits for an utterance after the first `after` that `match`
        accepts; returns its index."""
        def probe():
            for i, said in enumerate(self.spoken()[after:], after):
                if match(said):
                    return i + 1
            return None
        try:
            return wait_for(what, probe) - 1
        except Failure:
            raise Failure(f"Orca never said {what}; it said {self.spoken()[after:]}") from None


def make_locale(work):
    """The pt_BR locale in a directory of our own (LOCPATH)."""
    path = os.path.join(work, "locale")
    if not os.path.isdir(os.path.join(path, "pt_BR.UTF-8")):
        os.makedirs(path, exist_ok=True)
        subprocess.run(["localedef", "-i", "pt_BR", "-f", "UTF-8", os.path.join(path, "pt_BR.UTF-8")],
                       check=True, capture_output=True)
    return path


def configure(work):
    spoken = os.path.join(work, "spoken.txt")
    open(spoken, "w").close()
    config = os.path.join(work, "config")
    speechd = os.path.join(config, "speech-dispatcher")
    os.makedirs(os.path.join(speechd, "modules"), exist_ok=True)
    with open(os.path.join(speechd, "speechd.conf"), "w") as f:
        f.write(SPEECHD_CONF.format(work=work))
    with open(os.path.join(speechd, "modules", "logger.conf"), "w") as f:
        f.write(LOGGER_CONF.format(spoken=spoken))
    home = os.path.join(work, "home")
    os.makedirs(home, exist_ok=True)
    # libao's null driver: speech-dispatcher wants a sound output.
    with open(os.path.join(home, ".libao"), "w") as f:
        f.write("default_driver=null\n")
    data = os.path.join(work, "data")
    os.makedirs(os.path.join(data, "orca"), exist_ok=True)
    return spoken, config, speechd, home, data


def start_stack(x, work):
    spoken, config, speechd, home, data = configure(work)
    x.env.update({"XDG_CONFIG_HOME": config, "XDG_DATA_HOME": data, "HOME": home,
                  "LOCPATH": make_locale(work), "LANG": "pt_BR.UTF-8", "LANGUAGE": "pt_BR"})
    x.env.pop("LC_ALL", None)
    x.env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
    x.start(["speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", speechd],
            cwd=work, name="speech-dispatcher")
    socket = os.path.join(x.env["XDG_RUNTIME_DIR"], "speech-dispatcher", "speechd.sock")
    try:
        wait_for("speech-dispatcher's socket", lambda: os.path.exists(socket))
    except Failure:
        raise StackFailure("speech-dispatcher did not start") from None
    debug = os.path.join(work, "orca-debug.txt")
    x.start(["orca", f"--debug-file={debug}"], cwd=work, name="orca")
    heard = Heard(spoken, debug)
    try:
        heard.wait_spoken("that it is on", 0, is_(ORCA_READY))
    except Failure as failure:
        raise StackFailure(f"Orca did not start: {failure}") from None
    return heard


def typed(x, heard, word, at):
    """Types a word one key at a time, each once Orca has echoed the one
    before: a busy reader answers the program's bridge late, and a key it
    has not answered yet may overtake it."""
    for letter in word:
        x.type(letter)
        at = heard.wait_spoken(f"the echo of {letter!r}", at + 1, echo_of(letter))
    return at


def said_after(x, heard, key, at, what, match=lambda s: True):
    """Presses a key and waits for what Orca says to it."""
    x.key(key)
    return heard.wait_spoken(what, at + 1, match)


def where_am_i(x, heard, at, screen):
    """Orca's Where Am I; returns once Orca has said the screen's name, with
    which its answer starts, so that what it said before (the focus, a
    notification) is not taken for the answer."""
    return said_after(x, heard, "KP_Enter", at, f"the name of {screen!r} on Where Am I", says(screen))


def where_am_i_held(x, heard, at):
    """Holds the keypad's Enter down until Orca has answered it and its
    repeats, more than the X server's repeat delay, HELD_ANSWERS times.
    Returns once Orca has dealt with the release, which its debug output,
    written in blocks, may show late: on a busy machine Qt's
    bridge stops waiting for Orca's answers, and an answer that comes late
    is taken for one to a later key, which it may swallow (a typed letter)."""
    x.key_down("KP_Enter")
    try:
        for answer in range(HELD_ANSWERS):
            at = heard.wait_spoken(f"Where Am I, answer {answer + 1} to the held key", at + 1,
                                   lambda s: words(s)[:1] == words(GAME_SCREEN))
    finally:
        x.key_up("KP_Enter")
    # Orca deals with keys in order: once it has echoed one more, it has
    # dealt with the release. Shift types nothing in a match.
    x.key("shift")
    return heard.wait_spoken("the echo of Shift after the held key", at + 1, says("shift"))


def where_am_i_after_the_end(x, heard, at):
    """Where Am I once the match has ended, asked again until Orca reads the
    end: Orca 48 reads what it read of the screen in the last two seconds
    again, though told that it changed, and a player asks later than a
    script. Returns where the answer starts and where its state is."""
    deadline = time.monotonic() + DEFAULT_TIMEOUT
    while True:
        asked = where_am_i(x, heard, at, GAME_SCREEN)
        at = heard.wait_spoken("the state of the match, on Where Am I", asked, says(f"{NAMES[0]},"))
        if says("palavra encontrada")(heard.spoken()[at]):
            return asked, at
        check(time.monotonic() < deadline, f"Where Am I never said the end: {heard.spoken()[asked:]}")
        # Apart by more than Orca's double press, which asks for more.
        time.sleep(WHERE_AM_I_AGAIN)


def not_insert(said):
    """Anything but Orca 48's echo of its modifier."""
    return words(said) != ["insert"]


def end_reviewed(x, heard, at):
    """Orca's flat review reads the notice and both end texts while they
    are up: the notice from the top line down, the end texts from the
    bottom line up."""
    at = said_after(x, heard, "KP_Up", at, "the line in review")
    at = said_after(x, heard, "Insert+KP_Home", at, "the top line in review", not_insert)
    for lines in range(1, max(LINES_ABOVE_THE_NOTICE) + 1):
        at = said_after(x, heard, "KP_Page_Up", at, "the next line in review")
        if is_(END_NOTICE)(heard.spoken()[at]):
            break
    check(lines in LINES_ABOVE_THE_NOTICE, f"flat review found the notice {lines} lines below the top")
    check(is_(END_NOTICE)(heard.spoken()[at]), f"flat review read {heard.spoken()[at]!r} for the notice's line")
    at = said_after(x, heard, "Insert+KP_Page_Up", at, "the bottom line in review", not_insert)
    check(is_(END_HINT)(heard.spoken()[at]), f"flat review read {heard.spoken()[at]!r} for the bottom line")
    at = said_after(x, heard, "KP_Home", at, "the line above the bottom one")
    check(is_(END_WORD)(heard.spoken()[at]), f"flat review read {heard.spoken()[at]!r} for the revealed word")
    return said_after(x, heard, "KP_Subtract", at, "the end of flat review", is_(FLAT_REVIEW_LEFT))


def play(x, heard, program, fixture):
    start = len(heard.spoken())
    proc = x.start([program], cwd=fixture, name="quelvo")
    window = x.wait_for_window(qs.MENU_TITLE, proc)
    window.focus()
    at = heard.wait_spoken("the menu's name", start, says("Menu principal"))

    # Where Am I on the menu reads what to do, once, and does not play.
    asked = where_am_i(x, heard, at, "Menu principal")
    at = heard.wait_spoken("what to do on the menu", asked, says(MENU_WHERE_AM_I))
    x.key("Tab")
    at = heard.wait_spoken("the name field", at + 1, says("Jogador"))
    said_once(heard, asked, at - 1, [MENU_WHERE_AM_I], "Where Am I on the menu")
    for player, name in enumerate(NAMES, 1):
        if player > 1:
            x.key("Tab")
            at = heard.wait_spoken("the name field", at + 1, says("Jogador"))
        # The caption once, from the field's link to it.
        check(is_(FIELD_ON_TAB.format(player))(heard.spoken()[at]),
              f"Tab into field {player} said {heard.spoken()[at]!r}")
        at = typed(x, heard, name, at)
    x.key("Return")
    started = at + 1
    x.wait_for_window(qs.GAME_TITLE, proc)
    # The game screen says whose turn it is as it appears, once.
    at = heard.wait_spoken("whose turn the match starts with", started,
                           lambda s: any(says(f"Vez de {n}")(s) for n in NAMES))
    starter = [says(f"Vez de {n}")(heard.spoken()[at]) for n in NAMES].index(True)
    other = 1 - starter
    said_once(heard, started, at, [f"vez de {NAMES[starter]}"], "the start of the match")

    asked = where_am_i(x, heard, at, GAME_SCREEN)
    check(not any(says("vez de")(s) for s in heard.spoken()[at + 1:asked]),
          f"the turn was said again before Where Am I: {heard.spoken()[at + 1:asked]}")
    turn_and_scores = f"Vez de {NAMES[starter]}. Ana, nenhum ponto. Bruno, nenhum ponto."
    at = heard.wait_spoken("whose turn it is and both scores, on Where Am I", asked, says(turn_and_scores))
    said_once(heard, asked, at, [f"vez de {NAMES[starter]}", "Ana, nenhum ponto", "Bruno, nenhum ponto",
                                 "Linha 1, nenhuma letra digitada"], "Where Am I on the game screen")
    at = where_am_i_held(x, heard, at)
    held_at = at
    at = typed(x, heard, "orgao", at)
    x.key("Return")
    result = GUESS_RESULT.format(NAMES[starter], NAMES[other])
    at = heard.wait_spoken("the guess's result", at + 1, says(result))
    said_once(heard, at, at, [result], "the guess's result")
    # The keys reach the game in order: a Return of the held Where Am I
    # would have shown the five-letters notice before the guess was typed.
    check(not any(FIVE_LETTERS in s for s in heard.spoken()[held_at:at]),
          f"the held Where Am I reached the game as Return: {heard.spoken()[held_at:at]}")
    at = typed(x, heard, "porta", at)
    x.key("Return")
    end = FOUND_END.format(NAMES[other])
    at = heard.wait_spoken("the end of the match", at + 1, says(end))
    ended_seen = time.monotonic()
    said_once(heard, at, at, [end], "the end of the match")
    asked, at = where_am_i_after_the_end(x, heard, at)
    # Who found the word, the scores (only the finder's says so), the word
    # and how to go on, once each.
    said_once(heard, asked, at, [f"{NAMES[other]} encontrou a palavra", "Vitória", "palavra encontrada",
                                 f"{NAMES[starter]}, sem pontos", "PORTA", END_HINT], "Where Am I after the end")
    at = end_reviewed(x, heard, at)

    # One press of the space bar, which Orca leaves to the program, starts
    # the next match. The program drops keys that went down within its
    # guard after the last guess's Return; that Return had gone down before
    # Orca said the end, so a press sent a guard's time after that never
    # falls inside it. One press only: each key makes Orca cut short what it
    # is saying, and a second press could silence the new match's sentence.
    wait_for("the end's key guard to pass", lambda: time.monotonic() >= ended_seen + END_KEY_GUARD)
    x.key("space")
    heard.wait_spoken("the start of the next match", at + 1, says("Nova partida"))
    x.key("ctrl+q")
    wait_for("the program to end on Ctrl+Q", lambda: proc.poll() is not None)
    check(proc.returncode == 0, f"the program ended with status {proc.returncode}")

    said = heard.spoken()[start:]
    for word in SPELLED_OUT:
        check(not any(word in s and s != MINUS_ECHO for s in said),
              f"Orca spelled out punctuation ({word!r}): {said}")
    # The window by its Portuguese name, never its English title.
    check(not any(says(title)(s) for s in said for title in (qs.MENU_TITLE, qs.GAME_TITLE)),
          f"the window's English title was said: {said}")
    for screen in ("Menu principal", "Partida"):
        check(not any(s.startswith(screen + " quadro") for s in said),
              f"the screen {screen!r} is read as a window's frame: {said}")
    brailled = heard.brailled()
    for sentence in (result, end):
        check(any(is_(sentence)(line) for line in brailled), f"{sentence!r} never reached braille; the braille lines: {brailled}")
    print("Orca said, in order:")
    for s in said:
        print(f"  {s}")


def run(program, source_dir, work_dir):
    private_session.wait_for_accessibility_bus()
    fixture = qs.resource_fixture(source_dir, work_dir, WORD_LIST)
    with XSession(os.path.join(work_dir, "x")) as x:
        heard = start_stack(x, work_dir)
        try:
            play(x, heard, program, fixture)
        except Failure:
            print("Orca said, in order:", *heard.spoken(), sep="\n  ", file=sys.stderr)
            raise


if __name__ == "__main__":
    session = private_session.inside(sys.argv[1:])
    if session:
        main(lambda: private_session.report_stack_failure(lambda: run(*session)))
    else:
        main(lambda: private_session.run_sessions(__file__, sys.argv[1:4],
                                                  tools=("orca", "speech-dispatcher", "localedef")))
