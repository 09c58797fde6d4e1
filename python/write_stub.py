"""Writes the package's type stub, vovirido/__init__.pyi, from stub_template.pyi and the
engine's settings table: each "# generated: ... settings" line of the template becomes the
keyword arguments of those settings, with their types and defaults, in the table's order.

    PYTHONPATH=build/python python3 python/write_stub.py          # rewrites the stub
    PYTHONPATH=build/python python3 python/write_stub.py --check  # fails when it differs

python/tests/test_stub.py checks that the committed stub is the one this writes.
"""

import pathlib
import re
import sys

HERE = pathlib.Path(__file__).resolve().parent
TEMPLATE = HERE / "stub_template.pyi"
STUB = HERE / "vovirido" / "__init__.pyi"
MARKER = re.compile(r"^(\s*)# generated: (\w+) settings$")

# The measuring keywords that do not change the per-sample table.
NOT_OF_SIGNALS = {"pauses", "template"}


def python_text(value):
    """A default as the stub writes it: whole numbers without ".0", texts in double quotes."""
    if isinstance(value, bool) or value is None:
        return repr(value)
    if isinstance(value, float):
        return str(int(value)) if value.is_integer() else repr(value)
    if isinstance(value, str):
        return '"' + value.replace("\\", "\\\\").replace('"', '\\"') + '"'
    if isinstance(value, tuple):
        return "(" + ", ".join(python_text(v) for v in value) + ")"
    if isinstance(value, list):
        return "[" + ", ".join(python_text(v) for v in value) + "]"
    if isinstance(value, dict):
        return "{" + ", ".join(f"{python_text(k)}: {python_text(v)}" for k, v in value.items()) + "}"
    return repr(value)


def keyword_entries(kind, module):
    if kind == "pictures":
        return module._settings_stub_entries()
    if kind == "reading":
        return [entry for entry in module._settings_stub_entries() if entry[3]]
    if kind == "measuring":
        return module._measure_stub_entries()
    if kind == "signals":
        return [entry for entry in module._measure_stub_entries() if entry[0] not in NOT_OF_SIGNALS]
    raise ValueError(f"no settings '{kind}' in the stub template")


def generated_stub(module):
    lines = []
    for line in TEMPLATE.read_text().split("\n"):
        marker = MARKER.match(line)
        if not marker:
            lines.append(line)
            continue
        indent, kind = marker.groups()
        for name, annotation, default, _ in keyword_entries(kind, module):
            lines.append(f"{indent}{name}: {annotation} = {python_text(default)},")
    return "\n".join(lines)


def main(arguments):
    # The built package, not the source folder beside this script (which lacks the extension).
    sys.path[:] = [entry for entry in sys.path if pathlib.Path(entry or ".").resolve() != HERE]
    from vovirido import _vovirido

    text = generated_stub(_vovirido)
    if "--check" in arguments:
        if STUB.read_text() != text:
            sys.exit(f"{STUB} is not the generated stub: run python/write_stub.py")
        return
    STUB.write_text(text)


if __name__ == "__main__":
    main(sys.argv[1:])
