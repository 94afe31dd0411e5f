#!/usr/bin/env python3
# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT
"""Checks that every relative link of the Markdown files in a folder leads
to a file or folder inside it: [text](target), ![alt](target) and the
src and href of HTML tags, outside code blocks and code spans. Links with a
scheme (https:, mailto:) and links to an anchor alone are not followed.

usage: check_links.py FOLDER

Prints each broken link as file:line: target and exits 1 when there is any.
"""
import pathlib
import re
import sys

MARKDOWN_LINK = re.compile(r"!?\[[^\]]*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
HTML_LINK = re.compile(r"\b(?:src|href)=\"([^\"]+)\"")
SCHEME = re.compile(r"^[a-zA-Z][a-zA-Z0-9+.-]*:")


def links(text):
    """(line number, target) of each link outside code."""
    fenced = False
    for number, line in enumerate(text.splitlines(), 1):
        if line.lstrip().startswith("```"):
            fenced = not fenced
            continue
        if fenced or line.startswith(("    ", "\t")):
            continue
        line = re.sub(r"`[^`]*`", "", line)
        for pattern in (MARKDOWN_LINK, HTML_LINK):
            for match in pattern.finditer(line):
                yield number, match.group(1)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.split("\n\n")[1])
    root = pathlib.Path(sys.argv[1]).resolve()
    broken = 0
    for page in sorted(root.rglob("*.md")):
        for number, target in links(page.read_text(encoding="utf-8")):
            if SCHEME.match(target) or target.startswith("#"):
                continue
            path = (page.parent / target.split("#")[0]).resolve()
            if not path.exists() or root not in (path, *path.parents):
                print(f"{page.relative_to(root)}:{number}: {target}")
                broken += 1
    sys.exit(1 if broken else 0)


if __name__ == "__main__":
    main()
