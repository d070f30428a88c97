#!/usr/bin/env python3
"""Writes the benchmark corpora (GB18030 files) from the texts of fortunes-zh and
debian-reference-zh-cn.

Usage: make_corpora.py OUT_DIR SIZE_BYTES

Corpora, each cut to at most SIZE_BYTES at a character boundary:
  mostly-chinese.gb18030  the fortunes-zh texts, repeated
  mostly-ascii.gb18030    the HTML pages of debian-reference-zh-cn (tags kept), repeated
  pure-ascii.gb18030      the lines of both texts that are pure ASCII, repeated
  four-byte-bmp.gb18030   every BMP character with a four-byte code, in code point order, cycled
  illegal-heavy.gb18030   the fortunes-zh text with an illegal unit every 16 to 64 bytes

Converters follow different editions of GB18030 for a few codes, so a character goes into the
corpora only if glibc's iconv(1), ICU's uconv and this codec decode its bytes alike. Every corpus
is then converted by both tools and must give exactly the expected UTF-8; for the illegal-heavy
corpus that is the text without its illegal units, which `iconv -c` must reproduce.
"""

import glob
import gzip
import hashlib
import os
import random
import subprocess
import sys

FORTUNES = ["/usr/share/games/fortunes/" + n for n in ("chinese", "song100", "tang300")]
REFERENCE_HTML = "/usr/share/debian-reference/*.zh-cn.html"
REFERENCE_TEXT = "/usr/share/debian-reference/debian-reference.zh-cn.txt.gz"

# Illegal units that end in the byte that makes them illegal, so every converter that drops
# illegal input drops each unit whole and nothing around it: lone bytes 0x80 and 0xFF, a lead
# byte followed by a byte that cannot follow it at the second, third or fourth position, and
# well-formed four-byte codes that have no character in the Basic Multilingual Plane.
ILLEGAL_UNITS = [
    b"\x80", b"\xff", b"\x81\xff", b"\x81\x7f", b"\x81\x20", b"\xa1\x3a",
    b"\x81\x30\xff", b"\x81\x30\x80", b"\x81\x30\x41", b"\x81\x30\x81\xff",
    b"\x81\x30\x81\x20", b"\x84\x31\xa5\x30", b"\xfe\x39\xfe\x39",
]


def read_utf8(path):
    opener = gzip.open if path.endswith(".gz") else open
    with opener(path, "rt", encoding="utf-8") as f:
        return f.read()


def run(argv, data):
    return subprocess.run(argv, input=data, capture_output=True, check=False).stdout


def glibc(data, ignore=False):
    return run(["iconv"] + (["-c"] if ignore else []) + ["-f", "GB18030", "-t", "UTF-8"], data)


def icu(data):
    return run(["uconv", "-f", "gb18030", "-t", "utf-8"], data)


def agreed_characters():
    """The BMP characters (no surrogates, no NUL) whose GB18030 bytes every peer decodes alike."""
    chars = [chr(u) for u in range(1, 0x10000)
             if not 0xD800 <= u <= 0xDFFF and u != 0x0A]
    probe = b"".join(c.encode("gb18030") + b"\n" for c in chars)
    lines_glibc = glibc(probe, ignore=True).decode("utf-8", "replace").split("\n")
    lines_icu = icu(probe).decode("utf-8", "replace").split("\n")
    if len(lines_glibc) != len(chars) + 1 or len(lines_icu) != len(chars) + 1:
        sys.exit("make_corpora: the peers' output of the probe does not line up")
    agreed = {"\n"}
    dropped = []
    for c, g, i in zip(chars, lines_glibc, lines_icu):
        if g == c and i == c:
            agreed.add(c)
        else:
            dropped.append(c)
    print(f"make_corpora: {len(dropped)} characters decoded differently by the peers, left out:",
          " ".join(f"U+{ord(c):04X}" for c in dropped[:40]), "..." if len(dropped) > 40 else "")
    return agreed


def keep(text, agreed):
    return "".join(c for c in text if c in agreed)


def repeat_to(unit, size, cut=b"\n"):
    """unit repeated and cut to at most size bytes, after the last `cut` byte."""
    if not unit:
        sys.exit("make_corpora: empty source text")
    data = unit * (size // len(unit) + 1)
    end = data.rfind(cut, 0, size) + 1 if cut else size
    return data[:end]


def fit(text, size):
    """The leading whole lines of text whose GB18030 form takes at most size bytes."""
    lines, used = [], 0
    for line in text.splitlines(keepends=True):
        used += len(line.encode("gb18030"))
        if used > size:
            break
        lines.append(line)
    return "".join(lines)


def sprinkle_illegal(text):
    """The text encoded with an illegal unit after every 16 to 64 bytes, at character boundaries."""
    rng = random.Random(18030)
    out = bytearray()
    gap = rng.randint(16, 64)
    for c in text:
        b = c.encode("gb18030")
        out += b
        gap -= len(b)
        if gap <= 0:
            out += rng.choice(ILLEGAL_UNITS)
            gap = rng.randint(16, 64)
    return bytes(out)


def check(name, data, expected, illegal=False):
    """Both peers must turn the corpus into exactly the expected UTF-8."""
    want = hashlib.sha256(expected).hexdigest()
    got_glibc = hashlib.sha256(glibc(data, ignore=illegal)).hexdigest()
    got_icu = None if illegal else hashlib.sha256(icu(data)).hexdigest()
    if got_glibc != want or (got_icu is not None and got_icu != want):
        sys.exit(f"make_corpora: {name}: the peers' output differs from the expected text")
    print(f"make_corpora: {name}: {len(data)} bytes, peers agree, UTF-8 sha256 {want[:16]}")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    out_dir, size = sys.argv[1], int(sys.argv[2])
    os.makedirs(out_dir, exist_ok=True)
    agreed = agreed_characters()
    fortunes = keep("".join(read_utf8(p) for p in FORTUNES), agreed)
    reference = keep("".join(read_utf8(p) for p in sorted(glob.glob(REFERENCE_HTML))), agreed)
    reference_text = keep(read_utf8(REFERENCE_TEXT), agreed)
    for text in (fortunes, reference, reference_text):
        # A hex escape in the text would be restored by the unhex runs and break their checksums.
        if "IL--" in text or "NI--" in text:
            sys.exit("make_corpora: a source text contains a hex-escape prefix")

    ascii_lines = "".join(line for text in (fortunes, reference, reference_text)
                          for line in text.splitlines(keepends=True)
                          if line.strip() and line.isascii())
    four_byte = "".join(c for c in sorted(agreed) if ord(c) >= 0x80 and len(c.encode("gb18030")) == 4)

    corpora = {
        "mostly-chinese": (fortunes, b"\n"),
        "mostly-ascii": (reference, b"\n"),
        "pure-ascii": (ascii_lines, b"\n"),
        "four-byte-bmp": (four_byte, b""),
    }
    for name, (text, cut) in corpora.items():
        data = repeat_to(text.encode("gb18030"), size - size % 4, cut)
        expected = data.decode("gb18030").encode("utf-8")
        check(name, data, expected)
        with open(os.path.join(out_dir, name + ".gb18030"), "wb") as f:
            f.write(data)

    # Whole periods of the sprinkled text, so the expected output is the clean text repeated.
    base = fortunes if len(fortunes.encode("gb18030")) * 1.1 <= size else fit(fortunes, size * 0.8)
    period = sprinkle_illegal(base)
    copies = max(1, size // len(period))
    data = period * copies
    check("illegal-heavy", data, base.encode("utf-8") * copies, illegal=True)
    with open(os.path.join(out_dir, "illegal-heavy.gb18030"), "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
