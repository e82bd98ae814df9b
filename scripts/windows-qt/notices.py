#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the third-party notices of the Windows program: the copyright
notices and licence texts of everything that a static qingluo.exe links.

  notices.py --qtbase SOURCE BUILD OPTIONS_FILE ORIGIN
             --qtimageformats SOURCE BUILD OPTIONS_FILE ORIGIN
             --version V --compiler MINGW_G++ --output FILE

Run while the source and build trees of the Windows Qt's two modules still
exist (ORIGIN says in words where a module's source came from). What goes
in is read from that build: each module with its origin and configure
options; every entry of its qt_attribution.json files whose files the
Makefiles of the linked libraries and plug-ins compile or include; the
Debian copyright files of the MinGW-w64 packages that hold the runtime
libraries the compiler links in, with the licence texts they refer to.
"""

import argparse
import json
import os
import re
import subprocess
import sys
import textwrap

# The parts of each module's build tree that end up in the program (the
# first of which every build has), and how its configure command is told.
LINKED_PARTS = {
    "qtbase": ("src/corelib", "src/gui", "src/widgets", "src/winmain", "src/platformsupport",
               "src/plugins/platforms/windows", "src/plugins/imageformats",
               "src/plugins/styles", "src/3rdparty"),
    "qtimageformats": ("src/plugins/imageformats", "src/3rdparty"),
}
CONFIGURE_COMMAND = {
    "qtbase": ("configured with:", "configure"),
    "qtimageformats": ("configured by the qmake of the qtbase module above with:", "qmake --"),
}
# The static libraries of the compiler and the runtime that every program links.
RUNTIME_FILES = ("libstdc++.a", "libgcc.a", "libgcc_eh.a", "libssp.a", "libwinpthread.a",
                 "libmingw32.a", "libmingwex.a", "libmsvcrt.a", "crt2.o", "crtbegin.o")
RULE, LINE = "=" * 78, "-" * 78


def read_text(path):
    with open(path, encoding="utf-8", errors="replace") as file:
        return file.read()


def wrap(text):
    """Lines of at most 78 characters, with commands and versions kept whole."""
    return textwrap.wrap(text, 78, break_on_hyphens=False, break_long_words=False)


def compiled_files(source, build, parts):
    """The source-tree files that the linked parts' Makefiles name: the
    sources they compile and every file those include."""
    source, found = os.path.realpath(source), set()
    for part in parts:
        for directory, _, files in os.walk(os.path.join(build, part)):
            for name in (f for f in files if f == "Makefile" or f.startswith("Makefile.")):
                for token in re.split(r"[\s\\]+", read_text(os.path.join(directory, name))):
                    token = token.rstrip(":")
                    if not token or token.startswith("-"):
                        continue
                    path = os.path.realpath(os.path.join(directory, token))
                    if path.startswith(source + os.sep) and os.path.isfile(path):
                        found.add(os.path.relpath(path, source))
    return found


def entry_is_built(directory, entry, files):
    inside = [os.path.relpath(f, directory) for f in files if f.startswith(directory + os.sep)]
    if not inside:
        return False
    named = entry.get("Files", "").split()
    if not named:
        # A folder of its own under 3rdparty holds just that code; in Qt's
        # own folders an entry without a file list is named after its files.
        return ("3rdparty" in directory.split(os.sep)
                or any(os.path.basename(f).startswith(entry.get("Id", "?")) for f in inside))
    return any(f == n or f.startswith(n.rstrip("/") + "/") or os.path.basename(f) == n
               for f in inside for n in named)


class Module:
    """One Qt module as built: its name, trees, origin, options and the
    attribution entries of the code it compiled."""

    def __init__(self, name, values):
        self.name = name
        self.source, self.build, options, self.origin = values
        self.options = read_text(options).split()
        files = compiled_files(self.source, self.build, LINKED_PARTS[name])
        if not any(f.startswith(LINKED_PARTS[name][0] + "/") for f in files):
            sys.exit("notices.py: the Makefiles in %s name no file of %s"
                     % (self.build, LINKED_PARTS[name][0]))
        self.built = []
        for directory, _, names in sorted(os.walk(self.source)):
            if "qt_attribution.json" in names:
                # Qt's attribution files allow line breaks inside strings.
                data = json.loads(read_text(os.path.join(directory, "qt_attribution.json")),
                                  strict=False)
                relative = os.path.relpath(directory, self.source)
                self.built += [(relative, e) for e in (data if isinstance(data, list) else [data])
                               if entry_is_built(relative, e, files)]

    def section(self, version, licences_above):
        """The module's part; licences_above maps the licence texts already
        given to the module that gave them."""
        introduction, command = CONFIGURE_COMMAND[self.name]
        lines = [RULE] + wrap(
            "Qt %s, the %s module, under the GNU Lesser General Public License version 3 "
            "(LGPL-3.0-only); its text, and the GNU General Public License version 3 "
            "that it refers to, are at the end of this part." % (version, self.name))
        lines += [RULE, "", "Copyright (C) The Qt Company Ltd. and other contributors.", ""]
        lines += wrap("qingluo.exe links this module statically. It was built from %s, %s"
                      % (self.origin, introduction))
        lines += ["", "  %s %s" % (command, " ".join(self.options)), "",
                  "and built with the MinGW-w64 compilers of Debian 12. The source of the",
                  "program itself comes with it (qingluo_*.orig.tar.gz), so that you can",
                  "build the program again against a changed Qt.", "",
                  "This module, built in this way, contains the following third-party code.",
                  "The list is taken from the files that the build compiled or included; it",
                  "may name code that the compiler then left out, and it leaves out nothing",
                  "that is in.", ""]
        for directory, entry in self.built:
            lines += [LINE, "%s%s" % (entry.get("Name", entry.get("Id")),
                                      " " + entry["Version"] if "Version" in entry else ""),
                      "  in %s/%s; licence: %s" % (self.name, directory,
                                                   entry.get("LicenseId") or entry.get("License"))]
            if "Homepage" in entry:
                lines.append("  " + entry["Homepage"])
            lines += ["", entry.get("Copyright", "").strip(), ""]
            names = entry.get("LicenseFile", "")
            for name in names if isinstance(names, list) else names.split():
                lines += [read_text(os.path.join(self.source, directory, name)).rstrip(), ""]
        for name in ("LICENSE.LGPL3", "LICENSE.GPL3"):
            text = read_text(os.path.join(self.source, name)).rstrip()
            lines += [LINE, "Qt %s: %s" % (self.name, name), ""]
            if text in licences_above:
                lines += ["(the same text as in the %s part above)" % licences_above[text], ""]
            else:
                licences_above[text] = self.name
                lines += [text, ""]
        return lines


def run(*command, check=True):
    return subprocess.run(command, check=check, capture_output=True, text=True)


def runtime_section(compiler):
    lines = [RULE,
             "The MinGW-w64 runtime (C runtime start-up code and winpthreads) and the",
             "GCC runtime libraries (libstdc++, libgcc, libssp), which the compiler",
             "links into every program. libstdc++, libgcc and libssp are under the GNU",
             "General Public License version 3 with the GCC Runtime Library Exception,",
             "which lets them be linked into a program under any licence. Below, the",
             "Debian copyright files of the packages that hold them.", RULE, ""]
    packages = set()
    for name in RUNTIME_FILES:
        path = run(compiler, "-print-file-name=" + name).stdout.strip()
        owner = os.path.isabs(path) and run("dpkg", "-S", os.path.realpath(path), check=False)
        if owner and owner.returncode == 0:  # a library that the compiler has
            packages.add(owner.stdout.split(":")[0])
    referred, seen = set(), set()
    for package in sorted(packages):
        version = run("dpkg-query", "-W", "-f=${Version}", package).stdout
        path = os.path.realpath("/usr/share/doc/%s/copyright" % package)
        lines += [LINE, "Debian package %s %s" % (package, version), ""]
        if path in seen:
            lines += ["(the same copyright file as above)", ""]
            continue
        seen.add(path)
        text = read_text(path)
        referred.update(re.findall(r"/usr/share/common-licenses/([A-Za-z0-9.+-]+[A-Za-z0-9])", text))
        lines += [text.rstrip(), ""]
    for name in sorted(referred):
        path = os.path.realpath("/usr/share/common-licenses/" + name)
        if os.path.isfile(path):
            lines += [LINE, "/usr/share/common-licenses/" + name + " (as referred to above)",
                      "", read_text(path).rstrip(), ""]
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for name in LINKED_PARTS:
        parser.add_argument("--" + name, nargs=4, required=True,
                            metavar=("SOURCE", "BUILD", "OPTIONS_FILE", "ORIGIN"))
    for option in ("version", "compiler", "output"):
        parser.add_argument("--" + option, required=True)
    args = parser.parse_args()
    modules = [Module(name, getattr(args, name)) for name in LINKED_PARTS]
    lines = ["Third-party notices for qingluo.exe", "",
             "qingluo.exe, the Windows program of 青萝卦师 (Qingluo Guashi), is free",
             "software under the GNU General Public License version 3 or later (see",
             "LICENSE.txt). It is one self-contained file: the code below is linked into",
             "it, and each part keeps its own licence and copyright notices, given here.", ""]
    licences_above = {}
    for module in modules:
        lines += module.section(args.version, licences_above)
    lines += runtime_section(args.compiler)
    with open(args.output, "w", encoding="utf-8-sig", newline="\r\n") as output:
        output.write("\n".join(lines).rstrip() + "\n")
    for module in modules:
        print("notices.py: %s: %d third-party entries: %s" % (
            module.name, len(module.built), ", ".join(sorted({e.get("Id", d) for d, e in module.built}))))


if __name__ == "__main__":
    main()
