#!/usr/bin/env python3
"""The include and slot checks, each run over a small tree with its fault planted.

Every case writes a tree of a few files, runs the check over it as CI runs it over the
repository, and judges the exit status and what the check says.
"""
import subprocess
import sys
import tempfile
import textwrap
import unittest
from pathlib import Path

SCRIPTS = Path(__file__).resolve().parent.parent.parent / "scripts"


def tree(files):
    folder = tempfile.TemporaryDirectory()
    root = Path(folder.name)
    for name, text in files.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(textwrap.dedent(text))
    return folder, root


def run(script, *args):
    done = subprocess.run([sys.executable, str(SCRIPTS / script), *args],
                          capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


class IncludeCheck(unittest.TestCase):
    def check(self, include, origin="app/tools/alpha/screen.cpp"):
        folder, root = tree({
            origin: f"{include}\nint x;\n",
            "app/tools/beta/sheet.h": "#pragma once\n",
            "app/shell/kit.h": "#pragma once\n",
            "scripts/include-check-allow.txt": "",
        })
        with folder:
            return run("include-check", "--root", str(root))

    def test_every_spelling_of_an_include_into_another_tool_is_caught(self):
        for include in ['#include "tools/beta/sheet.h"', '#include "app/tools/beta/sheet.h"',
                        "#include <tools/beta/sheet.h>", '#include "../beta/sheet.h"',
                        '#include "../../tools/beta/sheet.h"', "#  include<tools/beta/sheet.h>"]:
            with self.subTest(include=include):
                status, said = self.check(include)
                self.assertEqual(status, 1, said)
                self.assertIn("app/tools/alpha/screen.cpp -> app/tools/beta/sheet.h", said)

    def test_a_shared_area_reaching_into_a_tool_is_caught(self):
        status, said = self.check('#include "../tools/beta/sheet.h"', origin="app/shell/x.cpp")
        self.assertEqual(status, 1, said)
        self.assertIn("app/shell/x.cpp -> app/tools/beta/sheet.h", said)

    def test_includes_of_shared_areas_and_outside_files_pass(self):
        for include in ['#include "shell/kit.h"', "#include <shell/kit.h>",
                        '#include "../../shell/kit.h"', "#include <vector>",
                        '#include "missing/file.h"']:
            with self.subTest(include=include):
                status, said = self.check(include)
                self.assertEqual(status, 0, said)

    def test_the_repository_itself_passes(self):
        status, said = run("include-check")
        self.assertEqual(status, 0, said)


SLOT_HEADER = """\
    #pragma once
    #include <functional>
    struct Commands {
        std::function<void()> hook;
    };
"""


class SlotCheck(unittest.TestCase):
    def check(self, app_fill, test_fill="", allow=""):
        files = {"app/area/commands.h": SLOT_HEADER,
                 "app/area/commands.cpp": app_fill,
                 "tests/area/commands_test.cpp": test_fill,
                 "allow.txt": allow}
        folder, root = tree(files)
        with folder:
            return run("slot-check", "--allow", str(root / "allow.txt"), str(root))

    def test_a_slot_filled_nowhere_is_caught(self):
        status, said = self.check("void run(Commands& c) { if (c.hook) c.hook(); }\n")
        self.assertEqual(status, 1, said)
        self.assertIn("`hook` is filled nowhere", said)

    def test_a_slot_only_tests_fill_is_caught(self):
        status, said = self.check("void run(Commands& c) { if (c.hook) c.hook(); }\n",
                                  "void t(Commands& c) { c.hook = [] {}; }\n")
        self.assertEqual(status, 1, said)
        self.assertIn("`hook` is filled only by tests", said)

    def test_every_form_the_program_fills_a_slot_with_is_read(self):
        for fill in ["void f(Commands& c) { c.hook = [] {}; }",
                     "void f(Commands& c, std::function<void()> g) { c.hook = std::move(g); }",
                     "void f(Commands& c) { fillFrom(c.hook, given); }",
                     "void f(Commands& c) { fillFromMenu(c.hook, parts, \"save\"); }",
                     "void f(Commands* c) { fillFrom(c->hook, given); }",
                     "void f(Commands& c) { install(c.hook, [] {}); }",
                     "void f(Commands& c, Commands& d) { c.hook.swap(d.hook); }"]:
            with self.subTest(fill=fill):
                status, said = self.check(fill + "\n")
                self.assertEqual(status, 0, said)

    def test_a_listed_slot_passes_until_the_program_fills_it(self):
        allow = "hook # an optional hook whose caller has a default\n"
        status, said = self.check("void run(Commands& c) { if (c.hook) c.hook(); }\n", allow=allow)
        self.assertEqual(status, 0, said)
        status, said = self.check("void f(Commands& c) { fillFrom(c.hook, given); }\n",
                                  allow=allow)
        self.assertEqual(status, 1, said)
        self.assertIn("take it off the list", said)

    def test_the_repository_itself_passes(self):
        status, said = run("slot-check")
        self.assertEqual(status, 0, said)


if __name__ == "__main__":
    unittest.main()
