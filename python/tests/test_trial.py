"""Trials from numpy arrays and pandas frames: conversion, views and their errors."""

import pathlib
import re
import warnings

import numpy as np
import pandas as pd
import pytest

import vovirido

X = [1.5, 2.0, 4.25, 8.0, 9.5, 11.0]
Y = [3.0, 1.0, 0.5, 2.0, 6.0, 7.5]
P = [10, 20, 30, 40, 50, 60]
T = [0.0, 0.1, 0.2, 0.3, 0.4, 0.5]


def as_given(kind):
    """The columns in one of the layouts a caller may hand over."""
    if kind == "list":
        return X, Y, P, T
    if kind == "strided":
        # Every other element of a longer array: a view with a stride of two doubles.
        def stretched(values):
            full = np.zeros(2 * len(values))
            full[::2] = values
            return full[::2]

        return tuple(stretched(c) for c in (X, Y, P, T))
    if kind == "fortran-column":
        table = np.asfortranarray(np.array([X, Y, P, T]).T)
        return tuple(table[:, i] for i in range(4))
    # Whole-number types take the columns scaled to whole numbers first.
    if np.issubdtype(np.dtype(kind), np.integer):
        return tuple(np.asarray(np.asarray(c) * 4, dtype=kind) for c in (X, Y, P, T))
    return tuple(np.asarray(c, dtype=kind) for c in (X, Y, P, T))


@pytest.mark.parametrize(
    "kind", ["float64", "float32", "list", "strided", "fortran-column", "int64", "int32", "uint16", ">f8", "object"]
)
def test_columns_read_back_as_given(kind):
    columns = as_given(kind)
    trial = vovirido.Trial(*columns)
    assert len(trial) == len(X)
    for view, given in zip((trial.x, trial.y, trial.pressure, trial.time), columns):
        assert view.dtype == np.float64
        np.testing.assert_array_equal(view, np.asarray(given, dtype=np.float64))


def test_views_are_read_only_and_keep_the_trial_alive():
    trial = vovirido.Trial(np.array(X), np.array(Y), np.array(P), np.array(T))
    x = trial.x
    with pytest.raises(ValueError, match="read-only"):
        x[0] = 99
    del trial
    np.testing.assert_array_equal(x, X)  # the view owns a reference to the points


def test_pen_down_leaves_out_pen_up_samples():
    trial = vovirido.Trial(X, Y, P, T, pen_down=np.array([1, 1, 0, 1, 0, 1]))
    assert len(trial) == 4
    np.testing.assert_array_equal(trial.time, [0.0, 0.1, 0.3, 0.5])
    assert trial.source is None


def test_dataframe_with_its_pen_column_equals_the_point_file(examples):
    path = examples[0]  # marks pen lifts with on_paper
    frame = pd.read_csv(path)
    from_frame = vovirido.Trial.from_dataframe(frame, pen_down="on_paper")
    from_file = vovirido.load_trial(path)
    assert from_file.source == str(path)
    assert len(from_frame) == len(from_file) == int(frame["on_paper"].sum())
    for name in ("x", "y", "pressure", "time"):
        np.testing.assert_array_equal(getattr(from_frame, name), getattr(from_file, name))


def test_dataframe_columns_by_other_names():
    frame = pd.DataFrame({"px": X, "py": Y, "force": np.asarray(P, dtype=np.int64), "t_s": T})
    trial = vovirido.Trial.from_dataframe(frame, x="px", y="py", pressure="force", time="t_s")
    np.testing.assert_array_equal(trial.pressure, P)


@pytest.mark.parametrize(
    ("columns", "error", "message"),
    [
        ((X, Y[:5], P, T), vovirido.Error, "x, y, pressure and time must have the same length, got 6, 5, 6 and 6."),
        ((np.ones((2, 3)), Y, P, T), vovirido.Error, "x must be one-dimensional, got 2 dimensions."),
        ((X, Y, ["a"] * 6, T), TypeError, "pressure must be an array of numbers, not 'list'"),
    ],
)
def test_bad_columns(columns, error, message):
    with pytest.raises(error, match=re.escape(message)):
        vovirido.Trial(*columns)


