#!/usr/bin/env python3
"""Writes the C++ sources of the GB18030 mapping tables of each edition from the two-byte data.

    gen_gb18030_tables.py DATA_FILE OUTPUT_DIR

Reads the 23940 two-byte rows of the GB 18030-2000 mapping, derives the four-byte table by the
rank rule (the k-th four-byte code in linear order maps to the k-th code point of U+0080-U+FFFF
that is neither a surrogate nor a two-byte value) and the reverse table (the inverse of both,
sorted by UCS-4), and writes gbk_unicode_tab.cpp, gbk4_unicode_tab.cpp and unicode_gbk_tab.cpp,
and the values of the two forward tables alone, in record order, as gb18030_two_byte_values.cpp
and gb18030_four_byte_values.cpp: 16-bit arrays indexed by a code's position, for the hot path;
and, for the hot path of the reverse direction, gb18030_reverse_two_byte_values.cpp: the two-byte
code of every code point U+0000-U+FFFF, indexed by the code point, 0 where it has none, and one
entry 0 after them, so that a 32-bit read at any entry stays within the array.
Refuses to write anything unless every invariant holds: record counts, strictly ascending keys,
distinct values, no value below U+0080, no surrogate, the Private Use Area layout and the rows that
tell the 2000 edition from later ones. Output is deterministic, so a rerun can be compared byte for
byte with the committed files.

The later editions are the 2000 tables with the rows that each edition changes (EDITIONS below,
their provenance in data/README.md): the 2005 edition's from the 2000 edition's, the 2022
edition's from the 2005 edition's. For each, gb18030_<edition>_two_byte_values.cpp,
gb18030_<edition>_four_byte_values.cpp, gb18030_<edition>_reverse.cpp (the inverse of both, as
records sorted by UCS-4) and gb18030_<edition>_reverse_two_byte_values.cpp, laid out as the 2000
edition's arrays of the same kind. Their planes beyond the Basic Multilingual Plane follow by rule
and need no table. An edition is written only when its changes exchange values between codes, so
that the tables stay one-to-one onto the plane less the surrogates.
"""

import os
import sys

TWO_BYTE_COUNT = 126 * 190
FOUR_BYTE_COUNT = 39420
REVERSE_COUNT = TWO_BYTE_COUNT + FOUR_BYTE_COUNT
DATA_NAME = "data/gb18030_2000_two_byte.txt"
TOOL_NAME = "tools/gen_gb18030_tables.py"

# Rows that pin the edition: later editions of the standard move A8BC, the A6D9 group, FE51 and
# their four-byte partners.
TELLING_TWO_BYTE = {
    0x8140: 0x4E02, 0xA1A1: 0x3000, 0xA1A4: 0x00B7, 0xA1AA: 0x2014, 0xA844: 0x2015,
    0xA2E3: 0x20AC, 0xA3A0: 0xE5E5, 0xA8BC: 0xE7C7, 0xA8BF: 0x01F9, 0xFE51: 0xE816,
    0xFE59: 0xE81E, 0xFEFE: 0xE4C5,
}
TELLING_TWO_BYTE.update(zip([0xA6D9, 0xA6DA, 0xA6DB, 0xA6DC, 0xA6DD, 0xA6DE, 0xA6DF,
                             0xA6EC, 0xA6ED, 0xA6F3], range(0xE78D, 0xE797)))
TELLING_FOUR_BYTE = {
    0x81308130: 0x0080, 0x8135F437: 0x1E3F, 0x82359037: 0x9FB4, 0x84318236: 0xFE10,
    0x8431A437: 0xFFFD, 0x8431A439: 0xFFFF, 0x84318335: 0xFE19, 0x82359134: 0x9FBB,
}


