"""Figures from Python: the movie's finished picture written as PNG, PDF or SVG files."""

import re
import shutil
import subprocess

import numpy as np
import pytest

import vovirido
from conftest import decode_frames


def test_png_figure_equals_render(examples, tmp_path):
    picture = vovirido.render(examples[0], title="lemon cola", point_size=8)
    written = vovirido.make_figure([examples[0]], tmp_path / "fig.png", titles=["lemon cola"], dpi=72, point_size=8)
    assert written == [str(tmp_path / "fig.png")]
    height, width, _ = picture.shape
    decoded = decode_frames(tmp_path / "fig.png", width, height)
    np.testing.assert_array_equal(decoded[0], picture)


def test_contact_sheet_pages_and_one_file_per_trial(examples, tmp_path):
    pdf = vovirido.make_figure(examples, tmp_path / "sheet.pdf", grid="2x1")
    assert pdf == [str(tmp_path / "sheet.pdf")]
    pdfinfo = shutil.which("pdfinfo")
    if pdfinfo:
        info = subprocess.run([pdfinfo, pdf[0]], check=True, capture_output=True, text=True).stdout
        assert re.search(r"^Pages: +2$", info, re.M)
        assert '"program":"vovirido (Python)"' in info
    files = vovirido.make_figure(examples[:2], tmp_path / "{stem}.svg")
    assert files == [str(tmp_path / "trial_01.svg"), str(tmp_path / "trial_02.svg")]
    assert all("<svg" in open(f).read() for f in files)


def test_figure_requests_that_cannot_be_met(examples, tmp_path):
    with pytest.raises(vovirido.Error, match="a .png file holds one"):
        vovirido.make_figure(examples, tmp_path / "one.png")
    with pytest.raises(vovirido.Error, match="must end in .pdf, .svg or .png"):
        vovirido.make_figure(examples, tmp_path / "one.jpg")
    assert list(tmp_path.iterdir()) == []


def test_a_figure_never_replaces_what_it_reads(examples, tmp_path):
    # A trial kept under a picture's name, or a link where the figure would go, stays as it is.
    trial = tmp_path / "t.png"
    shutil.copy(examples[0], trial)
    (tmp_path / "elsewhere.svg").write_text("kept")
    (tmp_path / "link.svg").symlink_to(tmp_path / "elsewhere.svg")
    before = {path.name: path.read_bytes() for path in tmp_path.iterdir()}
    for output in [trial, tmp_path / "{stem}.png", tmp_path / "link.svg"]:
        with pytest.raises(vovirido.Error, match="Cannot write the figure"):
            vovirido.make_figure([trial], output)
    assert {path.name: path.read_bytes() for path in tmp_path.iterdir()} == before


def test_compared_trials_make_one_picture_per_group(examples, tmp_path):
    # Overlaid: all trials in one picture, or groups of side_by_side's size, named by their first trial.
    assert vovirido.make_figure(examples, tmp_path / "all.png", overlay=True) == [str(tmp_path / "all.png")]
    pairs = vovirido.make_figure(examples[:3], tmp_path / "{stem}.png", overlay=True, side_by_side="2x1")
    assert pairs == [str(tmp_path / "trial_01.png"), str(tmp_path / "trial_03.png")]
    # Side by side, each sheet is a group's hold frame; a grid as well is refused.
    sheets = vovirido.make_figure(examples[:3], tmp_path / "sheet{n}.png", side_by_side="2x1")
    assert sheets == [str(tmp_path / "sheet1.png"), str(tmp_path / "sheet2.png")]
    with pytest.raises(vovirido.Error, match="ask for --side-by-side or --grid, not both"):
        vovirido.make_figure(examples, tmp_path / "both.pdf", side_by_side="2", grid="2")


def test_segments_colour_the_ink_by_their_words(examples):
    words = str(examples[0].parent / "segments" / "words.csv")
    picture = vovirido.render(examples[0], segments=words, show_level="word")
    colours = {tuple(p) for p in picture.reshape(-1, 3)}
    assert (0xE6, 0x9F, 0x00) in colours and (0x56, 0xB4, 0xE9) in colours  # lemon orange, cola sky blue
    assert (0xE6, 0x9F, 0x00) not in {tuple(p) for p in vovirido.render(examples[0]).reshape(-1, 3)}
    with pytest.raises(vovirido.Error, match="cannot be combined with strokes"):
        vovirido.render(examples[0], segments=words, strokes=True)
