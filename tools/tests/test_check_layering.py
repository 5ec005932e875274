#!/usr/bin/env python3
"""The layering check: fails on each kind of wrong include in a fixture tree
and passes on a tree that keeps the rules."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-layering.py")

GOOD = {
    "base/core/Paths.cpp": '#include "base/core/Paths.h"\n#include <QDir>\n',
    "base/net/tests/NetTest.cpp": '#include "tests/kit/TestServers.h"\n',
    "geo/core/Grid.cpp": '#include "base/core/TextUtil.h"\n#include "Grid.h"\n',
    "geo/model/Model.cpp": '#include "geo/core/Grid.h"\n',
    "radio/ui/Terminal.cpp": '#include "radio/core/RigControlClass.h"\n',
    "schedule/ui/Window.cpp": '#include "app/ui/App.h"\n#include "propagation/ui/GraylineStations.h"\n'
                              '#include "geo/ui/CountryPopup.h"\n#include "schedule/ui/Other.h"\n',
    "schedule/tests/WindowTest.cpp": '#include "app/ui/App.h"\n#include "tests/support/FakePlatform.h"\n',
    "app/ui/App.cpp": '#include "app/ui/App.h"\n#include "geo/ui/CountryPopup.h"\n',
    "build/x/moc.cpp": '#include "app/ui/App.h"\n',  # build trees are not read
}

BAD = [
    ("base/core/Paths.cpp", '#include "app/ui/App.h"\n', "base/ includes nothing outside base/"),
    ("base/ui/List.cpp", '#include "geo/core/Grid.h"\n', "base/ includes nothing outside base/"),
    ("logbook/core/Store.cpp", '#include "logbook/ui/Window.h"\n', "a core includes no ui/ file"),
    ("geo/model/Model.cpp", '#include "app/core/Old.h"\n', "a core includes nothing from app/"),
    ("stations/vhfuhf/core/Db.cpp", '  #  include "app/ui/QmWindow.h"\n', "a core includes nothing from app/"),
    ("jupiter/Helper.cpp", '#include "app/ui/App.h"\n', "only app/, a ui/ folder or a test includes app/ui/App.h"),
    ("radio/ui/Terminal.cpp", '#include "app/ui/QmWindow.h"\n', "radio/ lies below the application"),
    ("schedule/ui/Window.cpp", '#include "satellites/ui/TrackingWindow.h"\n', "through the window registry"),
]


def write_tree(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
    # A build tree is recognised by its cache file.
    if "build/x/moc.cpp" in files:
        open(os.path.join(root, "build", "CMakeCache.txt"), "w").close()


def run(root):
    return subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)


class LayeringCheck(unittest.TestCase):
    def test_tree_that_keeps_the_rules_passes(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, GOOD)
            r = run(root)
            self.assertEqual(r.returncode, 0, r.stdout)
            self.assertEqual(r.stdout, "")

    def test_each_wrong_include_is_named_with_file_line_and_rule(self):
        for rel, text, why in BAD:
            with self.subTest(rel=rel, include=text.strip()):
                with tempfile.TemporaryDirectory() as root:
                    files = dict(GOOD)
                    files[rel] = "// first line\n" + text
                    write_tree(root, files)
                    r = run(root)
                    self.assertEqual(r.returncode, 1, r.stdout)
                    lines = r.stdout.splitlines()
                    self.assertEqual(len(lines), 2, r.stdout)
                    self.assertTrue(lines[0].startswith(rel + ":2: #include "), lines[0])
                    self.assertIn(why, lines[0])

    def test_the_project_tree_passes(self):
        r = run(os.path.join(os.path.dirname(SCRIPT), ".."))
        self.assertEqual(r.returncode, 0, r.stdout)


if __name__ == "__main__":
    unittest.main()
