"""Failures: the engine's as vovirido.Error with the command's messages, files as OSError,
and keywords as TypeError."""

import re

import numpy as np
import pytest

import vovirido


def test_error_is_a_value_error():
    assert issubclass(vovirido.Error, ValueError)


@pytest.mark.parametrize(
    ("content", "message", "names_file"),
    [
        (
            "x,y,pressure\n1,2,3\n",
            "CSV file must contain 'x', 'y', 'pressure', and 'time' columns. "
            "(found: x, y, pressure; for other tables use --format or --columns)",
            True,
        ),
        ("x,y,pressure,time\n1,2,3,0\n1,abc,3,0.1\n", "{path}, line 3, column 'y': \"abc\" is not a number", False),
        ("x,y,pressure,time\n0,0,0,0\n", "No valid points loaded from CSV.", True),
    ],
)
def test_bad_point_files(tmp_path, content, message, names_file):
    path = tmp_path / "bad.csv"
    path.write_text(content)
    expected = message.format(path=path)
    with pytest.raises(vovirido.Error, match=f"^{re.escape(expected + (f' ({path})' if names_file else ''))}$"):
        vovirido.load_trial(path)
    # A movie names which of its trials it was, as the command does.
    with pytest.raises(vovirido.Error, match=f"^{re.escape(expected + (f' (trial 1: {path})' if names_file else ''))}$"):
        vovirido.plan([path])


@pytest.mark.parametrize(
    ("make_path", "error", "reason"),
    [
        (lambda folder: folder / "missing.csv", FileNotFoundError, "Cannot open '{path}': No such file or directory"),
        (lambda folder: folder, IsADirectoryError, "Cannot read '{path}': Is a directory"),
    ],
)
def test_files_that_cannot_be_read(tmp_path, make_path, error, reason):
    path = make_path(tmp_path)
    for call in (lambda: vovirido.load_trial(path), lambda: vovirido.make_movie([path], tmp_path / "m.mp4", titles=False)):
        with pytest.raises(error) as raised:
            call()
        assert raised.value.strerror == reason.format(path=path)


def test_missing_trials_table_column_is_an_error(short_trial_file):
    (short_trial_file.parent / "trials.csv").write_text("traj_file_name,trial_id\nshort.csv,4\n")
    with pytest.raises(vovirido.Error, match=re.escape("Keyword 'session' not found in trials.csv")):
        vovirido.plan([short_trial_file], titles="{session}")


@pytest.mark.parametrize(
    ("call", "message"),
    [
        (lambda f: vovirido.load_trial(f, device="wacom"), "load_trial() got an unexpected keyword argument 'device'"),
        (lambda f: vovirido.make_movie([f], "m.mp4", fpss=3), "make_movie() got an unexpected keyword argument 'fpss'"),
        (lambda f: vovirido.plan([f], speed=2), "plan() got an unexpected keyword argument 'speed'"),
        (lambda f: vovirido.render(f, titles=["a"]), "render() got an unexpected keyword argument 'titles'"),
        (lambda f: vovirido.plan([f], fps="30"), "Setting 'fps' takes a number, not 'str'"),
        (lambda f: vovirido.plan([f], invert=1), "Setting 'invert' takes True or False, not 'int'"),
        (lambda f: vovirido.plan([f], plot_area_max_size=(4,)), "Setting 'plot_area_max_size' takes a (width, height) pair of numbers"),
        (lambda f: vovirido.plan([f], titles=["a", 2]), "titles must be texts, not 'int'"),
        (lambda f: vovirido.plan([3]), "expected str, bytes or os.PathLike object, not int"),
    ],
)
def test_bad_keywords_and_arguments_are_type_errors(short_trial_file, call, message):
    with pytest.raises(TypeError, match=f"^{re.escape(message)}$"):
        call(short_trial_file)


@pytest.mark.parametrize(
    ("settings", "message"),
    [
        ({"fps": 0}, "Setting 'fps' must be greater than 0, got 0."),
        ({"speedup_factor": float("nan")}, "Setting 'speedup_factor' must be a finite number, got nan."),
        ({"plot_area_max_size": (4, -1)}, "Setting 'plot_area_max_size' must have a finite width and height greater than 0, got (4, -1)."),
    ],
)
def test_settings_out_of_range(short_trial_file, settings, message):
    for call in (vovirido.plan, vovirido.render):
        with pytest.raises(vovirido.Error, match=f"^{re.escape(message)}$"):
            call(short_trial_file, **settings)


@pytest.mark.parametrize(
    ("trials", "titles", "message"),
    [
        ([vovirido.Trial([1.0, np.nan], [0, 1], [5, 5], [0, 1])], None, "Trial #0, point #1: x is not a finite number (nan)."),
        ([vovirido.Trial([1.0], [1.0], [5], [0], pen_down=[False])], None, "Each dataset must contain at least one Point."),
        ([], None, "No datasets provided."),
        ([vovirido.Trial([1.0], [1.0], [5], [0])], ["a", "b"], "Titles must hold one text per dataset: 2 given for 1 datasets."),
    ],
)
def test_engine_failures_on_given_trials(tmp_path, trials, titles, message):
    output = tmp_path / "m.mp4"
    with pytest.raises(vovirido.Error, match=f"^{re.escape(message)}$"):
        vovirido.make_movie(trials, output, titles=titles if titles else False, progress=False)
    assert list(tmp_path.iterdir()) == []


def test_missing_output_folder(short_trial_file, tmp_path):
    with pytest.raises(vovirido.Error, match=r"does not exist\.$"):
        vovirido.make_movie([short_trial_file], tmp_path / "nowhere" / "m.mp4", titles=False, progress=False)
