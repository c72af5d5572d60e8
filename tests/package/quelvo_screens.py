"""What Quelvo's two screens look like from outside: window titles and
sizes, where the overlays are centred, the colours of scored tiles, and how
to find the board and read its tiles in a screenshot.

Images are compared with the program's own PNG files (laid on the screens'
background colour), so the checks follow the artwork wherever it changes.
"""

import os
import shutil

from xsession import Failure, Image, check, close, hex_colour

MENU_TITLE = "Quelvo - Main Menu"
MENU_SIZE = (700, 500)
GAME_TITLE = "Quelvo - Game"
GAME_SIZE = (700, 850)

# Centre points of the overlays, in window coordinates.
NAMES_NOTICE_AT = (350, 140)
NOTICE_AT = (350, 255)
END_WORD_AT = (350, 767)
END_MESSAGE_AT = (350, 805)

RIGHT = hex_colour("#3AA394")
SEMI_CORRECT = hex_colour("#D3AD69")
WRONG = hex_colour("#312a2c")
TEXT = hex_colour("#FAFAFF")
COLOUR_NAMES = {RIGHT: "right", SEMI_CORRECT: "semi-correct", WRONG: "wrong"}

ROWS, COLUMNS = 6, 5


def resource_fixture(source_dir, work_dir, words):
    """A resource directory of its own under work_dir, made anew: a word
    list of `words`, one a line, and the source tree's images."""
    fixture = os.path.join(work_dir, "fixture")
    shutil.rmtree(fixture, ignore_errors=True)
    os.makedirs(fixture)
    with open(os.path.join(fixture, "brazilian"), "w", encoding="utf-8") as f:
        f.write("\n".join(words) + "\n")
    os.symlink(os.path.join(source_dir, "resources", "images"), os.path.join(fixture, "images"))
    return fixture


class Artwork:
    """The program's images, loaded once each from a resource tree. At a
    whole `scale` above 1 each is its drawing for that scale (name@Nx.png),
    averaged down to logical pixels, as a screenshot at logical pixels of
    an output at that scale shows it."""

    def __init__(self, resource_dir, scale=1):
        self.images_dir = os.path.join(resource_dir, "images")
        self.scale = scale
        self._cache = {}

    def __getitem__(self, relative):
        if relative not in self._cache:
            path = self.path(relative, self.scale)
            self._cache[relative] = Image.load(path, shrink=self.scale)
        return self._cache[relative]

    def path(self, relative, scale=1):
        """The file of an image as drawn for a whole scale."""
        stem, dot, ext = relative.rpartition(".")
        path = os.path.join(self.images_dir, relative if scale == 1 else f"{stem}@{scale}x{dot}{ext}")
        check(os.path.exists(path), f"missing image {path}")
        return path

    def at_scale(self, relative):
        """The image as drawn for the scale, at its own pixels."""
        return Image.load(self.path(relative, self.scale))

    def empty_tile(self, key=""):
        """The empty tile, "selected-row", "selected-tile" or a typed letter."""
        return self[f"empty-tile/empty-tile{'-' + key if key else ''}.png"]


