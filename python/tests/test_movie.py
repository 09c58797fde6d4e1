"""Movies, plans and pictures made from Python, checked against the point-file path and the
command line tool."""

import json
import os
import signal
import subprocess
import threading
import warnings

import numpy as np
import pandas as pd
import pytest

import vovirido
from conftest import EXAMPLES as EXAMPLES_FOLDER, decode_frames

FAST = {"fps": 10, "end_of_dataset_delay": 0.4, "inter_dataset_delay": 0.2}


def frames_of(movie, record):
    canvas = record["canvas"]
    frames = decode_frames(movie, canvas["width_px"], canvas["height_px"])
    assert len(frames) == record["frames"]
    return frames


def arrays_of(path):
    """The point file's rows as the reader keeps them, as plain numpy arrays via pandas."""
    frame = pd.read_csv(path)
    frame = frame[frame["on_paper"] != 0]
    frame = frame[(frame[["x", "y", "pressure", "time"]] != 0).any(axis=1)]
    return vovirido.Trial(*(frame[c].to_numpy() for c in ("x", "y", "pressure", "time")))


def test_movie_from_arrays_equals_the_movie_from_the_point_file(short_trial_file, tmp_path):
    titles = ["the same trial"]
    from_file = vovirido.make_movie([short_trial_file], tmp_path / "file.mp4", titles=titles, progress=False, **FAST)
    from_arrays = vovirido.make_movie(
        [arrays_of(short_trial_file)], tmp_path / "arrays.mp4", titles=titles, progress=False, **FAST
    )
    record = vovirido.plan([short_trial_file], titles=titles, **FAST)
    np.testing.assert_array_equal(frames_of(from_arrays, record), frames_of(from_file, record))


def test_render_equals_the_hold_frame(examples, tmp_path):
    settings = {"fps": 20, "speedup_factor": 4, "invert": True, "point_size": 8}
    movie = vovirido.make_movie([examples[1]], tmp_path / "one.mp4", titles=["held"], progress=False, **settings)
    record = vovirido.plan([examples[1]], titles=["held"], **settings)
    hold = next(s for s in record["timeline"] if s["kind"] == "hold")
    decoded = frames_of(movie, record)[hold["frame1"]].astype(int)

    picture = vovirido.render(examples[1], title="held", **settings)
    assert picture.dtype == np.uint8 and picture.shape == decoded.shape
    # The movie went through lossy H.264 in yuv420p: equal but for small encoding errors.
    difference = np.abs(picture.astype(int) - decoded)
    assert difference.mean() < 1.0
    assert (difference > 24).mean() < 0.001
    # ...while a different picture (no title) is told apart.
    untitled = vovirido.render(examples[1], **settings).astype(int)
    assert (np.abs(untitled - decoded) > 24).sum() > 20


def test_plan_is_the_commands_dry_run(examples, tmp_path):
    command = os.environ.get("VOVIRIDO_MOVIE")
    if not command:
        pytest.skip("VOVIRIDO_MOVIE does not name the command")
    output = str(tmp_path / "all.mp4")
    printed = subprocess.run(
        [command, "--dry-run", "-o", output, "--fps", "30", "--title-format", " {participant}: {words} ",
         *map(str, examples)],
        check=True, capture_output=True, text=True,
    ).stdout
    record = vovirido.plan(examples, output, titles=" {participant}: {words} ", fps=30)
    # The command adds the record of how its file is made, which names the command itself.
    printed_record = json.loads(printed)
    assert printed_record.pop("provenance")["settings"]["fps"] == 30
    assert record == printed_record
    assert record["trials"][0]["title"] == "P07: lemon cola"


