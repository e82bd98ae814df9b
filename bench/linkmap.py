#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
"""linkmap.py MAP [TOP]: where the bytes of a linked program come from.

Reads a GNU ld map file (link with -Wl,-Map=FILE) and sums the sizes of the
input sections that end up in the file (code, data, read-only data,
exception tables; not .bss and not debug sections) by archive and by
object, and prints the largest TOP (default 25) of each."""

import collections
import os
import re
import sys

ENTRY = re.compile(r"^\s*(\.\S+)?\s+0x([0-9a-fA-F]+)\s+0x([0-9a-fA-F]+)\s+(\S.*)$")
SKIPPED = (".bss", ".debug", ".stab", ".comment", ".note", ".gnu", "COMMON")


def owner(path):
    """(archive, object) of an input file: libQt5Core.a(qstring.o)."""
    match = re.match(r"^(.*)\((.*)\)$", path)
    if match:
        return os.path.basename(match.group(1)), match.group(2)
    return "(objects)", os.path.basename(path)


def main():
    path = sys.argv[1]
    top = int(sys.argv[2]) if len(sys.argv) > 2 else 25
    archives = collections.Counter()
    objects = collections.Counter()
    pending = None  # a section name alone on its line, its numbers on the next
    in_map = False
    with open(path, encoding="utf-8", errors="replace") as lines:
        for line in lines:
            if line.startswith("Linker script and memory map"):
                in_map = True
                continue
            if not in_map:
                continue
            name_only = re.match(r"^ (\.\S+)\s*$", line)
            if name_only:
                pending = name_only.group(1)
                continue
            match = ENTRY.match(line)
            if not match:
                pending = None
                continue
            section = match.group(1) or pending
            pending = None
            size = int(match.group(3), 16)
            source = match.group(4).strip()
            if not section or size == 0 or section.startswith(SKIPPED) or source.startswith("*"):
                continue
            if " " in source and not source.endswith(")"):
                continue  # a symbol or an assignment, not an input file
            archive, obj = owner(source)
            archives[archive] += size
            objects[archive + "(" + obj + ")"] += size
    total = sum(archives.values())
    print("%d bytes of sections from input files" % total)
    print("\nby archive:")
    for name, size in archives.most_common(top):
        print("%10d  %5.1f %%  %s" % (size, 100.0 * size / total, name))
    print("\nby object:")
    for name, size in objects.most_common(top):
        print("%10d  %5.1f %%  %s" % (size, 100.0 * size / total, name))


if __name__ == "__main__":
    main()
