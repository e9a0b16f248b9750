#!/usr/bin/env python3
"""The messages that the READMEs and the Windows usage text show, against the table
of messages in messages.py, the one list of them, and each method as the README and
the manual pages describe it: text only, no program runs.

And every script of the tree runs the obvious way, python3 PATH, from any folder.

And the packages that the README and docs/building.md name are the ones the build's
CPack is configured to make.

    test_documents.py [--build DIR --cmake CMAKE] [Documents | Methods | Scripts | Packages]
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

# Run as python3 tests/test_documents.py too, not only with -m: the tree's packages from its root.
if not __package__:
    sys.path[0] = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

from tests import messages, runner
from tests.messages import PROGRAMS


SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", help="a configured build folder, for the Packages tests")
    parser.add_argument("--cmake", default="cmake", help="cmake, which reads its CPack settings")
    return parser.parse_known_args()


ARGS, UNITTEST_ARGS = parse_args()


class Documents(unittest.TestCase):
    """The messages that the READMEs and the Windows usage text show are real ones,
    each of the program it names; the usage text shows every message."""

    def shown_in(self, path):
        with open(os.path.join(SOURCE, path), encoding="utf-8") as f:
            content = f.read()
        if path.endswith(".md"):  # fenced blocks, and code spans outside them
            fence = re.compile(r"^```[^\n]*\n(.*?)^```", re.M | re.S)
            lines = [line for block in fence.findall(content) for line in block.splitlines()]
            lines += re.findall(r"`([^`\n]+)`", fence.sub("", content))
        else:
            lines = content.splitlines()
        return messages.shown(lines)

    def check_real(self, path):
        listed = self.shown_in(path)
        for name, message in listed:
            if messages.shape(message) not in messages.shapes(name):
                self.fail(f"{path} shows '{name}: {message}', which {name} never gives")
        return [messages.shape(message) for _, message in listed]

    def test_readme(self):
        self.check_real("README.md")

    def test_readme_example_files(self):
        # the quick start's command and the Windows ones read these: a file renamed
        # in the tree, or misspelt in the README, would fail as the user runs them
        with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
            named = {x.rstrip(".") for x in re.findall(r"\bexamples[/\\]([\w.-]+)", f.read())}
        self.assertIn("two-components.txt", named)
        for name in sorted(named):
            with self.subTest(name):
                self.assertTrue(
                    os.path.isfile(os.path.join(SOURCE, "examples", name)),
                    f"README.md names examples/{name}, which is not in the tree",
                )

    def test_installed_readme(self):
        self.check_real("packaging/README")

    def test_usage_text(self):
        listed = set(self.check_real("packaging/usage.txt"))
        every = set().union(*(messages.shapes(name) for name in PROGRAMS))
        self.assertEqual(every - listed, set(), "packaging/usage.txt does not show these")


def words(text):
    """Text as a reader sees it, in lower case, blanks collapsed: a page's macros
    (".Nm", ".Ar n", "Ns") give their words, a Markdown code span its text."""
    out = []
    for line in text.splitlines():
        if line.startswith("."):
            line = line.split(None, 1)[1] if " " in line else ""
        out.append(line.replace(" Ns ", "").replace("\\-", "-").replace("`", ""))
    return " ".join(" ".join(out).lower().split())


def readme_rows_and_pages():
    """(program, its folder, its page's method text, its row of the README's table of
    methods), for each program."""
    with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
        rows = [line for line in f if line.startswith("| `comp_")]
    for name in PROGRAMS:
        folder = name[len("comp_") :]
        with open(os.path.join(SOURCE, folder, "page.cmake")) as f:
            pages = f.read()
        (page,) = re.findall(rf"set\({name}_method \[=\[\n(.*?)\]=\]\)", pages, re.S)
        (row,) = [line for line in rows if line.startswith(f"| `{name}` |")]
        yield name, folder, page, row


class Methods(unittest.TestCase):
    """Each method is described once, in its manual page (<method>/page.cmake): every
    clause of the README table's method cell is the page's words."""

    def test_readme_cells_are_the_pages_words(self):
        for name, folder, page, row in readme_rows_and_pages():
            with self.subTest(name):
                said = words(page.replace(".Nm", name))
                for clause in row.split(" | ")[1].split("; "):
                    self.assertIn(
                        words(clause),
                        said,
                        f"README.md describes {name}'s method as {clause!r}, which its manual "
                        f"page ({folder}/page.cmake) does not say: the page's words are the "
                        "description",
                    )

    def test_readme_cost_cells_are_the_pages_bounds(self):
        # The cost cell says it in other words than the page, so its words are not
        # held to the page's; its bound and each count of n it gives ("n - 1 edges")
        # are, so that one document cannot change what a method costs alone.
        for name, folder, page, row in readme_rows_and_pages():
            with self.subTest(name):
                said = words(page).replace("\\(ha2", "²").replace(" times ", " ")
                cell = words(row.split(" | ")[2].split("; counted:")[0])
                bound = re.match(r"o\((.*?)\)", cell)
                self.assertIsNotNone(bound, f"README.md's cost cell of {name} opens with no O(...)")
                self.assertEqual(
                    [bound.group(1)],
                    re.findall(r"proportional to (.*?) ?[:,.] ", said),
                    f"README.md gives {name}'s time as O({bound.group(1)}), and its manual "
                    f"page ({folder}/page.cmake) as proportional to another",
                )
                for count in re.findall(r"\bn(?: - 1)? (?:edges|steps|slots|scans)\b", cell):
                    self.assertIn(
                        count,
                        said,
                        f"README.md's cost cell of {name} counts {count!r}, which its manual "
                        f"page ({folder}/page.cmake) does not",
                    )


class Scripts(unittest.TestCase):
    """python3 bench/run.py --help, and so for every script that imports the tree's
    packages, from a folder outside the tree: its usage, not ModuleNotFoundError."""

    def test_each_runs_by_its_path(self):
        listed = subprocess.run(
            ["git", "-C", SOURCE, "ls-files", "*.py"], capture_output=True, text=True, check=True
        ).stdout.split()
        # the tree's packages: its top folders that hold Python
        packages = sorted({path.split("/")[0] for path in listed if "/" in path})
        tree = re.compile(rf"^(from|import) ({'|'.join(map(re.escape, packages))})\b", re.M)
        scripts = []
        for path in listed:
            with open(os.path.join(SOURCE, path), encoding="utf-8") as f:
                text = f.read()
            if '__name__ == "__main__"' in text and tree.search(text):
                scripts.append(path)
        self.assertIn("bench/run.py", scripts)
        env = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
        with tempfile.TemporaryDirectory() as elsewhere:
            for path in scripts:
                with self.subTest(path):
                    p = subprocess.run(
                        [sys.executable, os.path.join(SOURCE, path), "--help"],
                        cwd=elsewhere,
                        env=env,
                        capture_output=True,
                        text=True,
                        timeout=120,
                    )
                    self.assertEqual(p.returncode, 0, p.stderr)
                    self.assertTrue(p.stdout.startswith("usage: "), p.stdout + p.stderr)


# The CPack settings a package's file name is made of (CMake's CPack and CPackDeb).
CPACK_NAMES = [
    "CPACK_GENERATOR",
    "CPACK_PACKAGE_FILE_NAME",
    "CPACK_PACKAGE_NAME",
    "CPACK_PACKAGE_VERSION",
    "CPACK_SYSTEM_NAME",
    "CPACK_DEBIAN_FILE_NAME",
    "CPACK_DEBIAN_PACKAGE_NAME",
    "CPACK_DEBIAN_PACKAGE_VERSION",
    "CPACK_DEBIAN_PACKAGE_RELEASE",
    "CPACK_DEBIAN_PACKAGE_EPOCH",
    "CPACK_DEBIAN_PACKAGE_ARCHITECTURE",
    # the page's folder in the packages, relative to their prefix, where the build has one
    "CPACK_COMP_PAGE",
]
# A package's file name as the documents write it, its folder included: a name
# beginning "..." leaves out what comes before the same text in the full name before it.
PACKAGE = re.compile(r"(?<![\w.])(?:\./)?((?:\.\.\.|\w)[\w./+-]*?\.(?:deb|tar\.gz|zip))\b")
SUFFIX = {"DEB": ".deb", "TGZ": ".tar.gz", "ZIP": ".zip"}
# The package each preset's build makes, where it is not the .deb of a Linux build:
# the tarballs ship the static builds' programs, the .zip the Windows build's.
KIND = {"static": ".tar.gz", "arm64": ".tar.gz", "windows": ".zip"}
# The command that serves the page, as the documents give it: its folder and port.
SERVE = re.compile(r"\b(python3|py) -m http\.server --directory (\S+) (\d+)")
# A folder of the page, named in backquotes: one whose last part is page.
PAGE_FOLDER = re.compile(r"`((?:/|\w)[\w./-]*/page|page)`")


def page_kind(folder, command):
    """Which package's page a folder the documents name is: the .deb's is under /usr,
    the .zip's is served by Windows' py, a build's is under build/, else a tarball's."""
    if folder.startswith("/usr/"):
        return "DEB"
    if command == "py" or folder == "page":
        return "ZIP"
    return None if folder.startswith("build/") else "TGZ"


def named_packages(path):
    """Each package file name that the document at path gives, [(folder, name)]."""
    with open(os.path.join(SOURCE, path), encoding="utf-8") as f:
        text = f.read()
    found, full = [], None
    for written in PACKAGE.findall(text):
        folder, _, name = written.rpartition("/")
        if name.startswith("..."):
            rest = name[len("...") :]
            head = rest[: rest.find("-", 1)] if "-" in rest[1:] else rest
            if full is None or head not in full:
                raise AssertionError(f"{path}: {written} follows no name it shortens")
            name = full[: full.index(head)] + rest
        else:
            full = name
        found.append((folder, name))
    return found


class Packages(unittest.TestCase):
    """The package this build's cpack makes (--build: its CPackConfig.cmake, read by
    --cmake) is the one the README names, in the folder it names, and every name the
    README and docs/building.md give a package of its kind and architecture is its
    name: a document that names another version, system or spelling fails. Each
    build holds its own package's names, so CI's builds of the presets hold them all,
    and its kind: the .deb of a Linux build, the .tar.gz of the static and arm64
    builds, the .zip of the Windows build. Once cpack --preset has run, as
    .ci/packages runs it, the file it made in the build folder is that name, alone."""

    def setUp(self):
        self.assertTrue(ARGS.build, "no --build folder given")
        config = os.path.join(os.path.abspath(ARGS.build), "CPackConfig.cmake")
        with tempfile.TemporaryDirectory() as tmp:
            script = os.path.join(tmp, "read.cmake")
            with open(script, "w") as f:
                f.write(f'include("{config}")\n')
                for name in CPACK_NAMES:
                    f.write(f'message("{name}=${{{name}}}")\n')
            p = subprocess.run(
                [ARGS.cmake, "-P", script], capture_output=True, text=True, check=True
            )
        self.cpack = dict(line.split("=", 1) for line in p.stderr.splitlines() if "=" in line)

    def made(self):
        """(the file name this build's cpack makes, the text that ends every name of a
        package of its kind and architecture: the .deb has one architecture)."""
        c = self.cpack
        (generator,) = c["CPACK_GENERATOR"].split(";")
        if generator != "DEB":
            end = f"-{c['CPACK_SYSTEM_NAME']}{SUFFIX[generator]}"
            return c["CPACK_PACKAGE_FILE_NAME"] + SUFFIX[generator], end
        if c["CPACK_DEBIAN_FILE_NAME"] not in ("", "DEB-DEFAULT"):
            return c["CPACK_DEBIAN_FILE_NAME"], ".deb"
        if not c["CPACK_DEBIAN_FILE_NAME"]:
            return c["CPACK_PACKAGE_FILE_NAME"] + ".deb", ".deb"
        # CPackDeb's own rule for DEB-DEFAULT: name_version[-release]_architecture.deb,
        # the name in lower case, the architecture dpkg's
        self.assertEqual(c["CPACK_DEBIAN_PACKAGE_EPOCH"], "", "an epoch: follow CPackDeb's rule")
        name = (c["CPACK_DEBIAN_PACKAGE_NAME"] or c["CPACK_PACKAGE_NAME"]).lower()
        version = c["CPACK_DEBIAN_PACKAGE_VERSION"] or c["CPACK_PACKAGE_VERSION"]
        if c["CPACK_DEBIAN_PACKAGE_RELEASE"]:
            version += "-" + c["CPACK_DEBIAN_PACKAGE_RELEASE"]
        arch = (
            c["CPACK_DEBIAN_PACKAGE_ARCHITECTURE"]
            or subprocess.run(
                ["dpkg", "--print-architecture"], capture_output=True, text=True, check=True
            ).stdout.strip()
        )
        return f"{name}_{version}_{arch}.deb", ".deb"

    def preset(self):
        """(the configure preset of CMakePresets.json that builds into this folder, the
        folder as the documents write it, build/PRESET), or (None, None)."""
        with open(os.path.join(SOURCE, "CMakePresets.json")) as f:
            presets = json.load(f)["configurePresets"]
        here = os.path.realpath(ARGS.build)
        tree = os.path.realpath(SOURCE)
        for preset in presets:
            binary = preset.get("binaryDir", "").replace("${sourceDir}", tree)
            binary = binary.replace("${presetName}", preset["name"])
            if binary and os.path.realpath(binary) == here:
                return preset["name"], os.path.relpath(here, tree).replace(os.sep, "/")
        return None, None

    def folder(self):
        return self.preset()[1]

    def test_kind(self):
        # each build packs what ships its programs as they are linked: known by hand
        preset, _ = self.preset()
        made, _ = self.made()
        if preset is not None:
            kind = KIND.get(preset, ".deb")
            self.assertTrue(made.endswith(kind), f"the {preset} build packs {made}, not a {kind}")
        else:
            self.assertTrue(made.endswith(tuple(SUFFIX.values())), made)

    def test_packed(self):
        # once cpack --preset has run, as .ci/packages runs it: the file it made, in
        # the build folder, is the one named here, and the only package there
        build = os.path.abspath(ARGS.build)
        packed = sorted(f for f in os.listdir(build) if f.endswith(tuple(SUFFIX.values())))
        self.assertEqual(packed, [self.made()[0]], f"the packages cpack made in {build}")

    def test_named_as_made(self):
        made, end = self.made()
        folder = self.folder()
        named = {p: named_packages(p) for p in ["README.md", "docs/building.md"]}
        # a build the documents name no package in (clang's, the sanitizers') makes its
        # packages where it is, but is held to the names alone
        if folder not in {where for found in named.values() for where, _ in found}:
            folder = None
        ours = []
        for path, found in named.items():
            for where, name in found:
                if name.endswith(end):
                    ours.append(path)
                    with self.subTest(path=path, name=name):
                        self.assertEqual(name, made, f"{path} names a package cpack does not make")
                        if where and folder:
                            self.assertEqual(where, folder, f"{path}: {made} is made elsewhere")
        self.assertIn("README.md", ours, f"README.md does not name {made}, the package made here")

    def test_page_named_as_packed(self):
        """Where this build's packages carry the page, every folder of the page that the
        documents give for a package of its kind is its folder there, the .deb's below
        /usr; README.md gives the command that serves it there, and the address of each
        command's port it gives. A build that makes no page has none to hold them to."""
        page = self.cpack["CPACK_COMP_PAGE"]
        if not page:
            return
        (generator,) = self.cpack["CPACK_GENERATOR"].split(";")
        where = "/usr/" + page if generator == "DEB" else page
        for path in ["README.md", "docs/building.md"]:
            with open(os.path.join(SOURCE, path), encoding="utf-8") as f:
                text = f.read()
            commands = SERVE.findall(text)
            named = [(c, folder) for c, folder, _ in commands]
            named += [(None, folder) for folder in PAGE_FOLDER.findall(text)]
            for command, folder in named:
                if page_kind(folder, command) == generator:
                    with self.subTest(path=path, folder=folder):
                        self.assertEqual(folder, where, f"{path}: the page is not there")
            if path == "README.md":
                for _, _, port in commands:
                    self.assertIn(f"<http://localhost:{port}/>", text, f"{path}: port {port}")
                served = [folder for command, folder, _ in commands if folder == where]
                self.assertTrue(served, f"README.md gives no command that serves {where}")


if __name__ == "__main__":
    runner.main(UNITTEST_ARGS)
