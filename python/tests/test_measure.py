"""vovirido.measure and vovirido.signals: the command's tables as pandas data frames."""

import math

import numpy as np
import pytest

import vovirido

# A stroke, a lift with two in-air rows, and a second stroke.
TWO_STROKES = (
    "x,y,pressure,time,on_paper\n"
    "0,0,0.5,0,1\n3,4,0.7,0.1,1\n"
    "5,4,0,0.2,0\n7,4,0,0.3,0\n"
    "7,4,0.3,0.4,1\n7,7,0.5,0.5,1\n7,13,0.7,0.6,1\n"
)


@pytest.fixture
def trial_file(tmp_path):
    path = tmp_path / "two.csv"
    path.write_text(TWO_STROKES)
    (tmp_path / "trials.csv").write_text("traj_file_name,participant\ntwo.csv,P7\n")
    return path


def test_measure_per_trial_has_the_command_columns_and_hand_values(trial_file):
    table = vovirido.measure([trial_file], pauses=150)
    assert list(table.columns[:4]) == ["file", "trial", "traj_file_name", "participant"]
    assert list(table.columns[4:7]) == ["duration", "duration_on_surface", "duration_in_air"]
    row = table.iloc[0]
    assert row["participant"] == "P7"
    assert row["trial"] == 1 and row["strokes"] == 2 and row["samples_in_air"] == 2
    assert row["path_length"] == pytest.approx(14)
    assert row["speed_mean"] == pytest.approx((50 + 30 + 60) / 3)
    assert row["speed_sd"] == pytest.approx(np.std([50, 30, 60]))
    assert math.isnan(row["jerk_mean"])
    assert row["pauses"] == 1 and row["pause_time"] == pytest.approx(0.3)
    assert table["strokes"].dtype == np.int64


def test_trials_table_columns_keep_their_own_values(tmp_path):
    (tmp_path / "two.csv").write_text(TWO_STROKES)
    (tmp_path / "trials.csv").write_text(
        "traj_file_name,duration,trials_duration,participant,participant\ntwo.csv,long,short,P1,P2\n")
    table = vovirido.measure([tmp_path / "two.csv"])
    assert list(table.columns[2:7]) == ["traj_file_name", "trials_duration", "trials_trials_duration",
                                        "participant", "participant_2"]
    assert list(table.iloc[0, 3:7]) == ["long", "short", "P1", "P2"]
    assert table.columns.is_unique


def test_times_that_go_back_are_refused(tmp_path):
    path = tmp_path / "back.csv"
    path.write_text("x,y,pressure,time\n0,0,1,0\n1,0,1,0.1\n2,0,1,0.05\n")
    with pytest.raises(vovirido.Error, match="back.csv, line 4: the time is earlier than the sample's before it"):
        vovirido.measure([path])


def test_signals_are_the_trials_own_samples(trial_file):
    frame = vovirido.signals(str(trial_file), units_per_mm=2)
    assert list(frame.columns) == ["file", "trial", "stroke", "pen", "time", "x", "y", "pressure", "speed", "vx",
                                   "vy", "acceleration", "jerk"]
    assert frame["pen"].tolist() == [1, 1, 0, 0, 1, 1, 1]
    assert frame["stroke"].tolist() == [1, 1, 2, 2, 3, 3, 3]
    assert frame["x"].tolist() == [0, 1.5, 2.5, 3.5, 3.5, 3.5, 3.5]
    assert frame["time"].tolist() == [0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6]
    assert frame["speed"].iloc[1] == pytest.approx(25)
    assert frame["speed"].isna().tolist() == [True, False, True, False, True, False, False]
    assert frame.attrs["units"]["x"] == "mm" and frame.attrs["units"]["jerk"] == "mm/s^3"
    assert "file" not in frame.attrs["units"]
    assert vovirido.measure(trial_file).attrs["units"]["speed_mean"] == "units/s"


def test_per_stroke_and_speed_minima(trial_file):
    strokes = vovirido.measure(trial_file, per="stroke", segment="speed-minima")
    assert strokes["kind"].tolist() == ["on_surface", "in_air", "on_surface"]
    assert strokes["length"].tolist() == pytest.approx([5, 2, 9])


@pytest.mark.parametrize(
    "call, error, message",
    [
        (lambda f: vovirido.measure([f], per="word"), ValueError, 'per must be "trial", "stroke", "sample" or "segment"'),
        (lambda f: vovirido.measure([f], speed=3), TypeError, "unexpected keyword argument 'speed'"),
        (lambda f: vovirido.measure([f], segment="dots"), ValueError, 'segment must be "lifts"'),
        (lambda f: vovirido.measure([f], smooth=-1), ValueError, "^smooth must be 0 or more milliseconds, not -1$"),
        (lambda f: vovirido.measure([f, f.parent / "missing.csv"]), vovirido.Error, "missing.csv"),
    ],
)
def test_bad_calls_say_what_is_wrong(trial_file, call, error, message):
    with pytest.raises(error, match=message):
        call(trial_file)


