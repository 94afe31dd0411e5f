# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

"""Starts a program on a pseudo terminal of its own, the size of the one this
process runs in, as the controlling terminal of a new session: for the test
helpers that stand between a terminal and the game and keep what passes."""
import fcntl
import os
import termios


def copy_size(master):
    """Gives the program's terminal the size of this process's own."""
    fcntl.ioctl(master, termios.TIOCSWINSZ, fcntl.ioctl(0, termios.TIOCGWINSZ, b"\0" * 8))


def start(command):
    """Runs `command` on a new pseudo terminal; answers its process id and
    the terminal's master side."""
    master, slave = os.openpty()
    copy_size(master)
    pid = os.fork()
    if pid == 0:
        os.close(master)
        os.setsid()
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
        for fd in (0, 1, 2):
            os.dup2(slave, fd)
        os.close(slave)
        os.execvp(command[0], command)
    os.close(slave)
    return pid, master