def flat_points(template, limit=16):
    """Up to `limit` points inside flat areas of the template (all eight
    neighbours share the colour), which blending at edges cannot change,
    spread over the image. Points that differ from the background come
    first: they tell the images apart."""
    background = template.pixel(0, 0)
    marked, plain = [], []
    for y in range(1, template.height - 1):
        for x in range(1, template.width - 1):
            colour = template.pixel(x, y)
            if all(template.pixel(x + dx, y + dy) == colour
                   for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                (plain if colour == background else marked).append((x, y))

    def spread(points, n):
        return points[::max(1, len(points) // n)][:n] if n > 0 else []
    chosen = spread(marked, limit)
    return chosen + spread(plain, limit - len(chosen))


def find_template(screen, template, xs, ys):
    """Top-left corner of the first place in xs x ys where the template lies."""
    anchors = [(x, y, template.pixel(x, y)) for x, y in flat_points(template)]
    for y in ys:
        for x in xs:
            if x + template.width > screen.width or y + template.height > screen.height:
                continue
            if all(close(screen.pixel(x + ax, y + ay), colour, 8) for ax, ay, colour in anchors) \
                    and screen.matches_at(template, x, y):
                return (x, y)
    return None


class Board:
    """Where the 30 tiles lie in a screenshot of the game screen."""

    def __init__(self, x0, y0, step_x, step_y, tile):
        self.x0, self.y0, self.step_x, self.step_y = x0, y0, step_x, step_y
        self.tile_w, self.tile_h = tile.width, tile.height

    @classmethod
    def locate(cls, screen, art):
        """Finds the board of a freshly reset game screen: the selected tile
        at row 0, column 0, selected-row tiles beside it and empty tiles below."""
        selected = art.empty_tile("selected-tile")
        corner = find_template(screen, selected, range(100, 600 - selected.width),
                               range(130, 780 - selected.height))
        check(corner, "no selected tile (row 0, column 0) on the game screen")
        x0, y0 = corner
        beside = find_template(screen, art.empty_tile("selected-row"),
                               range(x0 + selected.width, x0 + 2 * selected.width),
                               range(y0 - 2, y0 + 3))
        check(beside, "no selected-row tile to the right of the selected tile")
        below = find_template(screen, art.empty_tile(),
                              range(x0 - 2, x0 + 3),
                              range(y0 + selected.height, y0 + 2 * selected.height))
        check(below, "no empty tile below the selected tile")
        board = cls(x0, y0, beside[0] - x0, below[1] - y0, selected)
        left, right = x0, x0 + 4 * board.step_x + board.tile_w
        check(abs((left + right) / 2 - 350) <= 2,
              f"the board ({left}..{right}) is not centred in the window")
        return board

    @classmethod
    def seen(cls, screen, art):
        """The board of a freshly reset game screen, or None while the
        screen does not show one yet."""
        try:
            return cls.locate(screen, art)
        except Failure:
            return None

    def origin(self, row, column):
        return (self.x0 + column * self.step_x, self.y0 + row * self.step_y)

    def shows(self, screen, row, column, template):
        x, y = self.origin(row, column)
        return screen.matches_at(template, x, y)

    def colour(self, screen, row, column):
        """The main colour of a tile: the middle half of it, where the fill
        colour outweighs the letter drawn on it."""
        x, y = self.origin(row, column)
        return screen.dominant_colour(x + self.tile_w // 4, y + self.tile_h // 4,
                                      x + 3 * self.tile_w // 4, y + 3 * self.tile_h // 4)

    def row_colours(self, screen, row):
        return [COLOUR_NAMES.get(self.colour(screen, row, c), "#%02x%02x%02x" % self.colour(screen, row, c))
                for c in range(COLUMNS)]


def notice_shown(screen, art, notice, at=NOTICE_AT):
    """True when the notice image lies centred on `at`."""
    return screen.find_centred(art[notice], *at) is not None


class TextSample:
    """A line of text as a label shows it: its ink, and where the ink lies
    relative to the centre of the label."""

    def __init__(self, label):
        box = label.box_of(0, 0, label.width, label.height)
        check(box, "a blank text sample")
        self.ink = label.crop(*box)
        self.dx = box[0] - label.width / 2
        self.dy = box[1] - label.height / 2


class TextSampler:
    """Reference renderings of the program's text lines, drawn by
    quelvo_text_sample on the same X server."""

    def __init__(self, session, sampler, out_dir):
        self.session, self.sampler, self.out_dir = session, sampler, out_dir
        self._count = 0

    def __call__(self, text, point_size, colour="#FAFAFF"):
        self._count += 1
        path = os.path.join(self.out_dir, f"text-sample-{self._count}.png")
        # In a sanitizer build, Qt's libraries leave allocations that the
        # leak checker would report at the sampler's exit; they are no
        # concern of this test.
        asan = os.environ.get("ASAN_OPTIONS", "")
        self.session.tool([self.sampler, path, str(point_size), colour, text],
                          env={"ASAN_OPTIONS": f"{asan}:detect_leaks=0" if asan else "detect_leaks=0"})
        return TextSample(Image.load(path))


def text_shown(screen, sample, centre, band=(-20, 20), slack=2):
    """True when the only ink on a band of rows around `centre` is the
    sample's, on a label centred on `centre` (within `slack` pixels)."""
    cx, cy = centre
    box = screen.box_of(0, cy + band[0], screen.width, cy + band[1])
    if not box or (box[2] - box[0], box[3] - box[1]) != (sample.ink.width, sample.ink.height):
        return False
    if abs(box[0] - (cx + sample.dx)) > slack or abs(box[1] - (cy + sample.dy)) > slack:
        return False
    return screen.matches_at(sample.ink, box[0], box[1], tolerance=24, allowed_misses=0.02)


def band_is_empty(screen, centre, band=(-20, 20)):
    return screen.box_of(0, centre[1] + band[0], screen.width, centre[1] + band[1]) is None

