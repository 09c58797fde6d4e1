#!/usr/bin/env python3
"""Writes the example trials of Vovirido: cursive words written on a tablet.

Each trial is one point file as a tablet would record it at 200 samples per second: x and y in
millimetres (y upwards), pressure in tablet units, time in seconds from the start of the
recording. Between words the pen is lifted: those samples keep moving through the air with
pressure 0. Trials differ in how they mark the lifts, to show each form the movie tool reads:

    trial_01.csv  on_paper column (0 while the pen is in the air)
    trial_02.csv  char_num column (the letter being written, 0 between words)
    trial_03.csv  neither column: the lifted samples only have pressure 0
    trial_04.csv  both columns

trials.csv names each file with its trial_id, the participant and the words written.
Only the Python standard library is used; a fixed seed makes the output reproducible:

    python3 examples/generate_examples.py
"""

import csv
import math
import os
import random

SAMPLE_RATE = 200  # samples per second
X_HEIGHT_MM = 6.0

# Letters as control points in letter units: the baseline is y = 0, the x-height y = 1.
# Each letter starts where the connecting stroke from the previous one arrives and ends with
# the connecting stroke towards the next one.
LETTERS = {
    "a": [(0, 0), (0.3, 0.5), (0.6, 0.85), (0.35, 0.92), (0.1, 0.5), (0.25, 0.05), (0.55, 0.4),
          (0.66, 0.9), (0.6, 0.3), (0.72, 0.02), (0.95, 0.15)],
    "c": [(0, 0), (0.3, 0.55), (0.65, 0.85), (0.45, 0.95), (0.15, 0.6), (0.2, 0.15), (0.5, 0.0),
          (0.8, 0.15)],
    "e": [(0, 0), (0.45, 0.35), (0.6, 0.7), (0.4, 0.92), (0.18, 0.6), (0.3, 0.12), (0.6, 0.0),
          (0.85, 0.15)],
    "l": [(0, 0), (0.45, 1.1), (0.6, 1.95), (0.4, 2.25), (0.22, 1.9), (0.25, 0.8), (0.35, 0.1),
          (0.6, 0.0), (0.8, 0.15)],
    "m": [(0, 0), (0.15, 0.6), (0.2, 0.9), (0.2, 0.0), (0.3, 0.65), (0.45, 0.92), (0.58, 0.6),
          (0.58, 0.0), (0.68, 0.65), (0.84, 0.92), (0.96, 0.6), (0.96, 0.1), (1.1, 0.0),
          (1.25, 0.15)],
    "n": [(0, 0), (0.2, 0.6), (0.25, 0.9), (0.25, 0.0), (0.35, 0.6), (0.55, 0.92), (0.7, 0.6),
          (0.7, 0.1), (0.85, 0.0), (1.0, 0.15)],
    "o": [(0, 0), (0.3, 0.6), (0.55, 0.9), (0.3, 0.85), (0.15, 0.45), (0.35, 0.05), (0.65, 0.25),
          (0.6, 0.85), (0.8, 0.75), (1.0, 0.7)],
    "u": [(0, 0), (0.2, 0.6), (0.25, 0.9), (0.2, 0.4), (0.35, 0.02), (0.6, 0.2), (0.75, 0.9),
          (0.7, 0.3), (0.85, 0.02), (1.0, 0.15)],
}

TRIALS = [
    # file, trial_id, participant, words, lift column(s)
    ("trial_01.csv", 12, "P07", ["lemon", "cola"], ("on_paper",)),
    ("trial_02.csv", 13, "P07", ["ocean", "all"], ("char_num",)),
    ("trial_03.csv", 21, "P11", ["null", "menu"], ()),
    ("trial_04.csv", 22, "P11", ["clean", "moon"], ("on_paper", "char_num")),
]


def catmull_rom(p0, p1, p2, p3, u):
    """Point at u (0 to 1) on the Catmull-Rom curve from p1 to p2."""
    u2, u3 = u * u, u * u * u
    return tuple(
        0.5 * (2 * b + (-a + c) * u + (2 * a - 5 * b + 4 * c - d) * u2 + (-a + 3 * b - 3 * c + d) * u3)
        for a, b, c, d in zip(p0, p1, p2, p3))


def word_path(word, rng):
    """Control points of one word in letter units, and the letter number of each point."""
    points, letter_numbers = [], []
    cursor = 0.0
    for number, letter in enumerate(word, start=1):
        shape = LETTERS[letter]
        wobble = rng.uniform(0.9, 1.1)
        for index, (x, y) in enumerate(shape):
            if points and index == 0:
                continue  # the previous letter's exit stroke arrives here already
            points.append((cursor + x * wobble + rng.gauss(0, 0.02), y + rng.gauss(0, 0.02)))
            letter_numbers.append(number)
        cursor += shape[-1][0] * wobble
    return points, letter_numbers