# Each later edition as the edition it changes and its changed rows, code -> UCS-4 (two-byte codes
# first byte in bits 8-15, four-byte codes packed big-endian).
EDITIONS = [
    ("2005", "2000", {
        # A8BC and its four-byte partner exchange their values.
        0xA8BC: 0x1E3F, 0x8135F437: 0xE7C7,
    }),
    ("2022", "2005", {
        # 18 two-byte codes move from Private Use to the characters Unicode has since encoded...
        0xA6D9: 0xFE10, 0xA6DA: 0xFE12, 0xA6DB: 0xFE11, 0xA6DC: 0xFE13, 0xA6DD: 0xFE14,
        0xA6DE: 0xFE15, 0xA6DF: 0xFE16, 0xA6EC: 0xFE17, 0xA6ED: 0xFE18, 0xA6F3: 0xFE19,
        0xFE59: 0x9FB4, 0xFE61: 0x9FB5, 0xFE66: 0x9FB6, 0xFE67: 0x9FB7, 0xFE6D: 0x9FB8,
        0xFE7E: 0x9FB9, 0xFE90: 0x9FBA, 0xFEA0: 0x9FBB,
        # ...and the four-byte codes of those characters take the Private Use values.
        0x84318236: 0xE78D, 0x84318237: 0xE78F, 0x84318238: 0xE78E, 0x84318239: 0xE790,
        0x84318330: 0xE791, 0x84318331: 0xE792, 0x84318332: 0xE793, 0x84318333: 0xE794,
        0x84318334: 0xE795, 0x84318335: 0xE796,
        0x82359037: 0xE81E, 0x82359038: 0xE826, 0x82359039: 0xE82B, 0x82359130: 0xE82C,
        0x82359131: 0xE832, 0x82359132: 0xE843, 0x82359133: 0xE854, 0x82359134: 0xE864,
    }),
]


class InvariantError(Exception):
    pass


def require(condition, message):
    if not condition:
        raise InvariantError(message)


def is_surrogate(u):
    return 0xD800 <= u <= 0xDFFF


def two_byte_codes():
    """Every two-byte code in ascending order: lead 81-FE, trail 40-7E and 80-FE."""
    trails = list(range(0x40, 0x7F)) + list(range(0x80, 0xFF))
    return [(b1 << 8) | b2 for b1 in range(0x81, 0xFF) for b2 in trails]


def four_byte_code(index):
    """The four-byte code with the given linear index (0x81308130 has index 0)."""
    b4 = 0x30 + index % 10
    index //= 10
    b3 = 0x81 + index % 126
    index //= 126
    b2 = 0x30 + index % 10
    b1 = 0x81 + index // 10
    return (b1 << 24) | (b2 << 16) | (b3 << 8) | b4


def check_two_byte(rows):
    """rows: list of (code, ucs4) in file order."""
    require(len(rows) == TWO_BYTE_COUNT, f"{len(rows)} two-byte rows, expected {TWO_BYTE_COUNT}")
    require([code for code, _ in rows] == two_byte_codes(),
            "two-byte codes are not exactly 8140-FEFE (trail 40-7E, 80-FE) in ascending order")
    values = [u for _, u in rows]
    require(len(set(values)) == len(values), "a code point is mapped by two two-byte codes")
    for code, u in rows:
        require(0x80 <= u <= 0xFFFF, f"{code:04X} maps to U+{u:04X}, outside U+0080-U+FFFF")
        require(not is_surrogate(u), f"{code:04X} maps to the surrogate U+{u:04X}")
    table = dict(rows)
    for code, u in TELLING_TWO_BYTE.items():
        require(table[code] == u, f"{code:04X} maps to U+{table[code]:04X}, the 2000 edition "
                                  f"has U+{u:04X}")
    require(min(values) == 0x00A4 and max(values) == 0xFFE5, "two-byte values not U+00A4-U+FFE5")
    pua_blocks = [
        ([c for c in two_byte_codes() if 0xAAA1 <= c <= 0xAFFE and (c & 0xFF) >= 0xA1], 0xE000),
        ([c for c in two_byte_codes() if 0xF8A1 <= c <= 0xFEFE and (c & 0xFF) >= 0xA1], 0xE234),
        ([c for c in two_byte_codes() if 0xA140 <= c <= 0xA7A0 and (c & 0xFF) <= 0xA0], 0xE4C6),
    ]
    for codes, first in pua_blocks:
        require([table[c] for c in codes] == list(range(first, first + len(codes))),
                f"Private Use block from U+{first:04X} is not laid out row by row")
    pua = [u for u in values if 0xE000 <= u <= 0xF8FF]
    require(len(pua) == 2068, f"{len(pua)} Private Use values, expected 2068")
    rest = [u for u in pua if u > 0xE765]
    require(len(rest) == 174 and max(rest) <= 0xE864,
            "the 174 further Private Use values are not within U+E766-U+E864")


