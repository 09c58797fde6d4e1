#!/usr/bin/env python3
"""Fails when a source file includes a header of a stage above its own.

Data flows one way: base -> readers -> signals -> settings -> engine -> measures -> front ends,
with titles on base alone and the library root (utils, commonio) for other callers. Each folder
may include the folders listed for it here and nothing else of src/; nothing outside the dialog
includes Qt. Usage: check_includes.py [SRC_DIR]
"""
import pathlib
import re
import sys

LOWER = {
    "base": [],
    "utils": ["base"],
    "commonio": ["base", "utils"],
    "readers": ["base"],
    "titles": ["base"],
    "signals": ["base", "readers"],
    "settings": ["base", "readers", "signals"],
}
ENGINE_BELOW = LOWER["settings"] + ["settings"]
# Inside the engine each stage may include the stages before it in this order.
ENGINE_STAGES = ["look", "prepare", "timeline", "paint", "video", "figure", "page", "api"]
ENGINE = {
    f"engine/{stage}": ENGINE_BELOW + [f"engine/{below}" for below in ENGINE_STAGES[:number]]
    for number, stage in enumerate(ENGINE_STAGES)
}
ALLOWED = {
    **LOWER,
    **ENGINE,
    "measures": ENGINE_BELOW + ["titles"],
    "frontends/cli": ENGINE_BELOW + ["titles", "engine", "measures"],
    "frontends/uiutils": ["base"],
    "frontends/recording": ["base"],
    "frontends/gui": ENGINE_BELOW + ["titles", "engine", "measures", "frontends/uiutils", "frontends/recording"],
    ".": ["base", "utils", "commonio"],  # the library root's own header
}
QT_ALLOWED = ("frontends/gui", "frontends/uiutils")
QUOTED = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
ANGLED = re.compile(r"^\s*#\s*include\s+<(Q\w*|Qt\w+/\w+)(\.h)?>", re.M)


def folder_of(relative: pathlib.PurePosixPath) -> str:
    parts = relative.parent.parts
    if not parts:
        return "."
    if parts[0] in ("engine", "frontends") and len(parts) > 1:
        return "/".join(parts[:2])
    return parts[0]


def problems(src: pathlib.Path):
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp", ".in") or not path.is_file():
            continue
        relative = pathlib.PurePosixPath(path.relative_to(src).as_posix())
        folder = folder_of(relative)
        if folder not in ALLOWED:
            yield f"{relative}: folder {folder} has no place in the order of stages"
            continue
        allowed = [folder] + ALLOWED[folder]
        text = path.read_text(encoding="utf-8")
        for line_number, line in enumerate(text.splitlines(), start=1):
            quoted = QUOTED.match(line)
            if quoted:
                header = quoted.group(1)
                if "/" in header and not any(header.startswith(prefix + "/") for prefix in allowed):
                    yield f"{relative}:{line_number}: includes \"{header}\", outside {', '.join(allowed)}"
            if ANGLED.match(line) and not folder.startswith(QT_ALLOWED):
                yield f"{relative}:{line_number}: includes Qt ({line.strip()}) outside the dialog"


def main() -> int:
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent / "src")
    found = list(problems(src))
    for problem in found:
        print(problem, file=sys.stderr)
    print(f"include order: {len(found)} problem(s) in {src}")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