def sample_stroke(points, letter_numbers, seconds_per_unit, rng):
    """Samples the pen along a smooth curve through the control points, at the tablet's rate.

    Each span between two control points takes a time that grows with its length, but less
    than in proportion, so the pen slows down in tight turns as real writing does."""
    padded = [points[0]] + points + [points[-1]]
    samples = []
    for i in range(len(points) - 1):
        p0, p1, p2, p3 = padded[i], padded[i + 1], padded[i + 2], padded[i + 3]
        span = math.dist(p1, p2)
        duration = seconds_per_unit * (0.06 + 0.25 * math.sqrt(span))
        n = max(1, round(duration * SAMPLE_RATE))
        for k in range(n):
            x, y = catmull_rom(p0, p1, p2, p3, k / n)
            samples.append((x, y, letter_numbers[i + 1]))
    samples.append((points[-1][0], points[-1][1], letter_numbers[-1]))
    return samples


def pressure_along(n_samples, rng):
    """Pen pressure over one stroke: a quick rise, a wavering plateau, a slower release."""
    peak = rng.uniform(80, 120)
    rise, fall = 0.06 * SAMPLE_RATE, 0.1 * SAMPLE_RATE
    phase = rng.uniform(0, 2 * math.pi)
    values = []
    for k in range(n_samples):
        envelope = min(1.0, (k + 1) / rise, (n_samples - k) / fall)
        waver = 0.8 + 0.2 * math.sin(2 * math.pi * 1.7 * k / SAMPLE_RATE + phase)
        values.append(max(1.0, peak * envelope * waver + rng.gauss(0, 2)))
    return values


def air_move(start, end, rng):
    """Pen-up samples from the end of one word to the start of the next, arcing above."""
    n = round(rng.uniform(0.25, 0.4) * SAMPLE_RATE)
    lift = rng.uniform(0.6, 1.0)
    return [(start[0] + (end[0] - start[0]) * k / n,
             start[1] + (end[1] - start[1]) * k / n + lift * math.sin(math.pi * k / n))
            for k in range(1, n)]


def trial_rows(words, rng):
    """Rows (x, y, pressure, time, on_paper, char_num) of one trial, in recording order."""
    slant = rng.uniform(0.15, 0.3)
    seconds_per_unit = rng.uniform(0.24, 0.3)
    origin_x, origin_y = rng.uniform(20, 40), rng.uniform(60, 90)
    start_time = round(rng.uniform(1, 5), 3)

    rows = []
    word_start = 0.0
    previous_end = None
    letters_before = 0
    for word in words:
        points, letter_numbers = word_path(word, rng)
        points = [(x + word_start, y) for x, y in points]
        if previous_end is not None:
            for x, y in air_move(previous_end, points[0], rng):
                rows.append((x, y, 0.0, 0, 0))
        stroke = sample_stroke(points, letter_numbers, seconds_per_unit, rng)
        for (x, y, number), pressure in zip(stroke, pressure_along(len(stroke), rng)):
            rows.append((x, y, pressure, 1, letters_before + number))
        letters_before += len(word)
        previous_end = points[-1]
        word_start = points[-1][0] + 0.8

    result = []
    for index, (x, y, pressure, on_paper, char_num) in enumerate(rows):
        x_mm = origin_x + (x + slant * y) * X_HEIGHT_MM + rng.gauss(0, 0.02)
        y_mm = origin_y + y * X_HEIGHT_MM + rng.gauss(0, 0.02)
        time = start_time + index / SAMPLE_RATE
        result.append((x_mm, y_mm, pressure, time, on_paper, char_num))
    return result


def write_trial(path, rows, lift_columns):
    with open(path, "w", newline="") as file:
        writer = csv.writer(file, lineterminator="\n")
        writer.writerow(["x", "y", "pressure", "time", *lift_columns])
        for x, y, pressure, time, on_paper, char_num in rows:
            extra = {"on_paper": on_paper, "char_num": char_num}
            writer.writerow([f"{x:.2f}", f"{y:.2f}", f"{pressure:.0f}", f"{time:.3f}",
                             *(extra[name] for name in lift_columns)])


def main():
    folder = os.path.dirname(os.path.abspath(__file__))
    rng = random.Random(20240517)
    with open(os.path.join(folder, "trials.csv"), "w", newline="") as file:
        table = csv.writer(file, lineterminator="\n")
        table.writerow(["traj_file_name", "trial_id", "participant", "words"])
        for file_name, trial_id, participant, words, lift_columns in TRIALS:
            rows = trial_rows(words, rng)
            write_trial(os.path.join(folder, file_name), rows, lift_columns)
            table.writerow([file_name, trial_id, participant, " ".join(words)])
            seconds = rows[-1][3] - rows[0][3]
            print(f"{file_name}: {len(rows)} samples, {seconds:.2f} s")


if __name__ == "__main__":
    main()
