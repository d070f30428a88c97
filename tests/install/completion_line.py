#!/usr/bin/env python3
"""Completes command lines in a real interactive bash on a pseudo-terminal, as a user's TAB does.

    completion_line.py COMPLETION_FILE PROGRAM_DIR LINE...

For each LINE, types it into a bash that has sourced COMPLETION_FILE (with PROGRAM_DIR first in
PATH), presses TAB, and prints readline's line as it then stands, one per output line: what the
completion inserted, backslashes and all.
"""
import os
import pty
import select
import sys
import time

MARK = "<<line:"


def read_until(fd, needle, timeout=10.0):
    data = b""
    deadline = time.monotonic() + timeout
    while needle not in data:
        left = deadline - time.monotonic()
        if left <= 0:
            raise SystemExit(f"bash did not answer; it wrote {data!r}")
        ready, _, _ = select.select([fd], [], [], left)
        if ready:
            chunk = os.read(fd, 65536)
            if not chunk:
                raise SystemExit(f"bash ended; it wrote {data!r}")
            data += chunk
    return data


def main():
    completion, program_dir, lines = sys.argv[1], sys.argv[2], sys.argv[3:]
    env = dict(os.environ, PATH=program_dir + os.pathsep + os.environ.get("PATH", ""),
               PS1="$ ", TERM="dumb", INPUTRC="/dev/null")
    pid, fd = pty.fork()
    if pid == 0:
        os.execvpe("bash", ["bash", "--norc", "--noprofile", "-i"], env)
    # C-x prints the line that readline holds, between marks, and leaves it empty.
    setup = (f"source '{completion}'; bind 'set bell-style none'; "
             f"bind -x '\"\\C-x\": printf \"{MARK}%s>>\\n\" \"$READLINE_LINE\"; READLINE_LINE='; "
             "echo ready\n")
    os.write(fd, setup.encode())
    read_until(fd, b"ready\r\n")
    for line in lines:
        os.write(fd, line.encode() + b"\t")
        time.sleep(0.3)
        os.write(fd, b"\x18")
        out = read_until(fd, b">>\r\n").decode(errors="replace")
        shown = out[out.rindex(MARK) + len(MARK):out.rindex(">>\r\n")]
        print(shown)
    os.write(fd, b"exit\n")
    os.waitpid(pid, 0)


main()