def test_plan_of_trials_from_arrays(short_trial_file):
    trial = arrays_of(short_trial_file)
    with warnings.catch_warnings():
        warnings.simplefilter("error")  # a plan reports its warnings in the record only
        record = vovirido.plan([trial, short_trial_file])
    assert record["output"] is None
    assert [t["source"] for t in record["trials"]] == [None, str(short_trial_file)]
    assert [t["title"] for t in record["trials"]] == ["Trial #NA", "Trial #NA"]
    assert record["warnings"] == [
        "No trials.csv for trial #0, given as points. Using NA.",
        "No trials.csv found for short.csv. Using NA.",
    ]
    assert [t["title"] for t in vovirido.plan([trial], titles=False)["trials"]] == [None]
    assert [t["title"] for t in vovirido.plan([trial], titles="")["trials"]] == ["Trial #0"]


def test_title_warnings_are_user_warnings(short_trial_file, tmp_path):
    with pytest.warns(UserWarning, match=r"^No trials.csv found for short.csv. Using NA.$"):
        vovirido.make_movie(short_trial_file, tmp_path / "m.mp4", progress=False, **FAST)


def test_progress_bar_and_callback(short_trial_file, tmp_path, capsys):
    vovirido.make_movie([short_trial_file], tmp_path / "bar.mp4", titles=False, **FAST)
    bar = capsys.readouterr().out
    assert bar.startswith("\r[" + "-" * 50 + "] 0%")
    assert bar.endswith("\r[" + "#" * 50 + "] 100%\n")

    vovirido.make_movie([short_trial_file], tmp_path / "quiet.mp4", titles=False, progress=False, **FAST)
    seen = []
    vovirido.make_movie([short_trial_file], tmp_path / "called.mp4", titles=False, progress=seen.append, **FAST)
    assert capsys.readouterr().out == ""
    assert seen[0] == 0 and seen[-1] == 100 and seen == sorted(set(seen))


class Stop(Exception):
    """Raised by a progress callback to stop the run."""


def stop_by(kind):
    """A progress callback that stops the run once it is under way."""

    def callback(percent):
        if percent >= 30:
            if kind == "signal":
                signal.raise_signal(signal.SIGINT)  # as Ctrl-C does
            elif kind == "keyboard":
                raise KeyboardInterrupt
            else:
                raise Stop(percent)

    return callback


@pytest.mark.parametrize(("kind", "error"), [("signal", KeyboardInterrupt), ("keyboard", KeyboardInterrupt), ("raise", Stop)])
@pytest.mark.parametrize("existing", [False, True])
def test_a_stopped_run_leaves_no_file(examples, tmp_path, kind, error, existing):
    output = tmp_path / "stopped.mp4"
    if existing:
        output.write_bytes(b"an older movie")
    with pytest.raises(error):
        vovirido.make_movie(examples, output, progress=stop_by(kind))
    assert sorted(p.name for p in tmp_path.iterdir()) == (["stopped.mp4"] if existing else [])
    if existing:
        assert output.read_bytes() == b"an older movie"


def test_two_movies_from_two_threads(examples, tmp_path):
    jobs = {"first": (examples[:2], {"fps": 12}), "second": (examples[2:], {"fps": 8, "invert": True})}
    for name, (trials, settings) in jobs.items():
        vovirido.make_movie(trials, tmp_path / f"{name}-alone.mp4", progress=False, **settings)

    failures = []

    def make(name):
        trials, settings = jobs[name]
        try:
            vovirido.make_movie(trials, tmp_path / f"{name}-together.mp4", progress=False, **settings)
        except BaseException as failure:  # noqa: BLE001 - reported by the main thread
            failures.append(failure)

    threads = [threading.Thread(target=make, args=(name,)) for name in jobs]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert failures == []
    for name, (trials, settings) in jobs.items():
        record = vovirido.plan(trials, **settings)
        np.testing.assert_array_equal(
            frames_of(tmp_path / f"{name}-together.mp4", record), frames_of(tmp_path / f"{name}-alone.mp4", record)
        )


def test_replay_page_from_arrays_holds_the_command_s_data(short_trial_file, tmp_path):
    page = vovirido.make_movie([arrays_of(short_trial_file)], tmp_path / "replay.html", titles=["</script>&"],
                               progress=False, **FAST)
    text = open(page, encoding="utf-8").read()
    assert text.startswith("<!DOCTYPE html>")
    start = text.index('<script type="application/json" id="replay-data">') + len(
        '<script type="application/json" id="replay-data">')
    data = json.loads(text[start:text.index("</script>", start)])
    assert data["trials"][0]["title"] == "</script>&"
    assert data["trials"][0]["count"] == vovirido.plan([short_trial_file], **FAST)["trials"][0]["points_retained"]