def derive_four_byte(rows):
    taken = {u for _, u in rows}
    rank = [u for u in range(0x80, 0x10000) if not is_surrogate(u) and u not in taken]
    require(len(rank) == FOUR_BYTE_COUNT, f"{len(rank)} code points left for four-byte codes")
    table = [(four_byte_code(i), u) for i, u in enumerate(rank)]
    require(table[-1][0] == 0x8431A439, "last four-byte code is not 8431A439")
    as_dict = dict(table)
    for code, u in TELLING_FOUR_BYTE.items():
        require(as_dict.get(code) == u, f"{code:08X} does not map to U+{u:04X}")
    return table


def derive_reverse(two_byte, four_byte):
    table = sorted((u, code) for code, u in two_byte + four_byte)
    require(len(table) == REVERSE_COUNT, f"{len(table)} reverse records")
    expected = [u for u in range(0x80, 0x10000) if not is_surrogate(u)]
    require([u for u, _ in table] == expected,
            "reverse keys are not exactly U+0080-U+FFFF less the surrogates")
    return table


def read_data(path):
    rows = []
    with open(path, encoding="ascii") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            fields = line.split()
            require(len(fields) == 2, f"{path}:{number}: expected two fields")
            rows.append((int(fields[0], 16), int(fields[1], 16)))
    return rows


def render_array(declaration, what, items, per_line):
    """A generated C++ source defining one array: its declaration, then items per_line a line."""
    lines = [
        f"// Generated by {TOOL_NAME} from {DATA_NAME}; do not edit.",
        f"// {what}",
        '#include "encodings/gb18030/gb18030_tables.h"',
        "",
        f"{declaration} = {{",
    ]
    for start in range(0, len(items), per_line):
        lines.append(" ".join(items[start:start + per_line]))
    lines.append("};")
    return "\n".join(lines) + "\n"


def render_records(declaration, what, key_width, value_width, records):
    items = [f"{{0x{k:0{key_width}X}, 0x{v:0{value_width}X}}}," for k, v in records]
    return render_array(declaration, what, items, 4)


def render(name, length_name, what, key_width, value_width, records):
    return render_records(f"extern \"C\" const map_entry {name}[{length_name}]", what, key_width,
                          value_width, records)


def render_values(name, length_name, what, records):
    items = [f"0x{v:04X}," for _, v in records]
    return render_array(f"const uint16_t encodings::{name}[{length_name}]", what, items, 10)


def reverse_two_byte(reverse):
    """(code point, two-byte code or 0) for every code point U+0000-U+FFFF, and 0 after them."""
    codes = dict(reverse)
    table = [(u, codes[u] if codes.get(u, 0x10000) <= 0xFFFF else 0) for u in range(0x10001)]
    require(sum(1 for _, v in table if v) == TWO_BYTE_COUNT,
            "the reverse two-byte values do not hold every two-byte code once")
    return table


def apply_changes(name, two_byte, four_byte, changes):
    """The two- and four-byte rows of an edition: those of the edition it changes, with its
    changed rows. Each change must give a code a new value that another change takes away, so
    that the result is a bijection again."""
    changed = {}
    for rows in (two_byte, four_byte):
        for code, u in rows:
            if code in changes:
                require(changes[code] != u, f"{name}: {code:X} already maps to U+{u:04X}")
                changed[code] = u
    require(len(changed) == len(changes),
            f"{name}: changes of codes that no table holds: "
            + ", ".join(f"{c:X}" for c in sorted(set(changes) - set(changed))))
    require(sorted(changed.values()) == sorted(changes.values()),
            f"{name}: the changes do not exchange values between their codes")
    return ([(code, changes.get(code, u)) for code, u in two_byte],
            [(code, changes.get(code, u)) for code, u in four_byte])


