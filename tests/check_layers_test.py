#!/usr/bin/env python3
"""The layer check passes on the tree and fails on an include planted in a copy of its sources.

    tests/check_layers_test.py SOURCE_ROOT
"""
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
SCRIPT = ROOT / "scripts" / "check_layers.py"
sys.path.insert(0, str(SCRIPT.parent))
import check_layers  # noqa: E402


class LayerCheck(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.copy = pathlib.Path(self.folder.name)
        for path in check_layers.sources(ROOT):
            target = self.copy / path.relative_to(ROOT)
            target.parent.mkdir(parents=True, exist_ok=True)
            shutil.copyfile(path, target)

    def tearDown(self):
        self.folder.cleanup()

    def check(self):
        return subprocess.run([sys.executable, str(SCRIPT), str(self.copy)],
                              capture_output=True, text=True)

    def plant(self, relative, include):
        path = self.copy / relative
        self.assertTrue(path.is_file(), relative)
        path.write_text(include + "\n" + path.read_text(encoding="utf-8"), encoding="utf-8")

    def test_the_tree_passes(self):
        result = self.check()
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "")

    def test_a_planted_include_is_a_fault(self):
        cases = [
            # a test of a low layer reaching up to the windows
            ("tests/workbook/xls/records_test.cpp", '#include "ui/main/MainWindow.h"',
             "tests/workbook/xls/ may not include ui/main/MainWindow.h"),
            # a test reaching into a test folder that is not the support
            ("tests/phonelist/list_sort_test.cpp", '#include "tests/report/PhoneListSheetCheck.h"',
             "tests/phonelist/ may not include tests/report/PhoneListSheetCheck.h"),
            # the benchmarks reaching the program's own folder
            ("bench/main.cpp", '#include "app/CommandLine.h"',
             "bench/ may not include app/CommandLine.h"),
            # an angle-bracket include of the tree's own header
            ("tests/core/safefile_test.cpp", "#include <workbook/model/SheetModel.h>",
             "tests/core/ may not include workbook/model/SheetModel.h"),
            # a folder of the windows reaching up to the main window
            ("ui/look/Skin.cpp", '#include "ui/main/MainWindow.h"',
             "ui/look/ may not include ui/main/MainWindow.h\nloop: ui/main -> ui/look -> ui/main"),
            # a use that is allowed only through another layer, not directly
            ("workbook/render/TextLayout.cpp", '#include "core/SafeFile.h"',
             "workbook/render/ may not include core/SafeFile.h"),
        ]
        for relative, include, fault in cases:
            with self.subTest(relative=relative):
                original = (self.copy / relative).read_text(encoding="utf-8")
                self.plant(relative, include)
                try:
                    result = self.check()
                finally:
                    (self.copy / relative).write_text(original, encoding="utf-8")
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertEqual(result.stderr, f"{relative}: {fault}\n")

    def test_an_include_round_a_loop_is_a_fault(self):
        self.plant("core/SafeFile.cpp", '#include "phonelist/editing/ListSort.h"')
        result = self.check()
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, "core/SafeFile.cpp: core/ may not include "
                         "phonelist/editing/ListSort.h\nloop: core -> phonelist/editing -> core\n")

    def test_a_source_in_no_layer_is_a_fault(self):
        (self.copy / "extras").mkdir()
        (self.copy / "extras" / "Helper.cpp").write_text("int helper() { return 1; }\n")
        result = self.check()
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, "extras/Helper.cpp: in no layer\n")


if __name__ == "__main__":
    unittest.main()
