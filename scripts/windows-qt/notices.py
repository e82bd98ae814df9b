#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the third-party notices of the Windows program: the copyright
notices and licence texts of everything that a static qingluo.exe links.

  notices.py --qtbase SOURCE BUILD OPTIONS_FILE ORIGIN
             --qtimageformats SOURCE BUILD OPTIONS_FILE ORIGIN
             --version V --compiler MINGW_G++ --output FILE

Run after the Windows Qt is built, while the source and build trees of its
two modules still exist. ORIGIN says where a module's source came from, in
words. What goes in is read from that build, not kept by hand:
  - each Qt module, with where its source came from and its configure options;
  - every entry of a module's qt_attribution.json files whose files the
    build's Makefiles of the linked libraries and plug-ins compile or include;
  - the Debian copyright files of the MinGW-w64 packages that hold the
    runtime libraries the compiler links statically (CRT, winpthreads,
    libstdc++, libgcc), with the common licence texts they refer to.
"""

import argparse
import json
import os
import re
import subprocess
import sys
import textwrap

# The parts of each module's build tree that end up in the program: the
# libraries and plug-ins it links, the first of which every build has. The
# host tools (moc, rcc, uic, qmake) and the modules it does not link are
# left out.
LINKED_PARTS = {
    "qtbase": ("src/corelib", "src/gui", "src/widgets", "src/winmain", "src/platformsupport",
               "src/plugins/platforms/windows", "src/plugins/imageformats",
               "src/plugins/styles", "src/3rdparty"),
    "qtimageformats": ("src/plugins/imageformats", "src/3rdparty"),
}
# How each module's part introduces its configure command.
CONFIGURE_COMMAND = {
    "qtbase": ("configured with:", "configure"),
    "qtimageformats": ("configured by the qmake of the qtbase module above with:", "qmake --"),
}

# Static libraries of the compiler and the MinGW-w64 runtime that every
# program links.
RUNTIME_FILES = (
    "libstdc++.a", "libgcc.a", "libgcc_eh.a", "libssp.a", "libwinpthread.a",
    "libmingw32.a", "libmingwex.a", "libmsvcrt.a", "crt2.o", "crtbegin.o",
)

RULE = "=" * 78


def read_text(path):
    with open(path, encoding="utf-8", errors="replace") as file:
        return file.read()


def makefiles(build, parts):
    for part in parts:
        for directory, _, files in os.walk(os.path.join(build, part)):
            for name in files:
                if name == "Makefile" or name.startswith("Makefile."):
                    yield os.path.join(directory, name)


def compiled_files(source, build, parts):
    """The source-tree files that the linked parts' Makefiles name: the
    sources they compile and every file those include."""
    source = os.path.realpath(source)
    found = set()
    for makefile in makefiles(build, parts):
        base = os.path.dirname(makefile)
        for token in re.split(r"[\s\\]+", read_text(makefile)):
            token = token.rstrip(":")
            if not token or token.startswith("-"):
                continue
            path = os.path.realpath(os.path.join(base, token))
            if path.startswith(source + os.sep) and os.path.isfile(path):
                found.add(os.path.relpath(path, source))
    return found


def attribution_entries(source):
    for directory, _, files in sorted(os.walk(source)):
        if "qt_attribution.json" not in files:
            continue
        # Qt's attribution files allow line breaks inside strings.
        data = json.loads(read_text(os.path.join(directory, "qt_attribution.json")),
                          strict=False)
        for entry in data if isinstance(data, list) else [data]:
            yield os.path.relpath(directory, source), entry


def entry_is_built(directory, entry, files):
    inside = [os.path.relpath(f, directory) for f in files
              if f.startswith(directory + os.sep)]
    if not inside:
        return False
    named = entry.get("Files", "").split()
    if not named:
        # A folder of its own under 3rdparty holds just that code; in Qt's
        # own folders an entry without a file list is named after its files.
        if "3rdparty" in directory.split(os.sep):
            return True
        return any(os.path.basename(f).startswith(entry.get("Id", "?")) for f in inside)
    return any(f == n or f.startswith(n.rstrip("/") + "/") or os.path.basename(f) == n
               for f in inside for n in named)


def licence_files(source, directory, entry):
    names = entry.get("LicenseFile", "")
    names = names if isinstance(names, list) else names.split()
    return [os.path.join(source, directory, name) for name in names]


def wrap(text):
    """Lines of at most 78 characters, with commands and versions kept whole."""
    return textwrap.wrap(text, 78, break_on_hyphens=False, break_long_words=False)


class Module:
    """One Qt module as built: its name, trees, origin and options."""

    def __init__(self, name, values):
        self.name = name
        self.source, self.build, options, self.origin = values
        self.options = read_text(options).split()
        self.files = compiled_files(self.source, self.build, LINKED_PARTS[name])
        first = LINKED_PARTS[name][0] + "/"
        if not any(f.startswith(first) for f in self.files):
            sys.exit("notices.py: the Makefiles in %s name no file of %s" % (self.build, first))
        self.built = [(d, e) for d, e in attribution_entries(self.source)
                      if entry_is_built(d, e, self.files)]


def module_section(module, version, licences_above):
    """The part of one module; licences_above maps the licence texts already
    given to the module that gave them."""
    introduction, command = CONFIGURE_COMMAND[module.name]
    lines = [RULE]
    lines += wrap("Qt %s, the %s module, under the GNU Lesser General Public License version 3 "
                  "(LGPL-3.0-only); its text, and the GNU General Public License version 3 "
                  "that it refers to, are at the end of this part." % (version, module.name))
    lines += [RULE, "", "Copyright (C) The Qt Company Ltd. and other contributors.", ""]
    lines += wrap("qingluo.exe links this module statically. It was built from %s, %s"
                  % (module.origin, introduction))
    lines += [
        "",
        "  %s %s" % (command, " ".join(module.options)),
        "",
        "and built with the MinGW-w64 compilers of Debian 12. The source of the",
        "program itself comes with it (qingluo_*.orig.tar.gz), so that you can",
        "build the program again against a changed Qt.",
        "",
        "This module, built in this way, contains the following third-party code.",
        "The list is taken from the files that the build compiled or included; it",
        "may name code that the compiler then left out, and it leaves out nothing",
        "that is in.",
        "",
    ]
    for directory, entry in module.built:
        lines += [
            "-" * 78,
            "%s%s" % (entry.get("Name", entry.get("Id")),
                      " " + entry["Version"] if "Version" in entry else ""),
            "  in %s/%s; licence: %s" % (module.name, directory,
                                         entry.get("LicenseId") or entry.get("License")),
        ]
        if "Homepage" in entry:
            lines.append("  " + entry["Homepage"])
        lines += ["", entry.get("Copyright", "").strip(), ""]
        for path in licence_files(module.source, directory, entry):
            lines += [read_text(path).rstrip(), ""]
    for name in ("LICENSE.LGPL3", "LICENSE.GPL3"):
        text = read_text(os.path.join(module.source, name)).rstrip()
        lines += ["-" * 78, "Qt %s: %s" % (module.name, name), ""]
        if text in licences_above:
            lines += ["(the same text as in the %s part above)" % licences_above[text], ""]
            continue
        licences_above[text] = module.name
        lines += [text, ""]
    return lines


def runtime_packages(compiler):
    packages = set()
    for name in RUNTIME_FILES:
        path = subprocess.run([compiler, "-print-file-name=" + name], check=True,
                              capture_output=True, text=True).stdout.strip()
        if not os.path.isabs(path):
            continue  # the compiler has no such library
        owner = subprocess.run(["dpkg", "-S", os.path.realpath(path)], capture_output=True,
                               text=True)
        if owner.returncode == 0:
            packages.add(owner.stdout.split(":")[0])
    return sorted(packages)


def runtime_section(compiler):
    lines = [
        RULE,
        "The MinGW-w64 runtime (C runtime start-up code and winpthreads) and the",
        "GCC runtime libraries (libstdc++, libgcc, libssp), which the compiler",
        "links into every program. libstdc++, libgcc and libssp are under the GNU",
        "General Public License version 3 with the GCC Runtime Library Exception,",
        "which lets them be linked into a program under any licence. Below, the",
        "Debian copyright files of the packages that hold them.",
        RULE,
        "",
    ]
    referred = set()
    seen = set()
    for package in runtime_packages(compiler):
        version = subprocess.run(["dpkg-query", "-W", "-f=${Version}", package],
                                 check=True, capture_output=True, text=True).stdout
        path = os.path.realpath("/usr/share/doc/%s/copyright" % package)
        lines += ["-" * 78, "Debian package %s %s" % (package, version), ""]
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
            lines += ["-" * 78, "/usr/share/common-licenses/" + name + " (as referred to above)",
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

    lines = [
        "Third-party notices for qingluo.exe",
        "",
        "qingluo.exe, the Windows program of 青萝卦师 (Qingluo Guashi), is free",
        "software under the GNU General Public License version 3 or later (see",
        "LICENSE.txt). It is one self-contained file: the code below is linked into",
        "it, and each part keeps its own licence and copyright notices, given here.",
        "",
    ]
    licences_above = {}
    for module in modules:
        lines += module_section(module, args.version, licences_above)
    lines += runtime_section(args.compiler)
    with open(args.output, "w", encoding="utf-8-sig", newline="\r\n") as output:
        output.write("\n".join(lines).rstrip() + "\n")
    for module in modules:
        print("notices.py: %s: %d third-party entries: %s" % (
            module.name, len(module.built),
            ", ".join(sorted({e.get("Id", d) for d, e in module.built}))))


if __name__ == "__main__":
    main()
