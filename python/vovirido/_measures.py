"""Measurements as pandas data frames: the tables of the vovirido-measure command."""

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
    return pandas.DataFrame(data, columns=table["columns"])


def measure(trials, per="trial", **settings):
    """The measures of the trials as a pandas.DataFrame, with the columns of vovirido-measure.

    measure(trials, per="trial", **settings) -> pandas.DataFrame

    trials: trial file paths (or one path), numbered from 1 in this order.
    per: "trial" (one row per trial, with the trials.csv columns beside each file),
        "stroke" (one row per stroke, kind "on_surface" or "in_air") or "sample" (the signals).
    settings: units_per_mm, smooth (ms), segment ("lifts" or "speed-minima"),
        segment_threshold, min_stroke (ms), pauses (ms), and the reading options of load_trial.
    Missing values are NaN (numbers) or None (labels). A trial that cannot be read raises
    vovirido.Error naming its file; warnings (times in milliseconds, no trials.csv row) are
    issued as UserWarning.
    """
    return _frame(_measure_table(trials, per, "measure", **settings))


def signals(trial, **settings):
    """The per-sample signals of one trial as a pandas.DataFrame: file, trial, stroke, pen,
    time, x, y, pressure, speed, vx, vy, acceleration, jerk (the table of --per sample).

    signals(trial, **settings) -> pandas.DataFrame, with the settings of measure.
    """
    return _frame(_measure_table(trial, "sample", "signals", **settings))
