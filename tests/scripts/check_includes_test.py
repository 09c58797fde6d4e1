"""The include check fails on an upward include and on Qt outside the dialog, and passes
on includes that point down."""
import pathlib
import subprocess
import sys
import tempfile

CHECK = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check_includes.py"

CASES = [
    # (file, its text, passes)
    ("readers/reader.cpp", '#include "base/number_text.h"\n', True),
    ("readers/reader.cpp", '#include "engine/paint/scene.h"\n', False),
    ("measures/table.cpp", '#include "engine/api/engine_runs.h"\n', False),
    ("settings/table.cpp", '#include "signals/strip_signals.h"\n', True),
    ("engine/look/look.h", '#include "engine/paint/scene.h"\n', False),
    ("engine/prepare/trials.h", '#include "engine/paint/kinematics_strip.h"\n', False),
    ("engine/paint/scene.h", '#include "engine/prepare/prepared_trials.h"\n#include "engine/look/look.h"\n', True),
    ("engine/video/writer.cpp", '#include "engine/page/replay_page_writer.h"\n', False),
    ("engine/api/runs.cpp", '#include "engine/page/page.h"\n#include "measures/x.h"\n', False),
    ("engine/paint/scene.cpp", "#include <QImage>\n", False),
    ("frontends/gui/box.cpp", '#include <QWidget>\n#include "engine/api/engine_runs.h"\n', True),
    ("frontends/cli/main.cpp", '#include "frontends/gui/run.h"\n', False),
]


def run_case(file: str, text: str) -> int:
    with tempfile.TemporaryDirectory() as folder:
        path = pathlib.Path(folder) / file
        path.parent.mkdir(parents=True)
        path.write_text(text)
        return subprocess.run([sys.executable, str(CHECK), folder], capture_output=True).returncode


def main() -> int:
    failures = [(file, text) for file, text, passes in CASES if (run_case(file, text) == 0) != passes]
    for file, text in failures:
        print(f"wrong verdict for {file}: {text!r}", file=sys.stderr)
    print(f"{len(CASES) - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