def test_durations_are_times_in_seconds_by_their_unit():
    for times in (np.array([0, 40, 80, 120, 160, 200], dtype="timedelta64[ms]"),
                  pd.Series(pd.to_timedelta(np.array(T) * 1e6, unit="us"))):
        trial = vovirido.Trial(X, Y, P, times)
        np.testing.assert_allclose(trial.time, np.asarray(times / np.timedelta64(1, "s"), dtype=float))
    assert vovirido.Trial(X, Y, P, np.array([0, 40, 80, 120, 160, 200], dtype="timedelta64[ms]")).time[1] == 0.04
    frame = pd.DataFrame({"x": X, "y": Y, "pressure": P, "time": pd.to_timedelta(T, unit="s")})
    np.testing.assert_allclose(vovirido.Trial.from_dataframe(frame).time, T)


@pytest.mark.parametrize(
    ("columns", "message"),
    [
        ((np.array(X) + 1j, Y, P, T), "x must be real numbers, not complex (complex128): give its .real, .imag or abs()"),
        ((X, Y, P, np.array(T) + 0j), "time must be real numbers, not complex (complex128)"),
        ((X, Y, P, np.datetime64("2027-01-01") + np.arange(6).astype("timedelta64[ms]")),
         "time holds dates (datetime64[ms]), not times: give the times since the first, time - time[0]"),
        ((X, Y, np.arange(6).astype("timedelta64[s]"), T), "pressure holds durations (timedelta64[s]), not numbers"),
    ],
)
def test_complex_numbers_dates_and_durations_out_of_place_are_refused(columns, message):
    with warnings.catch_warnings():
        warnings.simplefilter("error")  # no numpy ComplexWarning on the way
        with pytest.raises(TypeError, match=re.escape(message)):
            vovirido.Trial(*columns)


def test_pen_down_of_another_length():
    with pytest.raises(vovirido.Error, match=re.escape("pen_down must be one-dimensional with the length of x (6).")):
        vovirido.Trial(X, Y, P, T, pen_down=[True])


def test_shows_itself_as_its_finished_picture():
    trial = vovirido.Trial(X, Y, P, T)
    png = trial._repr_png_()
    assert png[:8] == b"\x89PNG\r\n\x1a\n"
    height, width, _ = vovirido.render(trial).shape
    assert (int.from_bytes(png[16:20], "big"), int.from_bytes(png[20:24], "big")) == (width, height)


RECORDINGS = pathlib.Path(__file__).parents[2] / "tests" / "fixtures" / "recordings"


@pytest.mark.parametrize(
    "name, options, first_xy, duration",
    [
        # The SVC button column leaves the in-air row out; times are device milliseconds.
        ("small.svc", {}, (100, 200), 0.040),
        ("small.svc", {"swap_xy": True}, (200, 100), 0.040),
        ("small.svc", {"time_unit": "us"}, (100, 200), 0.000040),
        ("small.svc", {"rotate": 90}, (200, -100), 0.040),  # clockwise
        ("small.svc", {"swap_xy": True, "rotate": 180}, (-200, -100), 0.040),
        ("small.inkml", {}, (10, -20), 0.064),  # turned upright: InkML's y points down
        ("small.unp", {}, (100, 200), None),
        ("tablet.csv", {"format": "tablet-csv"}, (11, -89), 0.008),  # hovering rows left out
    ],
)
def test_load_trial_reads_device_recordings(name, options, first_xy, duration):
    trial = vovirido.load_trial(RECORDINGS / name, **options)
    assert trial.source == str(RECORDINGS / name)
    assert len(trial) > 0
    if first_xy is not None:
        assert (trial.x[0], trial.y[0]) == pytest.approx(first_xy)
    if duration is not None:
        assert trial.time[-1] - trial.time[0] == pytest.approx(duration)


def test_unipen_segments_by_name_and_number(tmp_path):
    path = tmp_path / "words.unp"
    path.write_text(
        '.COORD X Y\n.POINTS_PER_SECOND 100\n.SEGMENT WORD 0 ? "one"\n.SEGMENT WORD 1 ? "two"\n'
        ".PEN_DOWN\n1 1\n2 2\n.PEN_DOWN\n3 3\n"
    )
    assert list(vovirido.load_trial(path, segment_name="two").x) == [3]
    assert list(vovirido.load_trial(path, unipen_segment=1).x) == [1, 2]


def test_reading_options_reach_the_engine_for_paths():
    path = RECORDINGS / "small.svc"
    plain = vovirido.plan([path], titles=False)
    swapped = vovirido.plan([path], titles=False, swap_xy=True)
    assert plain["trials"][0]["format"] == swapped["trials"][0]["format"] == "svc"
    assert [plain["trials"][0]["samples_on_surface"], plain["trials"][0]["samples_in_air"]] == [5, 1]


