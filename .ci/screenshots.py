#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks the screenshots that run.sh takes on a machine with no display:

  screenshots.py BUILD_DIR | PNG...

build/release/screenshot.png at 100 % and screenshot-150.png at 150 % must
be PNG pictures of the whole window (501 x 281, and 752 x 422), not blank,
and show a reading: text in the explanation box, which is empty until
显示批语 is pressed. Pictures named by themselves (the arm64 program's) are
checked as pictures at 100 %.
"""

import subprocess
import sys

WIDTH, HEIGHT = 501, 281
# The inside of the explanation box at 100 %, left of and below its frame.
TEXT_BOX = (20, 150, 480, 200)


def read_pnm(path):
    """The width, height and grey values of a PNG, through netpbm."""
    with open(path, "rb") as file:
        if file.read(8) != b"\x89PNG\r\n\x1a\n":
            sys.exit("FAIL: %s is not a PNG" % path)
    data = subprocess.run(["pngtopnm", path], check=True, capture_output=True).stdout
    fields = data.split(maxsplit=4)
    magic, width, height, maximum = fields[0], int(fields[1]), int(fields[2]), int(fields[3])
    pixels = fields[4]
    if magic == b"P6":  # RGB: one grey value a pixel
        pixels = bytes((pixels[i] + pixels[i + 1] + pixels[i + 2]) // 3
                       for i in range(0, len(pixels), 3))
    elif magic != b"P5" or maximum != 255:
        sys.exit("FAIL: %s is an unexpected kind of picture (%s)" % (path, magic))
    return width, height, pixels


def check(path, scale):
    width, height, pixels = read_pnm(path)
    expected = (round(WIDTH * scale + 0.01), round(HEIGHT * scale + 0.01))
    if (width, height) != expected:
        sys.exit("FAIL: %s is %d x %d, not %d x %d" % ((path, width, height) + expected))
    levels = len(set(pixels))
    if levels < 16:
        sys.exit("FAIL: %s is blank (%d grey levels)" % (path, levels))
    left, top, right, bottom = (round(v * scale) for v in TEXT_BOX)
    dark = sum(1 for y in range(top, bottom) for x in range(left, right)
               if pixels[y * width + x] < 128)
    if dark < 50 * scale * scale:
        sys.exit("FAIL: %s shows no reading: the explanation box is empty" % path)
    print("%s: %d x %d, %d grey levels, %d dark pixels in the explanation box"
          % (path, width, height, levels, dark))


def main():
    for argument in sys.argv[1:]:
        if argument.endswith(".png"):
            check(argument, 1.0)
        else:
            check(argument + "/screenshot.png", 1.0)
            check(argument + "/screenshot-150.png", 1.5)


if __name__ == "__main__":
    main()
