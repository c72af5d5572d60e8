#!/usr/bin/env python3
"""Writes the word lists that docs/performance.md measures the word bank on.

Usage: bench/rules/makeWordLists.py <directory>
Each list is then measured with QUELVO_BENCH_LIST=<directory>/<name>. The
same seed gives the same bytes on every run.
"""
import itertools
import random
import sys
import unicodedata
from pathlib import Path

here = Path(__file__).resolve().parent
shipped = (here / '../../resources/brazilian').read_bytes().split(b'\n')
out = Path(sys.argv[1])
out.mkdir(parents=True, exist_ok=True)
rng = random.Random(16)


def han(count):
    return ''.join(chr(rng.randrange(0x4E00, 0xA000)) for _ in range(count)).encode()


def ascii_head(size):
    text = bytearray()
    for line in (l for l in shipped if l and max(l) < 0x80):
        if len(text) + len(line) + 1 > size:
            break
        text += line + b'\n'
    return bytes(text)


def five_letter_words(size):
    letters = b'abcdefghijklmnopqrstuvwxyz'
    return b''.join(bytes(rng.choice(letters) for _ in range(5)) + b'\n' for _ in range(size // 6))


lists = {
    'ascii-100': ascii_head(100),
    'ascii-4k': ascii_head(4 << 10),
    'ascii-32k': ascii_head(32 << 10),
    'ascii-1m': ascii_head(1 << 20),
    'han-32x341': b''.join(han(341) + b'\n' for _ in range(32)),
    'han-5461x2': b''.join(han(2) + b'\n' for _ in range(5461)),
    # Lower case lengthens "İ" (two bytes) to "i" and a combining dot (three).
    'idot-32x511': (('İ' * 511).encode() + b'\n') * 32,
    'idot-5461x3': ('İİİ\n'.encode()) * 5461,
    # Beyond Latin-1, lower case of the same length.
    'greek-5461x3': ('ΑΒΓ\n'.encode()) * 5461,
    # The shipped list in decomposed form, its accents combining marks.
    'nfd-shipped': unicodedata.normalize('NFD', b'\n'.join(shipped).decode()).encode(),
    # 32 MiB of five letters each with a combining accent, every mark of
    # U+0300..U+036F among them: the pass for accents at its longest.
    'marks-32m': b''.join(''.join(rng.choice('abcdefghijklmnopqrstuvwxyz') + chr(rng.randrange(0x300, 0x370))
                                  for _ in range(5)).encode() + b'\n' for _ in range((32 << 20) // 16)),
    'five-1m': five_letter_words(1 << 20),
    'five-32m': five_letter_words(32 << 20),
    'short-1m': b'a\n' * (1 << 19),
    'empty-8m': b'\n' * (1 << 23),
    'han-8m-alike': '水火\n'.encode() * 5592406 + '水火水\n'.encode() * 2796202,
    'idot-60m': (('İ' * 511 + 'x').encode() + b'\n') * ((60 << 20) // 1024),
}
words = bytearray()
while len(words) < 3_000_000:
    words += han(rng.randrange(2, 5)) + b'\n'
lists['han-3m'] = bytes(words)
mixed = bytearray()
ascii_lines = itertools.cycle(l + b'\n' for l in shipped if l and max(l) < 0x80)
while len(mixed) + 64 < (64 << 20) - len(lists['han-32x341']):
    mixed += next(ascii_lines)
lists['mixed-64m'] = bytes(mixed) + lists['han-32x341']
lists['full-64m'] = b''.join(bytes(rng.choice(b'abcdefghijklmnopqrstuvwxyz') for _ in range(7)) + b'\n'
                             for _ in range(1 << 23))
for name, text in lists.items():
    (out / name).write_bytes(text)
