"""Every command the README and docs/ show runs as written.

Fenced blocks tagged sh are run command by command, blocks tagged python as scripts, and
blocks tagged with file=NAME are written to NAME first; any other tag is shown only (see
docs/development.md). The commands in the README's table of tasks run the same way. Each runs
in a fresh folder standing for the repository's root: a copy of examples/, a link build to the
build folder, the page's files, and the built programs first on PATH.
"""

import os
import pathlib
import re
import shutil
import subprocess
import sys

import pytest

SOURCE = pathlib.Path(__file__).resolve().parents[2]
PAGES = [SOURCE / "README.md", *sorted((SOURCE / "docs").glob("*.md"))]
RUN_TAGS = {"sh", "python"}
SHOWN_TAGS = {"console", "bash", "text", "csv"}
TABLE_COMMAND_STARTS = ("vovirido-", "PYTHONPATH=")
PYTHON_PACKAGE_BUILT = os.environ.get("VOVIRIDO_PYTHON_PACKAGE", "OFF") == "ON"

FENCE = re.compile(r"^(\s*)(```+)(.*)$")


class Block:
    def __init__(self, page, line, info, text):
        self.page, self.line, self.text = page, line, text
        words = info.split()
        self.tag = words[0] if words else ""
        self.attributes = dict(word.split("=", 1) for word in words[1:] if "=" in word)

    def where(self, line=None):
        return f"{self.page.relative_to(SOURCE)}:{line or self.line}"


def fenced_blocks(page):
    """The page's fenced blocks, each with the line of its opening fence."""
    blocks, lines = [], page.read_text(encoding="utf-8").splitlines()
    index = 0
    while index < len(lines):
        opening = FENCE.match(lines[index])
        if not opening:
            index += 1
            continue
        indent, fence, info = opening.groups()
        body, start = [], index + 1
        index += 1
        while index < len(lines) and lines[index].strip() != fence:
            body.append(lines[index][len(indent):] if lines[index].startswith(indent) else lines[index])
            index += 1
        blocks.append(Block(page, start, info.strip(), "\n".join(body) + "\n"))
        index += 1
    return blocks


ALL_BLOCKS = [block for page in PAGES for block in fenced_blocks(page)]


def shell_commands(block):
    """(line, command) for each command of an sh block; a trailing backslash joins lines."""
    commands, pending, first = [], "", None
    for offset, line in enumerate(block.text.splitlines(), start=1):
        if not pending and (not line.strip() or line.lstrip().startswith("#")):
            continue
        if not pending:
            first = block.line + offset
        if line.endswith("\\"):
            pending += line[:-1] + " "
            continue
        commands.append((first, pending + line))
        pending = ""
    assert not pending, f"{block.where()}: the block ends on a backslash"
    return commands


def table_commands(page):
    """(line, command) for the code in table cells that starts like a command."""
    commands = []
    for number, line in enumerate(page.read_text(encoding="utf-8").splitlines(), start=1):
        if line.startswith("|"):
            commands += [(number, code) for code in re.findall(r"`([^`]+)`", line)
                         if code.startswith(TABLE_COMMAND_STARTS)]
    return commands


def command_cases():
    cases = []
    for block in ALL_BLOCKS:
        if block.tag == "sh":
            cases += [pytest.param(block.page, command, id=block.where(line))
                      for line, command in shell_commands(block)]
    readme = PAGES[0]
    cases += [pytest.param(readme, command, id=f"README.md:{line}") for line, command in table_commands(readme)]
    return cases


def programs_folder_path():
    folders = []
    for variable in ("VOVIRIDO_MOVIE", "VOVIRIDO_FIGURE", "VOVIRIDO_MEASURE"):
        program = os.environ.get(variable)
        if not program:
            pytest.fail(f"{variable} names no program: run this test through ctest")
        folders.append(str(pathlib.Path(program).parent))
    return os.pathsep.join(dict.fromkeys(folders))