def edition_outputs(name, two_byte, four_byte, reverse):
    """The arrays of a later edition, named gb18030_<name>_..., from its rows."""
    prefix = f"gb18030_{name}"
    edition = f"GB 18030-{name}"
    return {
        f"{prefix}_two_byte_values.cpp": render_values(
            f"{prefix}_two_byte_values", "GBK_UNICODE_TAB_LEN",
            f"UCS-4 of each two-byte GB18030 code, by the code's position, {edition}.",
            two_byte),
        f"{prefix}_four_byte_values.cpp": render_values(
            f"{prefix}_four_byte_values", "GBK4_UNICODE_TAB_LEN",
            f"UCS-4 of each four-byte GB18030 code of the BMP, by the code's linear position, "
            f"{edition}.",
            four_byte),
        f"{prefix}_reverse.cpp": render_records(
            f"const map_entry encodings::{prefix}_reverse[UNICODE_GBK_TAB_LEN]",
            f"UCS-4 -> GB18030 code, the inverse of both forward tables sorted by UCS-4, "
            f"{edition}.",
            4, 4, reverse),
        f"{prefix}_reverse_two_byte_values.cpp": render_values(
            f"{prefix}_reverse_two_byte_values", "GB18030_REVERSE_TWO_BYTE_LEN",
            f"Two-byte code of each code point U+0000-U+FFFF, 0 for none and after the last, "
            f"{edition}.",
            reverse_two_byte(reverse)),
    }


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    data_path, out_dir = argv[1], argv[2]
    try:
        two_byte = read_data(data_path)
        check_two_byte(two_byte)
        four_byte = derive_four_byte(two_byte)
        reverse = derive_reverse(two_byte, four_byte)
        editions = {"2000": (two_byte, four_byte)}
        edition_files = {}
        for name, base, changes in EDITIONS:
            rows = apply_changes(name, *editions[base], changes)
            editions[name] = rows
            edition_files.update(edition_outputs(name, *rows, derive_reverse(*rows)))
    except InvariantError as e:
        sys.stderr.write(f"{TOOL_NAME}: {e}; nothing written\n")
        return 1
    outputs = {
        "gbk_unicode_tab.cpp": render(
            "gbk_unicode_tab", "GBK_UNICODE_TAB_LEN",
            "Two-byte GB18030 code (first byte in bits 8-15) -> UCS-4, GB 18030-2000.",
            4, 4, two_byte),
        "gbk4_unicode_tab.cpp": render(
            "gbk4_unicode_tab", "GBK4_UNICODE_TAB_LEN",
            "Four-byte GB18030 code (packed big-endian) -> UCS-4, by rank over the BMP.",
            8, 4, four_byte),
        "unicode_gbk_tab.cpp": render(
            "unicode_gbk_tab", "UNICODE_GBK_TAB_LEN",
            "UCS-4 -> GB18030 code: the inverse of both forward tables, sorted by UCS-4.",
            4, 4, reverse),
        "gb18030_two_byte_values.cpp": render_values(
            "gb18030_two_byte_values", "GBK_UNICODE_TAB_LEN",
            "UCS-4 of each two-byte GB18030 code, by the code's position in gbk_unicode_tab.",
            two_byte),
        "gb18030_four_byte_values.cpp": render_values(
            "gb18030_four_byte_values", "GBK4_UNICODE_TAB_LEN",
            "UCS-4 of each four-byte GB18030 code, by the code's linear position.",
            four_byte),
        "gb18030_reverse_two_byte_values.cpp": render_values(
            "gb18030_reverse_two_byte_values", "GB18030_REVERSE_TWO_BYTE_LEN",
            "Two-byte GB18030 code of each code point U+0000-U+FFFF, by the code point; 0 for "
            "none, and 0 after the last.",
            reverse_two_byte(reverse)),
    }
    outputs.update(edition_files)
    os.makedirs(out_dir, exist_ok=True)
    for file_name, text in outputs.items():
        with open(os.path.join(out_dir, file_name), "w", encoding="ascii", newline="\n") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
