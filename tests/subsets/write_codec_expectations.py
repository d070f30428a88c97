#!/usr/bin/env python3
"""Writes what Python's 'gbk' and 'gb2312' codecs make of every code, both ways.

    write_codec_expectations.py OUTPUT_FILE

One line per code that a codec converts, "<codec> <way> <from> <to>" in hexadecimal: "decode"
rows for every byte 80-FF alone and every two bytes 81-FE 40-FE that decode to one character
(bytes, then the code point), "encode" rows for every scalar value of U+0080-U+FFFF that encodes
(the code point, then the bytes). A unit that the codec refuses has no line.
"""

import sys

CODECS = ("gbk", "gb2312")


def units():
    for b in range(0x80, 0x100):
        yield bytes([b])
    for b1 in range(0x81, 0xFF):
        for b2 in range(0x40, 0xFF):
            yield bytes([b1, b2])


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    lines = []
    for codec in CODECS:
        for unit in units():
            try:
                text = unit.decode(codec)
            except UnicodeDecodeError:
                continue
            if len(text) == 1:
                lines.append(f"{codec} decode {unit.hex().upper()} {ord(text):04X}")
        for u in range(0x80, 0x10000):
            if 0xD800 <= u <= 0xDFFF:
                continue
            try:
                code = chr(u).encode(codec)
            except UnicodeEncodeError:
                continue
            lines.append(f"{codec} encode {u:04X} {code.hex().upper()}")
    with open(argv[1], "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