def repository_stand_in(tmp_path, page):
    """A folder holding what the commands expect of the repository's root."""
    shutil.copytree(SOURCE / "examples", tmp_path / "examples")
    build = os.environ.get("VOVIRIDO_BUILD_DIR")
    if build:
        (tmp_path / "build").symlink_to(build, target_is_directory=True)
    for block in ALL_BLOCKS:
        if block.page == page and "file" in block.attributes:
            (tmp_path / block.attributes["file"]).write_text(block.text, encoding="utf-8")
    # python3 is this test's interpreter, as on the fresh Debian machine the pages assume.
    first = [programs_folder_path(), str(pathlib.Path(sys.executable).parent)]
    return dict(os.environ, PATH=os.pathsep.join(first + [os.environ.get("PATH", "")]))


def run_in(tmp_path, arguments, environment, what):
    result = subprocess.run(arguments, cwd=tmp_path, env=environment, capture_output=True,
                            text=True, timeout=120)
    assert result.returncode == 0, (
        f"{what}\nexit status {result.returncode}\n"
        f"stdout:\n{result.stdout[-2000:]}\nstderr:\n{result.stderr[-2000:]}")


def needs_python_package(text):
    return "python3" in text or "import vovirido" in text


@pytest.mark.parametrize("page,command", command_cases())
def test_command_runs_as_written(tmp_path, page, command):
    if needs_python_package(command) and not PYTHON_PACKAGE_BUILT:
        pytest.skip("the Python package is not built (-DVOVIRIDO_PYTHON=ON)")
    environment = repository_stand_in(tmp_path, page)
    run_in(tmp_path, ["bash", "-c", command], environment, command)


@pytest.mark.parametrize("block", [pytest.param(block, id=block.where())
                                   for block in ALL_BLOCKS if block.tag == "python"])
def test_python_example_runs_as_written(tmp_path, block):
    if not PYTHON_PACKAGE_BUILT:
        pytest.skip("the Python package is not built (-DVOVIRIDO_PYTHON=ON)")
    environment = repository_stand_in(tmp_path, block.page)
    script = tmp_path / "example.py"
    script.write_text(block.text, encoding="utf-8")
    run_in(tmp_path, [sys.executable, str(script)], environment, block.text)


def test_every_fence_says_whether_it_runs():
    unknown = [f"{block.where()}: ```{block.tag}" for block in ALL_BLOCKS
               if block.tag not in RUN_TAGS | SHOWN_TAGS]
    assert not unknown, "tag each block sh or python to run it, or console, bash, text or csv:\n" + "\n".join(unknown)


def test_indented_code_is_not_used_for_commands():
    """An indented block has no tag, so its commands would silently go unchecked."""
    found = []
    for page in PAGES:
        lines, inside = page.read_text(encoding="utf-8").splitlines(), False
        for number, line in enumerate(lines, start=1):
            if FENCE.match(line):
                inside = not inside
                continue
            previous = lines[number - 2] if number > 1 else ""
            if not inside and line.startswith("    ") and not previous.strip() and \
                    line.strip().startswith(("vovirido-", "python3", "./", "cmake")):
                found.append(f"{page.relative_to(SOURCE)}:{number}: {line.strip()}")
    assert not found, "put these commands in fenced blocks:\n" + "\n".join(found)


def heading_anchor(heading):
    """The anchor GitHub gives a heading."""
    text = re.sub(r"[`*_]", "", heading.strip().lower())
    return re.sub(r"[^\w\- ]", "", text).replace(" ", "-")


def anchors_of(page):
    return {heading_anchor(line.lstrip("#")) for line in prose_lines(page) if line.startswith("#")}


def prose_lines(page):
    """The page's lines outside fenced blocks."""
    inside = False
    for line in page.read_text(encoding="utf-8").splitlines():
        if FENCE.match(line):
            inside = not inside
        elif not inside:
            yield line


def test_links_lead_somewhere():
    broken = []
    for page in PAGES:
        for line in prose_lines(page):
            for target in re.findall(r"\]\(([^)\s]+)\)", re.sub(r"`[^`]*`", "", line)):
                if re.match(r"[a-z]+:", target):
                    continue
                path, _, anchor = target.partition("#")
                linked = (page.parent / path).resolve() if path else page
                if not linked.exists():
                    broken.append(f"{page.relative_to(SOURCE)}: {target} (no such file)")
                elif anchor and linked.suffix == ".md" and anchor not in anchors_of(linked):
                    broken.append(f"{page.relative_to(SOURCE)}: {target} (no such heading)")
    assert not broken, "\n".join(broken)
