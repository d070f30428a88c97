#!/usr/bin/env python3
"""Writes the two-byte data file of the GB 18030-2000 mapping from Python's 'gb18030' codec.

    extract_gb18030_two_byte.py OUTPUT_FILE

Decodes every two-byte code (lead 81-FE, trail 40-7E and 80-FE) with the codec and writes one
row per code. The codec's edition is checked against the rows that pin GB 18030-2000 (and every
other invariant of the generator) before anything is written, and the codec's four-byte decoding
is compared with the rank rule over the whole Basic Multilingual Plane.
"""

import sys

import gen_gb18030_tables as gen

HEADER = """\
# GB 18030-2000 two-byte mapping: 23940 rows "<two-byte code> <UCS-4>", hexadecimal, ascending.
# Source: the 'gb18030' codec of CPython {version}, bytes.decode of every two-byte code.
# Written by tools/extract_gb18030_two_byte.py, which checked the telling rows of the 2000
# edition (A8BC -> U+E7C7, A6D9-A6DF/A6EC-A6ED/A6F3 -> U+E78D-U+E796, FE51 -> U+E816, ...), the
# Private Use layout, and the codec's four-byte decoding against the rank rule.
"""


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    rows = []
    for code in gen.two_byte_codes():
        text = code.to_bytes(2, "big").decode("gb18030")
        if len(text) != 1:
            sys.stderr.write(f"{code:04X} does not decode to one character\n")
            return 1
        rows.append((code, ord(text)))
    try:
        gen.check_two_byte(rows)
        for code, u in gen.derive_four_byte(rows):
            decoded = code.to_bytes(4, "big").decode("gb18030")
            gen.require(decoded == chr(u), f"codec decodes {code:08X} differently from the rule")
    except gen.InvariantError as e:
        sys.stderr.write(f"{e}; nothing written\n")
        return 1
    version = ".".join(str(part) for part in sys.version_info[:2])
    with open(argv[1], "w", encoding="ascii", newline="\n") as f:
        f.write(HEADER.format(version=version))
        for code, u in rows:
            f.write(f"{code:04X} {u:04X}\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
