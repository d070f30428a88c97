#!/usr/bin/env python3
"""Fails when a file of a lower layer includes a header of a higher one.

The layers, lowest first: the public headers (include/icv/), the engine (generic_iconv/), the
encodings (encodings/), the module glue (module/), the gconv module (gconv/). Each sees only its
own folder and the layers below it. The host (host/) sees only its own folder and the public headers: of the module it knows
only the loaded file. Includes without a folder name are files beside the includer.

The build enforces the same (each layer's library sees only the include directories of its own
layer and those below, icv_layer_include_directory in cmake/icv_module.cmake); this check
confirms it from the sources, also for files that no build compiles.

Usage: check_layers.py SOURCE_DIR
"""
import pathlib
import re
import sys

PUBLIC = "icv"
# What each layer's folder may include, by the first component of the included path.
ALLOWED = {
    "include": {PUBLIC},
    "generic_iconv": {PUBLIC, "generic_iconv"},
    "encodings": {PUBLIC, "generic_iconv", "encodings"},
    "module": {PUBLIC, "generic_iconv", "encodings", "module"},
    # The gconv module for glibc: a glue of its own over the module's specialised instances.
    "gconv": {PUBLIC, "generic_iconv", "encodings", "module", "gconv"},
    "host": {PUBLIC, "host"},
}
# Headers that a layer may include against the rule: the grammars of GB18030, GBK, GB2312 and
# strict UTF-8, which include nothing but each other and which the converter's report shares with
# the encodings' readers.
EXCEPTIONS = {
    ("host", "encodings/gb18030/gb18030_bytes.h"),
    ("host", "encodings/gbk/gbk_bytes.h"),
    ("host", "encodings/gb2312/gb2312_bytes.h"),
    ("host", "encodings/utf8/utf8_bytes.h"),
}
# The kernel tables of the 2000 edition's pairs, whose choice the converter names (--version),
# seen by one file of it (host/icv/kernel_names.cpp), which its own library builds.
EXCEPTIONS |= {
    ("host", "module/gb18030_utf8/gb18030_utf8_kernels.h"),
    ("host", "module/utf8_gb18030/utf8_gb18030_kernels.h"),
}
SOURCE_SUFFIXES = {".c", ".cpp", ".h"}
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')


def project_folders(root):
    """The names by which a file of the project is included: its top folders and the public one."""
    return {p.name for p in root.iterdir() if p.is_dir() and not p.name.startswith(".")} | {PUBLIC}


def violations(root):
    folders = project_folders(root)
    for layer, allowed in ALLOWED.items():
        for path in sorted((root / layer).rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES:
                continue
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match or "/" not in match.group(1):
                    continue
                first = match.group(1).split("/", 1)[0]
                if (layer, match.group(1)) in EXCEPTIONS:
                    continue
                if first in folders and first not in allowed:
                    yield f"{path.relative_to(root)}:{number}: {layer}/ includes {match.group(1)}"


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    found = list(violations(pathlib.Path(sys.argv[1])))
    for message in found:
        print(message)
    if found:
        print(f"includes pointing upwards: {len(found)}")
        sys.exit(1)


if __name__ == "__main__":
    main()
