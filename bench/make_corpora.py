#!/usr/bin/env python3
"""Writes the benchmark corpora from the texts of fortunes-zh and debian-reference-zh-cn, and from
the Unihan database and the emoji list of Debian's unicode-data.

Usage: make_corpora.py OUT_DIR SIZE_BYTES

Corpora, each cut to at most SIZE_BYTES at a character boundary:
  mostly-chinese.gb18030  the fortunes-zh texts, repeated
  mostly-ascii.gb18030    the HTML pages of debian-reference-zh-cn (tags kept), repeated
  pure-ascii.gb18030      the lines of both texts that are pure ASCII, repeated
  four-byte-bmp.gb18030   every BMP character with a four-byte code, in code point order, cycled
  illegal-heavy.gb18030   the fortunes-zh text with an illegal unit every 16 to 64 bytes
  mostly-chinese.gbk, mostly-ascii.gbk, mostly-chinese.gb2312, mostly-ascii.gb2312
                          the first two texts without the characters that GBK or GB2312 lacks
                          or codes otherwise than GB18030, so that they are GB18030 text too
  extension-b.gb18030-2022, extension-b.utf-8
                          the CJK Extension B characters of real text (those of the Hong Kong
                          supplementary set or of the 2013 table of general standard characters,
                          as Unihan has them), in code point order, 40 to a line, cycled
  emoji-chat.gb18030-2022, emoji-chat.utf-8
                          the fortunes-zh text as chat: one to three emoji (the fully-qualified
                          ones of the emoji list in its order, cycled, sequences and all) after
                          each clause

Converters follow different editions of GB18030 for a few codes, so a character goes into the
corpora only if glibc's iconv(1), ICU's uconv and this codec decode its bytes alike, and none of
the characters whose codes the 2005 or 2022 edition changed goes in at all: every corpus has the
same bytes in every edition. Every corpus is then converted by both tools and must give exactly
the expected UTF-8; for the illegal-heavy corpus that is the text without its illegal units,
which `iconv -c` must reproduce. The two corpora of other planes are also converted back from
their UTF-8 files by both tools and must give exactly their GB18030-2022 files. Nothing is
random but the gaps of the illegal-heavy corpus and the number of emoji after each clause, both
drawn from generators of fixed seed.
"""

import bz2
import glob
import gzip
import hashlib
import os
import random
import subprocess
import sys
import unicodedata

FORTUNES = ["/usr/share/games/fortunes/" + n for n in ("chinese", "song100", "tang300")]
REFERENCE_HTML = "/usr/share/debian-reference/*.zh-cn.html"
REFERENCE_TEXT = "/usr/share/debian-reference/debian-reference.zh-cn.txt.gz"
UNIHAN = "/usr/share/unicode/Unihan_OtherMappings.txt.bz2"
EMOJI_TEST = "/usr/share/unicode/emoji/emoji-test.txt"

# The characters whose codes the 2005 edition (U+1E3F, U+E7C7) or the 2022 edition (the 18
# two-byte codes moved from private use to standard code points, and those code points' private
# use values) changed.
CHANGED_BY_EDITIONS = {chr(u) for u in [
    0x1E3F, 0xE7C7, *range(0xFE10, 0xFE1A), *range(0x9FB4, 0x9FBC), *range(0xE78D, 0xE797),
    0xE81E, 0xE826, 0xE82B, 0xE82C, 0xE832, 0xE843, 0xE854, 0xE864]}
EXTENSION_B = range(0x20000, 0x2A6E0)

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
        if g == c and i == c and c not in CHANGED_BY_EDITIONS:
            agreed.add(c)
        else:
            dropped.append(c)
    print(f"make_corpora: {len(dropped)} characters decoded differently by the peers, left out:",
          " ".join(f"U+{ord(c):04X}" for c in dropped[:40]), "..." if len(dropped) > 40 else "")
    return agreed


def encoded_alike(chars):
    """The characters (no newline) that every peer encodes into the GB18030 bytes of this codec:
    glibc's encoder maps six Extension B characters to the two-byte codes of their private use
    values, FE51 and its like, which the 2005 and 2022 editions keep for those values."""
    chars = sorted(chars)
    probe = "".join(c + "\n" for c in chars).encode("utf-8")
    peers = [run(["iconv", "-c", "-f", "UTF-8", "-t", "GB18030"], probe).split(b"\n"),
             run(["uconv", "-f", "utf-8", "-t", "gb18030"], probe).split(b"\n")]
    if any(len(lines) != len(chars) + 1 for lines in peers):
        sys.exit("make_corpora: the peers' output of the encoding probe does not line up")
    alike = {c for c, g, i in zip(chars, *peers) if g == i == c.encode("gb18030")}
    left_out = [c for c in chars if c not in alike]
    if left_out:
        print(f"make_corpora: {len(left_out)} characters encoded differently by the peers, left out:",
              " ".join(f"U+{ord(c):04X}" for c in left_out[:40]))
    return alike


