# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

"""Runs a program on a pseudo terminal of its own inside the test's terminal,
keeps every byte it writes in a file, and answers its question whether the
terminal has synchronized output (DECRQM 2026) as told: "set" or "reset" (the
mode is there), "unrecognized" (it is not), or "none" (no answer, as from a
terminal without DECRQM). Whatever the outer terminal answers itself is kept
from the program.

Usage: answering_terminal.py LOG set|reset|unrecognized|none COMMAND...
"""
import os
import re
import select
import sys
import termios
import tty

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import own_terminal  # noqa: E402

log_path, answer, command = sys.argv[1], sys.argv[2], sys.argv[3:]
QUESTION = b"\x1b[?2026$p"
REPLIES = {"set": b"\x1b[?2026;1$y", "reset": b"\x1b[?2026;2$y",
           "unrecognized": b"\x1b[?2026;0$y", "none": b""}
OUTER_REPLY = re.compile(rb"\x1b\[\?2026;\d\$y")

pid, master = own_terminal.start(command)
saved = termios.tcgetattr(0)
tty.setraw(0)
log = open(log_path, "wb", buffering=0)
seen = b""
try:
    while True:
        ready, _, _ = select.select([0, master], [], [])
        if master in ready:
            try:
                data = os.read(master, 65536)
            except OSError:
                break
            if not data:
                break
            log.write(data)
            os.write(1, data)
            # The question may come split across reads.
            if QUESTION in seen + data:
                os.write(master, REPLIES[answer])
                data = b""
            seen = (seen + data)[-len(QUESTION) + 1:]
        if 0 in ready:
            data = OUTER_REPLY.sub(b"", os.read(0, 1024))
            if data:
                os.write(master, data)
finally:
    termios.tcsetattr(0, termios.TCSAFLUSH, saved)
_, status = os.waitpid(pid, 0)
code = os.waitstatus_to_exitcode(status)
sys.exit(128 - code if code < 0 else code)  # a signal's end as a shell reports it