@pytest.mark.parametrize(
    "options, error, text",
    [
        ({"format": "wav"}, ValueError, "Unknown format 'wav'"),
        ({"time_unit": "h"}, ValueError, "time_unit must be 's', 'ms' or 'us'"),
        ({"swap_xy": 1}, TypeError, "Setting 'swap_xy' takes True or False, not 'int'"),
        ({"columns": "y=Y"}, ValueError, None),
        ({"rotate": 45}, ValueError, "rotate must be 0, 90, 180 or 270"),
        ({"unipen_segment": 0}, ValueError, "unipen_segment must be a whole number from 1"),
        ({"segment_name": 3}, TypeError, "Setting 'segment_name' takes a text, not 'int'"),
    ],
)
def test_bad_reading_options(options, error, text):
    with pytest.raises(error) as raised:
        vovirido.load_trial(RECORDINGS / "small.svc", **options)
    if text is not None:
        assert str(raised.value) == text


def test_trial_files_give_each_test_of_a_spiral_file(tmp_path):
    rows = ["X;Y;Z;Pressure;GripAngle;Timestamp;Test ID"]
    for test, count in [(0, 5), (1, 4), (2, 3)]:
        rows += [f"{200 + 10 * i};{300 + 5 * i};0;500;900;{1000 * (test + 1) + 8 * i};{test}" for i in range(count)]
    spiral = tmp_path / "subject01.txt"
    spiral.write_text("\n".join(rows) + "\n")
    single = tmp_path / "single.txt"
    single.write_text("1;2;0;5;9;0;4\n2;3;0;5;9;8;4\n")
    trials = vovirido.trial_files([spiral, single])
    assert trials == [str(tmp_path / f"subject01[test {n}].txt") for n in range(3)] + [str(single)]
    assert vovirido.trial_files(spiral, format="uci-spiral") == trials[:3]
    assert [len(vovirido.load_trial(trial)) for trial in trials[:3]] == [5, 4, 3]
    table = vovirido.measure(trials[:3])
    assert list(table["file"]) == trials[:3]
    assert list(table["samples"]) == [5, 4, 3]


def test_paths_of_several_trials_are_each_trial(tmp_path):
    rows = ["X;Y;Z;Pressure;GripAngle;Timestamp;Test ID"]
    for test, count in [(0, 5), (1, 4), (2, 3)]:
        rows += [f"{200 + 10 * i};{300 + 5 * i};0;500;900;{1000 * (test + 1) + 8 * i};{test}" for i in range(count)]
    spiral = tmp_path / "subject01.txt"
    spiral.write_text("\n".join(rows) + "\n")
    parts = [str(tmp_path / f"subject01[test {n}].txt") for n in range(3)]
    single = tmp_path / "single.txt"
    single.write_text("1;2;0;5;9;0;4\n2;3;0;5;9;8;4\n")

    # load_trial and render take one trial: the file's are named, none is read in place of the
    # others.
    with pytest.raises(vovirido.Error) as raised:
        vovirido.load_trial(spiral)
    assert str(raised.value) == (f"{spiral} holds 3 trials; load_trial reads one: give its path ({', '.join(parts)}), "
                                 "as vovirido.trial_files lists them")
    with pytest.raises(vovirido.Error, match=r"holds 3 trials; render reads one"):
        vovirido.render(spiral)
    assert len(vovirido.load_trial(parts[1])) == 4
    assert vovirido.load_trial(single).source == str(single)

    # The runs take each trial of the file, in the file's order, beside the other paths.
    for given in [spiral, [spiral, single]]:
        record = vovirido.plan(given, titles=False)
        assert [t["source"] for t in record["trials"]] == parts + ([str(single)] if isinstance(given, list) else [])
    assert list(vovirido.measure([single, spiral])["file"]) == [str(single)] + parts
    assert list(vovirido.measure(spiral)["samples"]) == [5, 4, 3]
    assert len(vovirido.make_figure(spiral, tmp_path / "{stem}.png", titles=False)) == 3
    movie = vovirido.make_movie([spiral], tmp_path / "spiral.mp4", titles=False, fps=10)
    assert pathlib.Path(movie).stat().st_size > 0
