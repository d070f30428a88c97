#!/usr/bin/env python3
"""Writes what Python's gb18030 codec makes of every character of the Basic Multilingual Plane.

    write_bmp_expectations.py OUTPUT_FILE

One line per code point U+0000-U+FFFF but the surrogates, in order: the code point, its UTF-8
bytes and its GB18030 bytes, each in hexadecimal. Python's codec follows the 2000 edition of
GB 18030 (A8BC is U+E7C7, U+1E3F is 8135F437).
"""

import sys


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    assert "\ue7c7".encode("gb18030") == b"\xa8\xbc", "the codec is not the 2000 edition's"
    with open(argv[1], "w", encoding="ascii", newline="\n") as out:
        for u in range(0x10000):
            if 0xD800 <= u <= 0xDFFF:
                continue
            c = chr(u)
            out.write(f"{u:04X} {c.encode('utf-8').hex().upper()} "
                      f"{c.encode('gb18030').hex().upper()}\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
