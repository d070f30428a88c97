#!/usr/bin/env python3
"""Runs the shell blocks of the README and of docs/ as a reader would type them.

The convention of the documents: a block fenced as ```sh is run; a block fenced as ```console
(a transcript, or commands that need root, the network or a build of their own) or ```text is
shown and not run, except that a ```text block that follows an ```sh block with nothing but blank
lines between them is that block's output, which must be exactly what the block writes to
standard output and standard error together. The blocks of one document run in order, each as
one script under `sh -e` in the C locale, in a scratch directory of that document which is also
HOME and holds a copy of `examples/` and `build/ci`, a link to the build tree under test, with
the tree's bin directory first on PATH: the commands run there exactly as they are written for
the top of a clone after the quick start. A block fails when it exits with a status other than
0 or writes other than its output block. Every relative link of a document must name a file of
the source tree.

usage: run_doc_blocks.py SOURCE_DIR BUILD_DIR DOCUMENT...
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

FENCE = re.compile(r"^```(\S*)\s*$")
LINK = re.compile(r"\]\(([^)#\s]+)(?:#[^)]*)?\)")


def blocks_of(path):
    """The fenced blocks of a document: (line of the fence, kind, text, whether the block follows
    the one before it with nothing but blank lines between them)."""
    blocks, kind, start, lines = [], None, 0, []
    prose_since_block = True
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            fence = FENCE.match(line.rstrip("\n"))
            if kind is None and fence:
                kind, start, lines = fence.group(1), number, []
            elif kind is not None and line.rstrip("\n") == "```":
                blocks.append((start, kind, "".join(lines), not prose_since_block))
                kind, prose_since_block = None, False
            elif kind is not None:
                lines.append(line)
            elif line.strip():
                prose_since_block = True
    if kind is not None:
        raise SystemExit(f"{path}:{start}: the block is never closed")
    return blocks


def broken_links(source, path):
    """The relative links of a document that name no file."""
    text = open(path, encoding="utf-8").read()
    base = os.path.dirname(path)
    missing = []
    for target in LINK.findall(text):
        if re.match(r"^[a-z]+:", target):
            continue
        resolved = os.path.normpath(os.path.join(base, target))
        if not os.path.exists(resolved) or not resolved.startswith(source):
            missing.append(target)
    return missing


def run_document(source, build, path):
    """Runs the document's sh blocks; returns (blocks run, failures)."""
    failures = []
    shown = os.path.relpath(path, source)
    for target in broken_links(source, path):
        failures.append(f"{shown}: the link {target} names no file")
    scratch = tempfile.mkdtemp(prefix="doc-blocks-")
    try:
        shutil.copytree(os.path.join(source, "examples"), os.path.join(scratch, "examples"))
        os.makedirs(os.path.join(scratch, "build"))
        os.symlink(build, os.path.join(scratch, "build", "ci"))
        env = dict(os.environ)
        env["HOME"] = scratch
        env["PATH"] = os.path.join(build, "bin") + os.pathsep + env.get("PATH", "")
        env.pop("GCONV_PATH", None)
        env["LC_ALL"] = "C"
        blocks = blocks_of(path)
        ran = 0
        for i, (line, kind, text, _) in enumerate(blocks):
            if kind != "sh":
                continue
            ran += 1
            result = subprocess.run(["sh", "-e", "-c", text], cwd=scratch, env=env,
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                    timeout=300)
            output = result.stdout.decode("utf-8", "replace")
            if result.returncode != 0:
                failures.append(f"{shown}:{line}: exit status {result.returncode}\n"
                                f"{text}--- its output:\n{output}")
                continue
            following = blocks[i + 1] if i + 1 < len(blocks) else None
            if following and following[1] == "text" and following[3] and output != following[2]:
                failures.append(f"{shown}:{line}: the output is not that of the block at line "
                                f"{following[0]}\n{text}--- its output:\n{output}")
        return ran, failures
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def main():
    if len(sys.argv) < 4:
        raise SystemExit(__doc__)
    source = os.path.realpath(sys.argv[1])
    build = os.path.realpath(sys.argv[2])
    total, failures = 0, []
    for document in sys.argv[3:]:
        ran, failed = run_document(source, build, os.path.realpath(document))
        print(f"{os.path.relpath(document, source)}: {ran} blocks run, {len(failed)} failed")
        total += ran
        failures += failed
    for failure in failures:
        print("FAIL: " + failure, file=sys.stderr)
    # The README's quick start alone has blocks to run: none at all means the convention broke.
    if total == 0:
        print("FAIL: no block fenced as sh in any document", file=sys.stderr)
        return 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
