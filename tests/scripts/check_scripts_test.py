#!/usr/bin/env python3
"""The include, slot, namespace and Widgets-free link checks, each run over a small tree with its fault planted.

Every case writes a tree of a few files, runs the check over it as CI runs it over the
repository, and judges the exit status and what the check says.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest
from pathlib import Path

SCRIPTS = Path(__file__).resolve().parent.parent.parent / "scripts"
CMAKE_MODULES = SCRIPTS.parent / "cmake"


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
            "app/services/client/session.h": "#pragma once\n",
            "app/storage/files/atomic.h": "#pragma once\n",
            "app/maps/base_map/tiles.h": "#pragma once\n",
            "app/program/gate/root_gate.h": "#pragma once\n",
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

    def test_the_ground_reaching_above_it_is_caught(self):
        cases = [('#include "services/client/session.h"', "app/services/client/session.h"),
                 ('#include "../../storage/files/atomic.h"', "app/storage/files/atomic.h"),
                 ("#include <maps/base_map/tiles.h>", "app/maps/base_map/tiles.h"),
                 ('#include "app/program/gate/root_gate.h"', "app/program/gate/root_gate.h")]
        for include, target in cases:
            with self.subTest(include=include):
                status, said = self.check(include, origin="app/shell/home/home_screen.cpp")
                self.assertEqual(status, 1, said)
                self.assertIn(f"reaches above the ground: app/shell/home/home_screen.cpp -> {target}",
                              said)

    def test_a_tool_or_a_shared_area_reaching_into_the_frame_is_caught(self):
        for origin in ["app/tools/alpha/screen.cpp", "app/freeform/x.cpp", "app/services/x/y.cpp",
                       "app/storage/x/y.h", "app/export/x.cpp"]:
            with self.subTest(origin=origin):
                status, said = self.check('#include "program/gate/root_gate.h"', origin=origin)
                self.assertEqual(status, 1, said)
                self.assertIn(f"reaches into the program's frame: {origin} -> "
                              "app/program/gate/root_gate.h", said)

    def test_the_frame_and_the_floors_above_the_ground_include_downwards(self):
        cases = [("app/program/root_app.cpp", '#include "services/client/session.h"'),
                 ("app/program/root_app.cpp", '#include "gate/root_gate.h"'),
                 ("app/program/gate/x.cpp", '#include "shell/kit.h"'),
                 ("app/app_main.cpp", '#include "program/gate/root_gate.h"'),
                 ("app/services/x/y.cpp", '#include "storage/files/atomic.h"'),
                 ("app/maps/x/y.cpp", '#include "shell/kit.h"'),
                 ("app/tools/alpha/screen.cpp", '#include "services/client/session.h"')]
        for origin, include in cases:
            with self.subTest(origin=origin, include=include):
                status, said = self.check(include, origin=origin)
                self.assertEqual(status, 0, said)

    def test_an_allowed_crossing_passes_and_a_gone_one_fails(self):
        for listed, present, expected in [(True, True, 0), (True, False, 1), (False, True, 1)]:
            with self.subTest(listed=listed, present=present):
                entry = "app/freeform/x.cpp -> app/memo/memo.h  # waits for a shared home\n"
                folder, root = tree({
                    "app/freeform/x.cpp": ('#include "memo/memo.h"\n' if present else "") +
                    "int x;\n",
                    "app/memo/memo.h": "#pragma once\n",
                    "scripts/include-check-allow.txt": entry if listed else "",
                })
                with folder:
                    status, said = run("include-check", "--root", str(root))
                self.assertEqual(status, expected, said)

    def test_the_list_cannot_allow_a_crossing_up_the_floors(self):
        for origin, target in [("app/shell/x.cpp", "storage/files/atomic.h"),
                               ("app/storage/x.cpp", "program/frame.h")]:
            with self.subTest(origin=origin):
                entry = f"{origin} -> app/{target}  # waits for a slot\n"
                folder, root = tree({
                    origin: f'#include "{target}"\nint x;\n',
                    f"app/{target}": "#pragma once\n",
                    "scripts/include-check-allow.txt": entry,
                })
                with folder:
                    status, said = run("include-check", "--root", str(root))
                self.assertEqual(status, 1, said)
                self.assertIn("which the list cannot allow", said)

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


class NamespaceCheck(unittest.TestCase):
    LIST = """\
        app/cad: quillmark::cad
        app/export/print_page: quillmark::print_page quillmark::print_page::detail
        app/storage: quillmark

        app/storage/old.h -> quillmark::primer  # not moved yet
        """

    def check(self, files, listed=None):
        folder, root = tree({"scripts/namespace-check-list.txt": listed or self.LIST,
                             "app/storage/old.h": "namespace quillmark::primer {\n}\n",
                             "app/storage/keep.h": "namespace quillmark {}\n", **files})
        with folder:
            return run("namespace-check", "--root", str(root))

    def test_every_way_of_opening_a_tool_namespace_in_a_shared_folder_is_caught(self):
        for text in ["namespace quillmark::freeform {\nint x;\n}  // namespace quillmark::freeform\n",
                     "namespace quillmark {\nnamespace freeform {\nint x;\n}\n}\n",
                     "namespace quillmark {\ninline namespace freeform { int x; }\n}\n",
                     "namespace quillmark::cad {\n}\nnamespace quillmark::freeform {\n}\n"]:
            with self.subTest(text=text):
                status, said = self.check({"app/cad/text.h": text})
                self.assertEqual(status, 1, said)
                self.assertIn("app/cad/text.h: opens quillmark::freeform", said)

    def test_a_sub_folder_takes_its_parents_line_and_listed_sub_namespaces_pass(self):
        status, said = self.check({
            "app/export/print_page/model/doc.h": "namespace quillmark::print_page {\n"
                                                 "namespace detail {\n}\n"
                                                 "namespace {\n}\n"
                                                 "namespace alias = detail;\n}\n",
            "app/cad/text.cpp": '// namespace quillmark::freeform {\nconst char* t = "namespace x {";\n'
                                "namespace quillmark::cad {\nstruct A { int f() { return 1; } };\n}\n"})
        self.assertEqual(status, 0, said)

    def test_an_unlisted_sub_namespace_and_an_unlisted_folder_fail(self):
        status, said = self.check({
            "app/cad/text.h": "namespace quillmark::cad::fields {\n}\n",
            "app/maps/view.h": "namespace quillmark::maps {\n}\n"})
        self.assertEqual(status, 1, said)
        self.assertIn("app/cad/text.h: opens quillmark::cad::fields", said)
        self.assertIn("app/maps/view.h: its folder has no line on the list", said)

    def test_a_listed_file_that_left_the_tool_namespace_must_leave_the_list(self):
        status, said = self.check({"app/storage/old.h": "namespace quillmark::storage {\n}\n"},
                                  listed=self.LIST + "app/storage: quillmark quillmark::storage\n")
        self.assertEqual(status, 1, said)
        self.assertIn("app/storage/old.h -> quillmark::primer: listed, but the file no longer", said)

    def test_the_repository_itself_passes(self):
        status, said = run("namespace-check")
        self.assertEqual(status, 0, said)


# A small CMake tree: `sound` reaches Qt Gui only; every other library reaches Qt Widgets in one
# of the ways a link can be written. The fake Qt targets stand in for the real ones.
WIDGETS_TREE = """\
cmake_minimum_required(VERSION 3.25)
project(plant LANGUAGES CXX)
include({modules}/QuillmarkWithoutWidgets.cmake)
file(WRITE ${{CMAKE_BINARY_DIR}}/x.cpp "")
set(x ${{CMAKE_BINARY_DIR}}/x.cpp)
add_library(Qt6::Widgets INTERFACE IMPORTED)
add_library(Qt6::Gui INTERFACE IMPORTED)
add_library(screen STATIC ${{x}})
target_link_libraries(screen PUBLIC Qt6::Widgets)
add_library(plain STATIC ${{x}})
target_link_libraries(plain PUBLIC Qt6::Gui)
add_library(sound STATIC ${{x}})
target_link_libraries(sound PRIVATE plain)
add_library(middle STATIC ${{x}})
target_link_libraries(middle PRIVATE screen)
add_library(private_chain STATIC ${{x}})
target_link_libraries(private_chain PRIVATE plain middle)
add_library(other::screen ALIAS screen)
add_library(through_alias STATIC ${{x}})
target_link_libraries(through_alias PUBLIC other::screen)
add_library(under_condition STATIC ${{x}})
target_link_libraries(under_condition PRIVATE $<$<CONFIG:Debug>:screen>)
add_library(headers INTERFACE)
target_link_libraries(headers INTERFACE Qt6::Widgets)
add_library(through_interface STATIC ${{x}})
target_link_libraries(through_interface PUBLIC headers)
add_library(shared_screen SHARED ${{x}})
target_link_libraries(shared_screen PRIVATE screen)
add_library(through_shared STATIC ${{x}})
target_link_libraries(through_shared PUBLIC shared_screen)
add_library(by_file STATIC ${{x}})
target_link_libraries(by_file PRIVATE /usr/lib/libQt6Widgets.so.6)
qm_without_widgets(sound)
qm_write_widgets_free_closure(${{CMAKE_BINARY_DIR}}/sound.txt)
qm_without_widgets(private_chain through_alias under_condition through_interface through_shared
  by_file)
