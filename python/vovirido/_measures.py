"""Measurements as pandas data frames: the tables of the vovirido-measure command."""

import os

import numpy as np

from ._vovirido import _measure_table

# Counts: whole numbers, shown as such where no cell is missing.
_COUNT_COLUMNS = {"trial", "stroke", "pen", "strokes", "interruptions", "pauses", "samples", "samples_in_air"}


def _frame(table):
    import pandas

    data = table["data"]
    for name in _COUNT_COLUMNS.intersection(data):
        values = data[name]
        if isinstance(values, np.ndarray) and not np.isnan(values).any():
            data[name] = values.astype(np.int64)
    frame = pandas.DataFrame(data, columns=table["columns"])
    frame.attrs["units"] = table["units"]  # per measure column: "s", "mm" or "units", "mm/s", ...
    return frame


def measure(trials, per="trial", *, segments=None, level=None, levels=None, **settings):
    """The measures of the trials as a pandas.DataFrame, with the columns of vovirido-measure.

    measure(trials, per="trial", segments=None, level=None, levels=None, **settings) -> pandas.DataFrame

    trials: trial file paths and Trial objects (or one of them), as make_movie takes them,
        numbered from 1 in this order. A Trial is measured from its samples, with those in the
        air that its file or pen_down gave; one made from arrays has no file (None).
    per: "trial" (one row per trial, with the trials.csv columns beside each file),
        "stroke" (one row per stroke, kind "on_surface" or "in_air"), "sample" (the signals)
        or "segment" (one row per segment, with its parent and the per-trial measures).
    segments: with per="segment", a segments file's path or a data frame of its columns (file,
        level, label, start, end, ...); None: the trials' own (a UNIPEN file's .SEGMENT lines).
    level: only the rows of this level; levels: the levels' order, top first.
    settings: units_per_mm, smooth (ms), segment ("lifts" or "speed-minima"),
        segment_threshold, min_stroke (ms), pauses (ms), like ("handwriting-features": each
        measure that BDALab's library also computes as it computes it), and the reading
        options of load_trial.
    The frame's attrs["units"] gives each measure column's unit ("s", "mm" with units_per_mm or
    "units" without, "mm/s", ..., "" for counts), as vovirido-measure --record does.
    Missing values are NaN (numbers) or None (labels). A trial that cannot be read raises
    vovirido.Error naming its file; warnings (times in milliseconds, no trials.csv row) are
    issued as UserWarning. Messages name settings by their keywords ("smooth=20").
    """
    path = text = None
    if segments is not None:
        if hasattr(segments, "to_csv"):
            text = segments.to_csv(index=False)
        else:
            path = os.fsdecode(os.fspath(segments))
    return _frame(_measure_table(trials, per, "measure", path, text, level, list(levels or []), **settings))


def signals(trial, **settings):
    """The per-sample signals of one trial as a pandas.DataFrame: file, trial, stroke, pen,
    time, x, y, pressure, speed, vx, vy, acceleration, jerk (the table of --per sample).

    signals(trial, **settings) -> pandas.DataFrame, with the settings of measure.
    """
    return _frame(_measure_table(trial, "sample", "signals", None, None, None, [], **settings))
