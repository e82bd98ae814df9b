#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
"""zip.py ARCHIVE EPOCH FOLDER FILE...: writes a zip archive that holds the
files under FOLDER/, in the order given, so that the same files always give
the same bytes: every entry gets the time EPOCH (seconds since 1970, UTC),
the mode 0644 and no extra fields (no owner, no access or change time)."""

import sys
import time
import zipfile


def main():
    archive, epoch, folder, files = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4:]
    # A zip entry's time has no zone and a resolution of two seconds; it
    # cannot be earlier than 1980.
    stamp = time.gmtime(max(epoch, 315532800))[:6]
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as output:
        for path in files:
            name = folder + "/" + path.replace("\\", "/").rsplit("/", 1)[-1]
            entry = zipfile.ZipInfo(name, date_time=stamp)
            entry.compress_type = zipfile.ZIP_DEFLATED
            entry.create_system = 3  # Unix, so that the mode below counts
            entry.external_attr = 0o100644 << 16
            # An entry given as a ZipInfo takes its own level, not the
            # archive's: without this one it would be deflated at zlib's 6.
            with open(path, "rb") as data:
                output.writestr(entry, data.read(), compresslevel=9)


if __name__ == "__main__":
    main()