qm_write_widgets_free_closure(${{CMAKE_BINARY_DIR}}/planted.txt)
"""


def cmake():
    return os.environ.get("QM_CMAKE") or shutil.which("cmake") or "cmake"


class WidgetsFreeCheck(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder, root = tree({"CMakeLists.txt": WIDGETS_TREE.format(modules=CMAKE_MODULES)})
        cls.build = root / "build"
        done = subprocess.run([cmake(), "-S", str(root), "-B", str(cls.build)],
                              capture_output=True, text=True)
        assert done.returncode == 0, done.stdout + done.stderr

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def judge(self, closure):
        done = subprocess.run([cmake(), f"-DCLOSURE={self.build / closure}", "-P",
                               str(CMAKE_MODULES / "QuillmarkWithoutWidgetsCheck.cmake")],
                              capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr

    def test_a_library_that_reaches_no_widgets_passes(self):
        status, said = self.judge("sound.txt")
        self.assertEqual(status, 0, said)
        self.assertIn("1 libraries build without Qt Widgets: sound", said)

    def test_every_way_of_linking_widgets_is_caught_with_its_chain(self):
        status, said = self.judge("planted.txt")
        self.assertNotEqual(status, 0, said)
        for chain in ["private_chain links Qt Widgets: private_chain -> middle -> screen -> Qt6::Widgets",
                      "through_alias links Qt Widgets: through_alias -> other::screen -> screen -> Qt6::Widgets",
                      "under_condition links Qt Widgets: under_condition -> screen -> Qt6::Widgets",
                      "through_interface links Qt Widgets: through_interface -> headers -> Qt6::Widgets",
                      "through_shared links Qt Widgets: "
                      "through_shared -> shared_screen -> screen -> Qt6::Widgets",
                      "by_file links Qt Widgets: by_file -> libQt6Widgets.so.6"]:
            with self.subTest(chain=chain):
                self.assertIn(chain, said)
        self.assertIn("6 link(s) to Qt Widgets", said)

    def test_a_missing_closure_fails(self):
        status, said = self.judge("none.txt")
        self.assertNotEqual(status, 0, said)
        self.assertIn("no link closure to judge", said)


class FuzzObjectStaleness(unittest.TestCase):
    """The shared fuzz objects are judged from the folder their compile ran in, whichever fuzzer's
    folder asks: an object whose source changed is compiled again, an unchanged one is kept."""

    def stale(self, root, asking_from):
        common = SCRIPTS.parent / "tests" / "fuzz_common.sh"
        done = subprocess.run(
            ["sh", "-c", f'. "{common}"; fuzz_object_stale "$1"', "sh",
             str(root / "objects" / "a.o")],
            cwd=asking_from, capture_output=True, text=True)
        return done.returncode == 0

    def test_an_object_is_judged_from_where_it_was_compiled(self):
        folder, root = tree({"src/a.cpp": "int a;\n", "src/a.h": "#pragma once\n",
                             "tests/deep/down/x": "", "objects/a.o": ""})
        with folder:
            compiled_in = root / "tests" / "deep"
            # As the compiler cache writes them: relative to the folder the compile ran in.
            (root / "objects" / "a.o.d").write_text(
                "a.o.tmp.1: \\\n ../../src/a.cpp \\\n ../../src/a.h\n")
            (root / "objects" / "a.o.cwd").write_text(f"{compiled_in}\n")
            old = 1_000_000_000
            for name in ("src/a.cpp", "src/a.h"):
                os.utime(root / name, (old, old))
            for asking in (compiled_in, root / "tests" / "deep" / "down", root):
                self.assertFalse(self.stale(root, asking), asking)
            os.utime(root / "src" / "a.h", None)  # the header changes after the compile
            for asking in (compiled_in, root / "tests" / "deep" / "down", root):
                self.assertTrue(self.stale(root, asking), asking)

    def test_an_object_whose_dependencies_name_no_file_is_stale(self):
        folder, root = tree({"objects/a.o": ""})
        with folder:
            (root / "objects" / "a.o.d").write_text("a.o: ../gone.cpp\n")
            (root / "objects" / "a.o.cwd").write_text(f"{root / 'objects'}\n")
            self.assertTrue(self.stale(root, root))
            (root / "objects" / "a.o.cwd").unlink()
            self.assertTrue(self.stale(root, root))


if __name__ == "__main__":
    unittest.main()
