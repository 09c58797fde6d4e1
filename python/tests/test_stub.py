"""The type stub declares every setting keyword as the engine's settings table does."""

import ast
import pathlib
import types

import pytest

import vovirido
from vovirido import _vovirido

STUB = pathlib.Path(vovirido.__file__).with_name("__init__.pyi")
WRITER = pathlib.Path(__file__).resolve().parents[1] / "write_stub.py"


def stub_writer():
    module = types.ModuleType("write_stub")
    module.__file__ = str(WRITER)
    exec(compile(WRITER.read_text(), str(WRITER), "exec"), module.__dict__)
    return module


def same_form(annotation):
    return ast.unparse(ast.parse(annotation, mode="eval"))


def declared_keywords(function):
    for node in ast.parse(STUB.read_text()).body:
        if isinstance(node, ast.FunctionDef) and node.name == function:
            return {
                arg.arg: (ast.unparse(arg.annotation), ast.literal_eval(default))
                for arg, default in zip(node.args.kwonlyargs, node.args.kw_defaults)
            }
    raise AssertionError(f"{function} is not in the stub")


@pytest.mark.parametrize(
    ("function", "own_keywords"),
    [
        ("make_movie", {"titles", "progress"}),
        ("plan", {"titles"}),
        ("render", {"title"}),
        ("load_trial", set()),
        ("trial_files", set()),
    ],
)
def test_stub_declares_the_settings_table(function, own_keywords):
    expected = {
        name: (same_form(annotation), default)
        for name, annotation, default, read_by_load_trial in _vovirido._settings_stub_entries()
        if read_by_load_trial or function not in {"load_trial", "trial_files"}
    }
    declared = {name: form for name, form in declared_keywords(function).items() if name not in own_keywords}
    assert declared == expected


def test_the_committed_stub_is_the_generated_one():
    # Its keywords are written from the settings table by python/write_stub.py; run it after
    # changing a setting or the template.
    writer = stub_writer()
    assert writer.STUB.read_text() == writer.generated_stub(_vovirido)


def test_every_keyword_works():
    # The table's keywords are the functions' keywords: none of them is refused.
    for name, _, default, _ in _vovirido._settings_stub_entries():
        if default is not None:
            vovirido.plan([vovirido.Trial([0, 1], [0, 1], [50, 50], [0, 0.1])], **{name: default})


@pytest.mark.parametrize(
    ("function", "left_out"),
    [("measure", set()), ("signals", {"pauses", "template"})],  # neither changes the sample table
)
def test_stub_declares_the_measuring_keywords(function, left_out):
    expected = {
        name: (same_form(annotation), default)
        for name, annotation, default, _ in _vovirido._measure_stub_entries()
        if name not in left_out
    }
    own = {"segments", "level", "levels"} if function == "measure" else set()
    assert {name: form for name, form in declared_keywords(function).items() if name not in own} == expected


def test_every_measuring_keyword_works(tmp_path):
    trial = tmp_path / "t.csv"
    trial.write_text("x,y,pressure,time\n0,0,50,0\n1,1,50,0.01\n2,2,50,0.02\n")
    for name, _, default, _ in _vovirido._measure_stub_entries():
        vovirido.measure([trial], **{name: default})
    # The picture functions take their own pauses (marks), where strokes are cut and the
    # strip's and the legend's units (units_per_mm), but no other measuring keyword.
    vovirido.plan([vovirido.Trial([0, 1], [0, 1], [50, 50], [0, 0.1])], units_per_mm=2)