def test_annotation_page_holds_the_editor_the_levels_and_the_segments(examples, tmp_path):
    segments = tmp_path / "words.csv"
    segments.write_text("file,level,label,start,end\ntrial_01.csv,word,lemon,3.637,6.197\n", encoding="utf-8")
    page = vovirido.make_movie([examples[0]], tmp_path / "annotate.html", annotate=True, segments=str(segments),
                               levels=["word", "letter"], progress=False, **FAST)
    text = open(page, encoding="utf-8").read()
    start = text.index('<script type="application/json" id="replay-data">') + len(
        '<script type="application/json" id="replay-data">')
    data = json.loads(text[start:text.index("</script>", start)])
    assert data["annotation"]["levels"] == ["word", "letter"]
    assert data["annotation"]["segments_csv"] == segments.read_text(encoding="utf-8")
    assert data["trials"][0]["annotation"]["file"] == "trial_01.csv"
    assert "window.vovirido" in text
    plain = open(vovirido.make_movie([examples[0]], tmp_path / "plain.html", progress=False, **FAST), encoding="utf-8").read()
    assert "window.vovirido" not in plain and "annotation" not in plain


def test_replay_page_with_segments_shows_their_tracks_read_only(examples, tmp_path):
    segments = tmp_path / "words.csv"
    segments.write_text("file,level,label,start,end\ntrial_01.csv,word,lemon,3.637,6.197\n"
                        "trial_01.csv,letter,l,3.637,4.1\n", encoding="utf-8")
    page = vovirido.make_movie([examples[0]], tmp_path / "tracks.html", segments=str(segments), progress=False, **FAST)
    text = open(page, encoding="utf-8").read()
    start = text.index('<script type="application/json" id="replay-data">') + len(
        '<script type="application/json" id="replay-data">')
    data = json.loads(text[start:text.index("</script>", start)])
    assert data["tracks"]["levels"] == ["word", "letter"]
    assert data["tracks"]["shown"] == 1
    bars = data["trials"][0]["tracks"]["levels"]
    assert [[bar["label"] for bar in level] for level in bars] == [["lemon"], ["l"]]
    assert (bars[0][0]["start"], bars[0][0]["end"]) == (3.637, 6.197)
    assert "annotation" not in data and "Save segments" not in text


def test_research_view_keywords_are_the_commands_options(examples, tmp_path):
    command = os.environ.get("VOVIRIDO_MOVIE")
    if not command:
        pytest.skip("VOVIRIDO_MOVIE does not name the command")
    output = str(tmp_path / "all.mp4")
    printed = subprocess.run(
        [command, "--dry-run", "-o", output, "--in-air", "--pauses", "150", "--color-by", "speed",
         "--colormap", "magma", "--color-range", "0", "300", "--legend", *map(str, examples)],
        check=True, capture_output=True, text=True,
    ).stdout
    printed_record = json.loads(printed)
    printed_record.pop("provenance")
    record = vovirido.plan(examples, output, in_air=True, pauses=150, color_by="speed", colormap="magma",
                           color_range=(0, 300), legend=True)
    assert record == printed_record
    assert record["color_scale"] == {"by": "speed", "colormap": "magma", "min": 0.0, "max": 300.0, "unit": "units/s"}
    assert record["trials"][0]["in_air_shown"] > 0
    # The picture gains the colour bar beside the plot area.
    plain = vovirido.render(examples[0])
    research = vovirido.render(examples[0], legend=True, colormap="viridis", in_air=True)
    assert research.shape[0] == plain.shape[0] and research.shape[1] == plain.shape[1] + 72
    with pytest.raises(ValueError, match="colormap must be 'grey', 'viridis', 'cividis' or 'magma'"):
        vovirido.render(examples[0], colormap="jet")