def test_measure_with_the_spiral_template(tmp_path):
    theta = np.linspace(1, 1 + 4 * np.pi, 400)
    radius = 2 + 3 * theta
    path = tmp_path / "spiral.csv"
    rows = [f"{10 + r * math.cos(t):.6f},{-4 + r * math.sin(t):.6f},1,{0.01 * k}"
            for k, (t, r) in enumerate(zip(theta, radius))]
    path.write_text("x,y,pressure,time\n" + "\n".join(rows) + "\n")
    row = vovirido.measure([path], template="spiral").iloc[0]
    assert [row["spiral_a"], row["spiral_b"], row["spiral_centre_x"], row["spiral_centre_y"]] == pytest.approx(
        [2, 3, 10, -4], rel=0.01)
    assert row["deviation_max"] < 1e-5 and row["hausdorff"] > 0
    assert "spiral_a" not in vovirido.measure([path]).columns
    with pytest.raises(ValueError, match="use it with per=\"trial\""):
        vovirido.measure([path], per="stroke", template="spiral")


SEGMENTS = (
    "file,level,label,start,end\n"
    "two.csv,word,ab,0,0.6\n"
    "two.csv,letter,a,0,0.1\n"
    "two.csv,letter,b,0.4,0.6\n"
)


def test_measure_per_segment_from_a_file_or_a_data_frame(trial_file):
    import pandas

    path = trial_file.with_name("segments.csv")
    path.write_text(SEGMENTS)
    from_file = vovirido.measure([trial_file], per="segment", segments=path)
    assert list(from_file.columns[:5]) == ["file", "level", "label", "start", "end"]
    assert list(from_file["label"]) == ["ab", "a", "b"]
    assert list(from_file["parent"]) == [None, "ab", "ab"]
    assert list(from_file["strokes"]) == [2, 1, 1]
    assert from_file["duration"].tolist() == pytest.approx([0.6, 0.1, 0.2])
    assert from_file["pause_before"].iloc[2] == pytest.approx(0.3)
    assert from_file["participant"].iloc[0] == "P7"

    frame = pandas.read_csv(path)
    frame["file"] = str(trial_file)  # a path names the trial too
    from_frame = vovirido.measure([trial_file], per="segment", segments=frame, level="letter")
    assert list(from_frame["label"]) == ["a", "b"]
    assert from_frame["duration"].tolist() == pytest.approx([0.1, 0.2])

    with pytest.raises(ValueError, match='segments is for per="segment"'):
        vovirido.measure([trial_file], segments=path)
    path.write_text("file,level,label,start\n")
    with pytest.raises(vovirido.Error, match="no column end"):
        vovirido.measure([trial_file], per="segment", segments=path)


def _two_strokes_arrays():
    rows = [[float(v) for v in line.split(",")] for line in TWO_STROKES.splitlines()[1:]]
    return [np.array(column) for column in zip(*rows)]


def test_measure_takes_trials_as_make_movie_does(trial_file):
    x, y, pressure, time, on_paper = _two_strokes_arrays()
    from_file = vovirido.measure([trial_file], per="stroke")
    measures = [name for name in from_file.columns if name not in ("file", "trial", "traj_file_name", "participant")]
    trials = {
        "arrays with pen_down": vovirido.Trial(x, y, pressure, time, pen_down=on_paper.astype(bool)),
        "arrays, lifts at pressure 0": vovirido.Trial(x, y, pressure, time),
        "loaded": vovirido.load_trial(trial_file),
    }
    for name, trial in trials.items():
        table = vovirido.measure(trial, per="stroke")
        assert table[measures].equals(from_file[measures]), name
    loaded = vovirido.measure(trials["loaded"]).iloc[0]
    assert loaded["file"] == str(trial_file) and loaded["participant"] == "P7"
    mixed = vovirido.measure([trials["arrays with pen_down"], trial_file])
    assert mixed["file"].tolist() == [None, str(trial_file)]
    assert mixed["trial"].tolist() == [1, 2] and mixed["participant"].tolist() == [None, "P7"]
    assert vovirido.signals(trials["loaded"])["pen"].tolist() == [1, 1, 0, 0, 1, 1, 1]


