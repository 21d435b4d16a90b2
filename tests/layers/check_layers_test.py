#!/usr/bin/env python3
"""scripts/check-layers on small trees: each offence ends the check with 1 and is named."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts/check-layers"

# A tree with no offence: a unit in a machine room, one in the library above it
# including it, and a program including the library.
CLEAN = {
    "library/machine/pc/vga.h": "",
    "library/foundation/object.h": '#include "vga.h"\n',
    "library/foundation/object.cpp": '#include "object.h"\n',
    "library/windows/control.h": '#include "object.h"\n',
    "tools/reskeep/reskeep.cpp": '#include "control.h"\n#include "vga.h"\n',
}

CASES = [
    ("clean", {}, []),
    ("upward include",
     {"library/foundation/object.cpp": '#include "object.h"\n#include "control.h"\n'},
     ['library/foundation/object.cpp: includes "control.h" of library/windows, a room above it']),
    ("two units in a cycle",
     {"library/windows/window.h": '#include "control.h"\n',
      "library/windows/control.cpp": '#include "control.h"\n#include "window.h"\n'},
     ["library/windows: units include each other: control -> window -> control"]),
    ("three units in a cycle, through their sources",
     {"library/windows/a.h": "", "library/windows/a.cpp": '#include "b.h"\n',
      "library/windows/b.h": "", "library/windows/b.cpp": '#include "c.h"\n',
      "library/windows/c.h": "", "library/windows/c.cpp": '#include "a.h"\n'},
     ["library/windows: units include each other: a -> b -> c -> a"]),
    ("a program including another's files",
     {"tools/glidevue/viewer.cpp": '#include "resource_file.h"\n',
      "tools/reskeep/resource_file.h": ""},
     ['tools/glidevue/viewer.cpp: includes "resource_file.h" of tools/reskeep, a room beside it']),
    ("another room's private header",
     {"library/machine/pc/private/ports_table.h": "",
      "library/machine/dos/dos_files.cpp": '#include "ports_table.h"\n'},
     ['library/machine/dos/dos_files.cpp: includes "ports_table.h", private to library/machine/pc']),
    ("an include by a path",
     {"library/windows/control.cpp": '#include "../foundation/object.h"\n'},
     ['library/windows/control.cpp: includes "../foundation/object.h" by a path']),
    ("a host header above the machine, through a machine header",
     {"library/machine/pc/vga.h": "#include <unistd.h>\n"},
     ["library/machine/pc/vga.h: includes <unistd.h>, which only the machine may"]),
]


def run_check(files, *options):
    with tempfile.TemporaryDirectory() as root:
        for name, text in {**CLEAN, **files}.items():
            path = pathlib.Path(root, name)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        return subprocess.run([sys.executable, str(SCRIPT), *options, root],
                              capture_output=True, text=True)


class CheckLayersTest(unittest.TestCase):
    def test_each_offence_is_named(self):
        for name, files, offences in CASES:
            with self.subTest(name):
                result = run_check(files)
                self.assertEqual(result.returncode, 1 if offences else 0, result.stdout)
                for offence in offences:
                    self.assertIn(offence, result.stdout.splitlines())

    def test_show_names_the_rooms_and_what_they_include(self):
        lines = run_check({}, "--show").stdout.splitlines()
        self.assertIn("floor 6: library/foundation includes library/machine/pc", lines)
        self.assertIn("floor 11: tools/reskeep includes library/machine/pc, library/windows", lines)


if __name__ == "__main__":
    unittest.main()
