#!/usr/bin/env python3
"""Writes the GB2312 data file from the GB2312 charmap of Debian's locales and Python's codec.

    extract_gb2312.py CHARMAP OUTPUT_FILE

CHARMAP is the GB2312 charmap of glibc's locale sources as Debian's 'locales' package installs it
(/usr/share/i18n/charmaps/GB2312.gz; gzip or plain text). Every two-byte code of its CHARMAP
section and every code A1A1-FEFE that Python's 'gb2312' codec decodes must be the same set with
the same values, and its one-byte codes ASCII; the agreed rows are checked against every
invariant of the generator before anything is written.
"""

import gzip
import re
import sys

import gen_gb2312_tables as gen

HEADER = """\
# GB 2312 (EUC-CN): 7445 rows "<two-byte code> <UCS-4>", hexadecimal, ascending.
# Source: the GB2312 charmap of Debian's locales {locales} and the 'gb2312' codec of CPython
# {version}, which agree on every code. Written by tools/extract_gb2312.py, which checked the
# count of each part (682 symbols in rows 1-9, 3755 and 3008 hanzi in rows 16-55 and 56-87) and
# A1A4 -> U+30FB, A1AA -> U+2015.
"""

ENTRY = re.compile(r"^<U([0-9A-Fa-f]{4,8})>\s+((?:/x[0-9A-Fa-f]{2})+)\s")


def read_charmap(path):
    """(one-byte codes, two-byte codes) of the CHARMAP section, each a dict code -> UCS-4."""
    opener = gzip.open if path.endswith(".gz") else open
    one, two = {}, {}
    in_map = False
    with opener(path, "rt", encoding="ascii", errors="replace") as f:
        for line in f:
            if line.startswith("CHARMAP"):
                in_map = True
            elif line.startswith("END CHARMAP"):
                in_map = False
            elif in_map and (m := ENTRY.match(line)):
                code = bytes(int(h, 16) for h in m.group(2).split("/x")[1:])
                table = one if len(code) == 1 else two
                gen.require(len(code) <= 2, f"charmap: {code.hex()} is longer than two bytes")
                gen.require(code not in table, f"charmap: {code.hex()} twice")
                table[int.from_bytes(code, "big")] = int(m.group(1), 16)
    return one, two


def python_codec():
    rows = {}
    for b1 in range(gen.FIRST, gen.FIRST + gen.CELLS):
        for b2 in range(gen.FIRST, gen.FIRST + gen.CELLS):
            try:
                text = bytes([b1, b2]).decode("gb2312")
            except UnicodeDecodeError:
                continue
            gen.require(len(text) == 1, f"codec: {b1:02X}{b2:02X} is not one character")
            rows[b1 << 8 | b2] = ord(text)
    return rows


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    try:
        one, charmap = read_charmap(argv[1])
        gen.require(one == {b: b for b in range(0x80)}, "charmap: one-byte codes are not ASCII")
        codec = python_codec()
        only = sorted(set(charmap) ^ set(codec))
        gen.require(not only, "charmap and codec differ in their codes: "
                    + " ".join(f"{c:04X}" for c in only[:10]))
        differ = [c for c in charmap if charmap[c] != codec[c]]
        gen.require(not differ, "charmap and codec map codes differently: "
                    + " ".join(f"{c:04X}" for c in differ[:10]))
        rows = sorted(charmap.items())
        gen.check(rows)
    except gen.InvariantError as e:
        sys.stderr.write(f"{e}; nothing written\n")
        return 1
    locales = "?"
    try:
        import subprocess
        locales = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "locales"],
                                 capture_output=True, text=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        pass
    version = ".".join(str(part) for part in sys.version_info[:2])
    with open(argv[2], "w", encoding="ascii", newline="\n") as f:
        f.write(HEADER.format(locales=locales, version=version))
        for code, u in rows:
            f.write(f"{code:04X} {u:04X}\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