def keep(text, agreed):
    return "".join(c for c in text if c in agreed)


def in_set(text, codec):
    """text without the characters that codec lacks or codes otherwise than GB18030."""
    def same(c):
        try:
            return c.encode(codec) == c.encode("gb18030")
        except UnicodeEncodeError:
            return False
    return "".join(c for c in text if same(c))


def extension_b_text():
    """The Extension B characters of the Hong Kong supplementary set or of the 2013 table of
    general standard characters (that Python's unicodedata names), in code point order, 40 to a
    line."""
    chars = set()
    with bz2.open(UNIHAN, "rt", encoding="utf-8") as f:
        for line in f:
            fields = line.split("\t")
            if len(fields) == 3 and fields[1] in ("kHKSCS", "kTGH"):
                c = chr(int(fields[0][2:], 16))
                if ord(c) in EXTENSION_B and unicodedata.name(c, None):
                    chars.add(c)
    chars = sorted(chars & encoded_alike(chars))
    print(f"make_corpora: {len(chars)} Extension B characters of real text")
    return "".join("".join(chars[i:i + 40]) + "\n" for i in range(0, len(chars), 40))


def emoji_list(agreed):
    """The fully-qualified emoji of the emoji list, in its order, whose code points every peer
    encodes alike and, below U+10000, decodes alike."""
    emoji = []
    with open(EMOJI_TEST, encoding="utf-8") as f:
        for line in f:
            codes, _, status = line.partition(";")
            if status.split("#")[0].strip() == "fully-qualified":
                emoji.append("".join(chr(int(u, 16)) for u in codes.split()))
    alike = encoded_alike(set("".join(emoji)))
    emoji = [e for e in emoji if all(c in alike and (ord(c) > 0xFFFF or c in agreed) for c in e)]
    print(f"make_corpora: {len(emoji)} emoji")
    return emoji


def emoji_chat(text, emoji):
    """text with one to three emoji, taken in turn from the list, after each Chinese clause."""
    rng = random.Random(0x1F600)
    out = []
    turn = 0
    for c in text:
        out.append(c)
        if c in "，。！？；：…":
            n = rng.randint(1, 3)
            out.extend(emoji[(turn + i) % len(emoji)] for i in range(n))
            turn += n
    return "".join(out)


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


def check_reverse(name, utf8, expected):
    """Both peers must turn the UTF-8 form into exactly the expected GB18030 bytes."""
    want = hashlib.sha256(expected).hexdigest()
    got = [hashlib.sha256(run(argv, utf8)).hexdigest()
           for argv in (["iconv", "-f", "UTF-8", "-t", "GB18030"],
                        ["uconv", "-f", "utf-8", "-t", "gb18030"])]
    if got != [want, want]:
        sys.exit(f"make_corpora: {name}: the peers' GB18030 differs from the expected bytes")
    print(f"make_corpora: {name}: {len(utf8)} bytes of UTF-8, peers agree both ways")


def write(out_dir, file_name, data):
    with open(os.path.join(out_dir, file_name), "wb") as f:
        f.write(data)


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
        write(out_dir, name + ".gb18030", data)

    # The real texts in the sets of GBK and GB2312, whose codes are GB18030's.
    for codec in ("gbk", "gb2312"):
        for name in ("mostly-chinese", "mostly-ascii"):
            text, cut = corpora[name]
            data = repeat_to(in_set(text, codec).encode(codec), size - size % 4, cut)
            check(f"{name}.{codec}", data, data.decode("gb18030").encode("utf-8"))
            write(out_dir, f"{name}.{codec}", data)

    # Text of other planes, whose codes every edition from 2005 on has alike (and the 2000
    # edition's modules refuse): written in GB18030-2022 and in UTF-8.
    other_planes = {
        "extension-b": extension_b_text(),
        "emoji-chat": emoji_chat(fortunes, emoji_list(agreed)),
    }
    for name, text in other_planes.items():
        if CHANGED_BY_EDITIONS & set(text):
            sys.exit(f"make_corpora: {name}: a character whose code the editions change")
        data = repeat_to(text.encode("gb18030"), size - size % 4)
        utf8 = data.decode("gb18030").encode("utf-8")
        check(name, data, utf8)
        check_reverse(name, utf8, data)
        write(out_dir, name + ".gb18030-2022", data)
        write(out_dir, name + ".utf-8", utf8)

    # Whole periods of the sprinkled text, so the expected output is the clean text repeated.
    base = fortunes if len(fortunes.encode("gb18030")) * 1.1 <= size else fit(fortunes, size * 0.8)
    period = sprinkle_illegal(base)
    copies = max(1, size // len(period))
    data = period * copies
    check("illegal-heavy", data, base.encode("utf-8") * copies, illegal=True)
    write(out_dir, "illegal-heavy.gb18030", data)


if __name__ == "__main__":
    main()
