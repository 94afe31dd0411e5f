#!/usr/bin/env python3
# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT
"""The calls one key press makes in the adventure, file by file, for
tools/trace-key-press.

Runs a game built with tools/trace/call_tracer.c on a pseudo-terminal, on the
adventure fixture world with its enemies left out (so no chase runs between
the keys), presses the Right arrow once the first screen stands, then stops
the game with Q and Y. The press is what runs from the moment the device's
wait for input wakes to the moment it waits again: its two codes read through
the device, the key decoder and the key queue, each decoded and played by the
adventure's turn and shown by its view, and the next screen written.

Prints the calls as a tree of units, a unit being a file with its header
(calls within one unit folded into it, each with the functions entered
there), then how often each unit was entered from another, and whether any
unit was entered again while the press was still inside it: on the way down
and back, each file at most once. Exits 1 when one was.

usage: key_press.py GAME
"""
import collections
import os
import pty
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import fcntl

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
RIGHT = b"\x1b[C"


def read_until(fd, predicate, timeout):
    """Reads the terminal's output until predicate(all so far) or the time is up."""
    seen = b""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        ready, _, _ = select.select([fd], [], [], 0.05)
        if ready:
            try:
                seen += os.read(fd, 65536)
            except OSError:
                break
            if predicate(seen):
                return seen
    return seen


def quiet(fd, seconds):
    """Reads until nothing has come for that long."""
    while True:
        ready, _, _ = select.select([fd], [], [], seconds)
        if not ready:
            return
        try:
            if not os.read(fd, 65536):
                return
        except OSError:
            return


def play(game, work):
    world = os.path.join(work, "world")
    shutil.copytree(os.path.join(ROOT, "tests", "fixtures", "adventure_world"), world)
    with open(os.path.join(world, "map_info", "enemies1.txt"), "w") as f:
        f.write("# no enemies: nothing moves between the keys\n")
    trace = os.path.join(work, "calls.txt")
    env = {"HOME": work, "TERM": "xterm-256color", "LANG": "C.UTF-8", "TRACE_CALLS": trace,
           "PATH": os.environ.get("PATH", "/usr/bin:/bin")}
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(world)
        os.execve(game, [game, "--adventure"], env)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    # The title first: a new game.
    title = read_until(fd, lambda out: b"New game" in out, 20)
    if b"New game" not in title:
        os.kill(pid, signal.SIGKILL)
        sys.exit("key_press.py: the adventure's title did not come")
    quiet(fd, 0.3)
    os.write(fd, b"\r")
    first = read_until(fd, lambda out: "Lv 1".encode() in out, 20)
    if b"Lv 1" not in first:
        os.kill(pid, signal.SIGKILL)
        sys.exit("key_press.py: the adventure's first screen did not come")
    quiet(fd, 0.5)
    pressed = time.monotonic_ns()
    os.write(fd, RIGHT)
    quiet(fd, 0.5)
    os.write(fd, b"q")
    quiet(fd, 0.3)
    os.write(fd, b"y")
    read_until(fd, lambda out: False, 2)
    os.waitpid(pid, 0)
    return trace, pressed


def symbols(game, offsets):
    """offset -> (function, file relative to the sources), from the symbol
    table and the file each function is declared in (nm -l reads it from the
    debug information; a header's inline function is its header's)."""
    out = subprocess.run(["nm", "-l", "-C", "--defined-only", game], capture_output=True,
                         text=True, check=True).stdout.splitlines()
    named = {}
    for line in out:
        fields = line.split(None, 2)
        if len(fields) < 3 or fields[1].lower() not in ("t", "w"):
            continue
        name, _, place = fields[2].rpartition("\t")
        if not name:
            name, place = fields[2], ""
        path = place.rsplit(":", 1)[0]
        if path.startswith(ROOT + "/"):
            path = path[len(ROOT) + 1:]
        name = name.replace("(anonymous namespace)::", "")
        named[int(fields[0], 16)] = (re.sub(r"\(.*\)( const)?$", "", name), path)
    return {o: named.get(o, (hex(o), "?")) for o in offsets}


class Node:
    def __init__(self, function, file):
        self.function, self.file, self.children = function, file, []


