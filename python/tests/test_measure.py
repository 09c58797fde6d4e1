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
        (lambda f: vovirido.measure([f], smooth=-1), ValueError, "--smooth must be 0 or more"),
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