def test_warnings_and_failures_name_keywords(trial_file):
    with pytest.warns(UserWarning, match=r"two.csv: smooth=20 spans fewer than 5 samples"):
        vovirido.measure([trial_file], smooth=20)
    with pytest.warns(UserWarning, match=r"^trial 1: smooth=20 spans"):
        vovirido.measure(vovirido.Trial([0, 1, 2], [0, 1, 2], [1, 1, 1], [0, 0.1, 0.2]), smooth=20)
    (trial_file.parent / "rate.inkml").write_text(
        '<ink xmlns="http://www.w3.org/2003/InkML"><traceFormat><channel name="X"/><channel name="Y"/>'
        "</traceFormat><trace>0 0, 1 1</trace></ink>")
    with pytest.raises(vovirido.Error, match=r"give the sample rate \(sample_rate=HZ\)"):
        vovirido.measure([trial_file.parent / "rate.inkml"])


def test_the_extension_builds_on_the_cores_the_process_may_use(monkeypatch):
    import os
    import types
    import pathlib as paths

    setup_path = paths.Path(__file__).parents[1] / "setup.py"
    setup_script = types.ModuleType("vovirido_setup")  # its setup() runs only as a script
    setup_script.__file__ = str(setup_path)
    exec(compile(setup_path.read_text(), str(setup_path), "exec"), setup_script.__dict__)
    monkeypatch.setattr(os, "cpu_count", lambda: 64)
    monkeypatch.setattr(os, "sched_getaffinity", lambda pid: {2, 5}, raising=False)
    monkeypatch.delenv("CMAKE_BUILD_PARALLEL_LEVEL", raising=False)
    assert setup_script.build_jobs() == 2
    monkeypatch.setenv("CMAKE_BUILD_PARALLEL_LEVEL", "3")
    assert setup_script.build_jobs() == 3


def test_ctrl_c_stops_a_long_measuring(tmp_path):
    import os
    import signal
    import threading
    import time

    # A minute or more of work unless stopped: many long trials.
    n = 200_000
    t = np.arange(n) * 0.005
    path = tmp_path / "long.csv"
    np.savetxt(path, np.c_[np.cos(t), np.sin(t), np.full(n, 0.5), t], delimiter=",", header="x,y,pressure,time",
               comments="", fmt="%.5f")
    timer = threading.Timer(0.3, os.kill, (os.getpid(), signal.SIGINT))
    started = time.monotonic()
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            vovirido.measure([path] * 2000)
    finally:
        timer.cancel()
    assert time.monotonic() - started < 10


def test_measure_like_handwriting_features_gives_the_librarys_numbers():
    # The numbers BDALab's handwriting-features gives for the hand-made trial of the C++ tests.
    import pathlib

    import pandas

    fixtures = pathlib.Path(__file__).parents[2] / "tests" / "fixtures" / "handwriting_features"
    reference = pandas.read_csv(fixtures / "reference_trials.csv")
    reference = reference[reference["folder"] == "fixtures"].iloc[0]
    ours = vovirido.measure(fixtures / "lifts_at_both_ends.csv", like="handwriting-features").iloc[0]
    for column in ["duration", "duration_on_surface", "strokes", "interruptions", "path_length", "speed_mean",
                   "speed_median", "acceleration_sd", "jerk_mean", "pressure_mean", "samples"]:
        assert ours[column] == pytest.approx(reference[column], rel=1e-10), column
    assert vovirido.measure(fixtures / "lifts_at_both_ends.csv")["samples"][0] == 19  # the own definitions keep all
    samples = vovirido.signals(fixtures / "lifts_at_both_ends.csv", like="handwriting-features")
    assert (samples["vy"].dropna() >= 0).all() and math.isnan(samples["stroke"].iloc[-1])


def test_hover_of_a_loaded_trial_is_measured_as_its_file(tmp_path):
    # A UCI spiral file keeps the pen's height (Z): ink, hover at heights 2, 20, 40, a gap of
    # 200 ms out of range, then ink again.
    spiral = tmp_path / "spiral.txt"
    spiral.write_text(
        "X;Y;Z;Pressure;GripAngle;Timestamp;Test ID\n"
        "0;0;0;100;900;1000;0\n0;20;0;100;900;1008;0\n"
        "30;20;2;0;900;1016;0\n45;20;20;0;900;1024;0\n60;20;40;0;900;1032;0\n80;20;30;0;900;1232;0\n"
        "110;0;0;100;900;1240;0\n110;20;0;100;900;1248;0\n")
    columns = ["duration_hover", "duration_out_of_range", "hover_path_length", "hover_height_mean", "hover_height_min"]
    from_file = vovirido.measure([spiral])
    from_trial = vovirido.measure([vovirido.load_trial(spiral)])
    assert list(from_file.columns[-5:]) == columns
    assert from_file["duration_hover"][0] == pytest.approx(0.016)
    assert from_file["duration_out_of_range"][0] == pytest.approx(0.2)
    assert from_file["hover_height_min"][0] == 2
    for column in columns:
        assert from_trial[column][0] == pytest.approx(from_file[column][0])