def test_template_and_background_keywords(tmp_path):
    # Two turns of r = 2 + 1.5*theta about (5, -3), from theta = 1.
    theta = np.linspace(1, 1 + 4 * np.pi, 500)
    radius = 2 + 1.5 * theta
    trial = vovirido.Trial(5 + radius * np.cos(theta), -3 + radius * np.sin(theta), np.full(500, 80.0),
                           np.arange(500) * 0.01)
    record = vovirido.plan([trial], template="spiral", color_by="deviation")
    fit = record["trials"][0]["spiral"]
    assert [fit["a"], fit["b"], fit["centre_x"], fit["centre_y"]] == pytest.approx([2, 1.5, 5, -3], rel=0.01, abs=0.02)
    assert fit["deviation_max"] < 1e-6
    assert record["color_scale"]["by"] == "deviation" and record["color_scale"]["unit"] == "units from spiral"
    assert "spiral" not in vovirido.plan([trial])["trials"][0]
    # The line under the ink changes the picture; the extent goes with the image.
    assert (vovirido.render(trial, template="spiral") != vovirido.render(trial)).any()
    with pytest.raises(ValueError, match="Unknown template 'circle'"):
        vovirido.render(trial, template="circle")
    with pytest.raises(ValueError, match="background_extent must be four numbers"):
        vovirido.render(trial, background="sheet.png", background_extent=(0, 1, 2))
    with pytest.raises(Exception, match="needs 'background_extent'"):
        vovirido.render(trial, background="sheet.png")


def test_a_glob_of_the_folder_leaves_its_trials_csv_out():
    paths = sorted(EXAMPLES_FOLDER.glob("*.csv"))
    assert any(path.name == "trials.csv" for path in paths)
    with pytest.warns(UserWarning, match=r"^skipped .*trials\.csv: it titles the trials and is no trial$"):
        record = vovirido.plan(paths)
    assert [t["title"] for t in record["trials"]] == ["Trial #12", "Trial #13", "Trial #21", "Trial #22"]
    with pytest.warns(UserWarning, match=r"it titles the trials and is no trial$"):
        table = vovirido.measure(paths)
    assert len(table) == 4


def test_units_per_mm_gives_the_strip_and_the_legend_millimetres(tmp_path):
    theta = np.linspace(1, 1 + 4 * np.pi, 500)
    radius = 2 + 1.5 * theta
    trial = vovirido.Trial(5 + radius * np.cos(theta), -3 + radius * np.sin(theta) + 0.3 * np.sin(9 * theta),
                           np.full(500, 80.0), np.arange(500) * 0.01)
    for color_by, in_units, in_mm in [("speed", "units/s", "mm/s"), ("deviation", "units from spiral",
                                                                      "mm from spiral")]:
        settings = dict(template="spiral", color_by=color_by, strip=["speed", "acceleration", "pressure"])
        plain, scaled = vovirido.plan([trial], **settings), vovirido.plan([trial], units_per_mm=4, **settings)
        assert (plain["color_scale"]["unit"], scaled["color_scale"]["unit"]) == (in_units, in_mm)
        assert scaled["color_scale"]["max"] == pytest.approx(plain["color_scale"]["max"] / 4)
        for signal, unit in [("speed", "mm/s"), ("acceleration", "mm/s\u00b2"), ("pressure", "as recorded")]:
            assert scaled["strip"]["ranges"][signal]["unit"] == unit
        assert scaled["strip"]["ranges"]["speed"]["max"] == pytest.approx(plain["strip"]["ranges"]["speed"]["max"] / 4)
        assert scaled["strip"]["ranges"]["pressure"] == plain["strip"]["ranges"]["pressure"]
    # The page's strip labels name them too.
    page = vovirido.make_movie([trial], tmp_path / "replay.html", strip=["speed"], units_per_mm=4, progress=False,
                               **FAST)
    text = open(page, encoding="utf-8").read()
    assert '"unit":"mm/s"' in text.replace(" ", "") and "units/s" not in text
