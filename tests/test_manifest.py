#!/usr/bin/env python3
"""The build's manifest and its reader, tools/manifest.py:

- Copied: a build folder copied whole keeps a manifest that names the original's
  programs; the reader refuses it, naming both folders, so that bench/run.py --build
  COPY and the tools never run programs that the user did not point at. A manifest
  alone in a folder, as the tests write their stand-ins (Build.save), is still read.

    test_manifest.py --build build/release Copied
"""

import argparse
import os
import shutil
import sys
import tempfile
import unittest

# Run as python3 tests/test_manifest.py too, not only with -m: the tree's packages from its root.
if not __package__:
    sys.path[0] = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

from tests import runner
from tools import manifest


HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, help="the build folder")
    return parser.parse_known_args()


ARGS, UNITTEST_ARGS = parse_args()
BUILD = os.path.abspath(ARGS.build)


class Copied(unittest.TestCase):
    def copy(self, tmp):
        folder = os.path.join(tmp, "copy")
        os.makedirs(folder)
        for name in ["manifest.json", "CMakeCache.txt"]:  # as cp -r copies them
            shutil.copy(os.path.join(BUILD, name), folder)
        return folder

    def test_the_build_itself_is_read(self):
        build = manifest.load(BUILD)
        self.assertEqual(os.path.realpath(build.binary_dir), os.path.realpath(BUILD))

    def test_a_copied_folder_is_refused_naming_both(self):
        with tempfile.TemporaryDirectory() as tmp:
            folder = self.copy(tmp)
            with self.assertRaises(manifest.Refused, msg="a copied build folder was read") as e:
                manifest.load(folder)
            message = str(e.exception)
            own = manifest.load(BUILD).binary_dir
            self.assertIn(f"the manifest of the build in {own}, not of {folder}", message)

    def test_the_tools_refuse_it(self):
        with tempfile.TemporaryDirectory() as tmp:
            folder = self.copy(tmp)
            for command in (
                ["-m", "tools.manifest", folder, "comp_relabel"],
                ["-m", "bench.run", "--build", folder, "--quick"],
            ):
                with self.subTest(command[1]):
                    p = manifest.run([sys.executable] + command, capture_output=True, text=True)
                    self.assertEqual(p.returncode, 1, f"{command[1]} ran on a copy: {p.stderr}")
                    self.assertIn(f"not of {folder}", p.stderr)
                    self.assertEqual(p.stdout, "", f"{command[1]} printed on a copy")

    def test_a_stand_in_manifest_is_read(self):
        with tempfile.TemporaryDirectory() as tmp:
            folder = os.path.join(tmp, "saved")
            manifest.load(BUILD).save(folder)
            self.assertEqual(
                sorted(manifest.load(folder).programs), sorted(manifest.load(BUILD).programs)
            )


if __name__ == "__main__":
    runner.main(UNITTEST_ARGS)
