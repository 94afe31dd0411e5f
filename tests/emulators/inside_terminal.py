# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

"""Runs inside the terminal emulator under test: starts the game on a pseudo
terminal of its own, passes its output to the emulator unchanged while keeping
a copy of every byte, and passes the emulator's keys to it. Once the game has
ended it draws the pictures the test hands it, one at a time, in the same
window, so the test can photograph each one as the emulator draws it.

Usage: inside_terminal.py FOLDER COMMAND...
  FOLDER/output  every byte the game wrote, as it came
  FOLDER/status  the game's exit status, once it ended
  FOLDER/picture-N  written by the test: bytes to draw; FOLDER/drawn-N then
  says they were written. FOLDER/done ends this program.
"""
import os
import select
import signal
import sys
import tty

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import own_terminal  # noqa: E402

folder, command = sys.argv[1], sys.argv[2:]
log = open(os.path.join(folder, "output"), "wb", buffering=0)
pid, master = own_terminal.start(command)
signal.signal(signal.SIGWINCH, lambda *_: own_terminal.copy_size(master))
tty.setraw(0)


def write_all(fd, data):
    while data:
        data = data[os.write(fd, data):]


while True:
    try:
        ready, _, _ = select.select([0, master], [], [])
    except InterruptedError:
        continue
    if master in ready:
        try:
            data = os.read(master, 65536)
        except OSError:  # the game's side closed: it has ended
            data = b""
        if not data:
            break
        log.write(data)
        write_all(1, data)
    if 0 in ready:
        data = os.read(0, 1024)
        if data:
            write_all(master, data)

_, status = os.waitpid(pid, 0)
with open(os.path.join(folder, "status.tmp"), "w") as f:
    f.write(str(os.waitstatus_to_exitcode(status)))
os.rename(os.path.join(folder, "status.tmp"), os.path.join(folder, "status"))

# Keys typed from now on are read and dropped, so none shows on the pictures.
number = 0
while not os.path.exists(os.path.join(folder, "done")):
    picture = os.path.join(folder, "picture-%d" % number)
    if select.select([0], [], [], 0.05)[0]:
        os.read(0, 1024)
    if not os.path.exists(picture):
        continue
    with open(picture, "rb") as f:
        write_all(1, f.read())
    open(os.path.join(folder, "drawn-%d" % number), "w").close()
    number += 1