def segment(events, named, pressed):
    """The call tree of the key press: the frames open when the device's wait
    woke, and everything called from them until it waits again."""
    stack = [Node("(the program)", "")]
    started = False
    for entering, offset, ns in events:
        function, file = named[offset]
        waiting = function.endswith("WaitForInput")
        if not started and ns >= pressed:
            started = True
            # The open frames: the way down to the wait that woke.
            root = Node(stack[1].function, stack[1].file) if len(stack) > 1 else stack[0]
            chain = [root]
            for frame in stack[2:]:
                node = Node(frame.function, frame.file)
                chain[-1].children.append(node)
                chain.append(node)
            stack = chain
        if entering:
            node = Node(function, file)
            stack[-1].children.append(node)
            stack.append(node)
            if started and waiting:
                return stack[0]
        else:
            if len(stack) > 1:
                stack.pop()
    return stack[0]


def unit(path):
    """A file and its header are one unit: console/queued_device.h and .cpp
    are console/queued_device."""
    return os.path.splitext(path)[0]


def fold(node):
    """A tree of units: each node a unit with the functions entered there,
    its children the units it called into, in order."""
    folded = {"unit": unit(node.file), "functions": [node.function], "children": []}

    def walk(n, into):
        for child in n.children:
            if unit(child.file) == into["unit"]:
                if child.function not in into["functions"]:
                    into["functions"].append(child.function)
                walk(child, into)
            else:
                sub = {"unit": unit(child.file), "functions": [child.function], "children": []}
                into["children"].append(sub)
                walk(child, sub)

    walk(node, folded)
    return folded


def merge(children, depth):
    """Calls from one unit into another shown once with their count: those
    one after another near the top, where the order tells the story, and all
    of them further down."""
    merged = []
    for child in children:
        same = [m for m in merged if m["unit"] == child["unit"]]
        if depth >= 3 and same or merged and merged[-1]["unit"] == child["unit"]:
            into = same[0] if depth >= 3 else merged[-1]
            into["calls"] += 1
            for f in child["functions"]:
                if f not in into["functions"]:
                    into["functions"].append(f)
            into["children"] += child["children"]
        else:
            merged.append(dict(child, calls=1))
    for m in merged:
        m["children"] = merge(m["children"], depth + 1)
    return merged


def show(node, depth, lines):
    calls = f" x{node['calls']}" if node.get("calls", 1) > 1 else ""
    names = ", ".join(f.split("::")[-1] for f in node["functions"][:5])
    more = ", ..." if len(node["functions"]) > 5 else ""
    lines.append(f"{'  ' * depth}{node['unit']}{calls}  ({names}{more})")
    for child in node["children"]:
        show(child, depth + 1, lines)


def reentries(node, above, found):
    if node["unit"] in above:
        found.append(" -> ".join(above + [node["unit"]]))
    for child in node["children"]:
        reentries(child, above + [node["unit"]], found)


def entries(node, counts):
    for child in node["children"]:
        counts[child["unit"]] += child.get("calls", 1)
        entries(child, counts)


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    game = os.path.abspath(argv[1])
    with tempfile.TemporaryDirectory() as work:
        trace, pressed = play(game, work)
        with open(trace) as f:
            f.readline()  # the load address: the offsets are from it
            events = []
            for line in f:
                kind, offset, ns = line.split()
                events.append((kind == ">", int(offset, 16), int(ns)))
    named = symbols(game, {offset for _, offset, _ in events})
    tree = fold(segment(events, named, pressed))
    tree["children"] = merge(tree["children"], 1)
    lines = []
    show(tree, 0, lines)
    print("\n".join(lines))
    counts = collections.Counter()
    entries(tree, counts)
    print()
    print(f"{len(counts) + 1} units (a file with its header); entries from another unit:")
    for file, n in sorted(counts.items(), key=lambda kv: (-kv[1], kv[0])):
        print(f"  {n:3d}  {file}")
    found = []
    reentries(tree, [], found)
    if found:
        print("\nentered again while the press is still inside it:")
        for path in found:
            print("  " + path)
        return 1
    print("\nno unit is entered again while the press is still inside it")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
