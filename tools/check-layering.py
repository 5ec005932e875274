#!/usr/bin/env python3
"""Checks the include lines of the source tree against the layering rules.

  base/                  includes nothing outside base/
  core/ and model/       include no ui/ file and nothing from app/
  app/ui/App.h           is included only by app/, a ui/ folder or a test
  geo/ and radio/        lie below the application: nothing from app/
  a subsystem's ui/      reaches another subsystem's windows only through the
                         window registry by class name (the seams below)

Test folders may include the shared test support (tests/). Prints each
offending include with its file and line, and exits 1 when there is one.
Usage: check-layering.py [ROOT]
"""
import os
import re
import sys

SUBSYSTEMS = {"prefs", "geo", "radio", "conditions", "propagation", "satellites",
              "logbook", "schedule", "stations", "jupiter", "cluster"}
BELOW_APP = {"geo", "radio"}
SOURCE_EXT = (".h", ".hpp", ".cpp", ".cc", ".in")

# Header-only seams between subsystems' window folders, each with its reason.
ALLOWED_UI = {
    "geo/ui/CountryPopup.h": "a country chooser widget geo offers every window, not a window",
    "propagation/ui/GraylineStations.h": "header-only interface the schedule windows call to draw a transmitter path on the grayline map",
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def parts_of(path):
    return path.replace("\\", "/").split("/")


def check_include(src, inc):
    """Returns the reason the include breaks a rule, or None."""
    sp = parts_of(src)
    ip = parts_of(inc)
    top, itop = sp[0], ip[0]
    in_tests = "tests" in sp or top == "tests" or "fuzz" in sp
    if in_tests and itop == "tests":
        return None
    if top == "base" and itop != "base":
        return "base/ includes nothing outside base/"
    if ("core" in sp or "model" in sp) and "tests" not in sp and "bench" not in sp:
        if itop == "app":
            return "a core includes nothing from app/"
        if "ui" in ip[:-1]:
            return "a core includes no ui/ file"
    if inc == "app/ui/App.h" and not (top == "app" or "ui" in sp[:-1] or in_tests):
        return "only app/, a ui/ folder or a test includes app/ui/App.h"
    if top in BELOW_APP and itop == "app" and not in_tests:
        return top + "/ lies below the application and includes nothing from app/"
    if (top in SUBSYSTEMS and itop in SUBSYSTEMS and itop != top
            and "ui" in ip[:-1] and inc not in ALLOWED_UI):
        return "another subsystem's windows are reached through the window registry"
    return None


def skip_dir(root, name):
    full = os.path.join(root, name)
    return (name.startswith(".") or name.startswith("build")
            or os.path.exists(os.path.join(full, "CMakeCache.txt")))


def check_tree(root):
    problems = []
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = sorted(d for d in dirnames if not skip_dir(dirpath, d))
        for name in sorted(filenames):
            if not name.endswith(SOURCE_EXT):
                continue
            full = os.path.join(dirpath, name)
            rel = os.path.relpath(full, root).replace(os.sep, "/")
            try:
                with open(full, encoding="utf-8", errors="replace") as f:
                    lines = f.readlines()
            except OSError as e:
                problems.append(f"{rel}: cannot read: {e}")
                continue
            for n, line in enumerate(lines, 1):
                m = INCLUDE.match(line)
                if not m or "/" not in m.group(1):
                    continue
                why = check_include(rel, m.group(1))
                if why:
                    problems.append(f'{rel}:{n}: #include "{m.group(1)}": {why}')
    return problems


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    problems = check_tree(root)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include line(s) break the layering")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
