"""Type stub of the vovirido package: every engine setting is a keyword."""

import os
from typing import Any, Callable, Iterable, Literal, Sequence, Union

import numpy as np
import numpy.typing as npt

__version__: str

PathLike = Union[str, bytes, os.PathLike[str], os.PathLike[bytes]]
TrialLike = Union["Trial", PathLike]
Titles = Union[None, Literal[False], str, Sequence[str]]

class Error(ValueError):
    """A failure of the movie engine, with the message the command line tool shows."""

class Trial:
    """One trial: the pen samples of one recording, as the movie engine draws them."""

    def __init__(
        self,
        x: npt.ArrayLike,
        y: npt.ArrayLike,
        pressure: npt.ArrayLike,
        time: npt.ArrayLike,
        pen_down: npt.ArrayLike | None = None,
        rotate: int = 0,
        segment_name: str | None = None,
        unipen_segment: int | None = None,
    ) -> None: ...
    @staticmethod
    def from_dataframe(
        frame: Any,
        x: str = "x",
        y: str = "y",
        pressure: str = "pressure",
        time: str = "time",
        pen_down: str | None = None,
        rotate: int = 0,
        segment_name: str | None = None,
        unipen_segment: int | None = None,
    ) -> Trial: ...
    @property
    def x(self) -> npt.NDArray[np.float64]: ...
    @property
    def y(self) -> npt.NDArray[np.float64]: ...
    @property
    def pressure(self) -> npt.NDArray[np.float64]: ...
    @property
    def time(self) -> npt.NDArray[np.float64]: ...
    @property
    def source(self) -> str | None: ...
    def __len__(self) -> int: ...
    def _repr_png_(self) -> bytes: ...

def load_trial(
    path: PathLike,
    *,
    format: Literal["points", "svc", "tablet-csv", "txyp", "inkml", "unipen", "handspy", "iam-ondb", "curious", "uci-spiral", "bdalab-json", "iohub-hdf5", "table"] | None = None,
    time_unit: Literal["s", "ms", "us"] | None = None,
    swap_xy: bool = False,
    flip_y: bool = False,
    sample_rate: float | None = None,
    columns: str | dict[str, str] | None = None,
    delimiter: str = ",",
    pen_down: str | Sequence[str] = "1",
    rotate: int = 0,
    segment_name: str | None = None,
    unipen_segment: int | None = None,
    out_of_range: float | None = None,
    trial_start: str | None = None,
    trial_end: str | None = None,
) -> Trial:
    """Reads one trial from a point file or a device recording, as the command reads it."""

def trial_files(
    paths: PathLike | Iterable[PathLike],
    *,
    format: Literal["points", "svc", "tablet-csv", "txyp", "inkml", "unipen", "handspy", "iam-ondb", "curious", "uci-spiral", "bdalab-json", "iohub-hdf5", "table"] | None = None,
    time_unit: Literal["s", "ms", "us"] | None = None,
    swap_xy: bool = False,
    flip_y: bool = False,
    sample_rate: float | None = None,
    columns: str | dict[str, str] | None = None,
    delimiter: str = ",",
    pen_down: str | Sequence[str] = "1",
    rotate: int = 0,
    segment_name: str | None = None,
    unipen_segment: int | None = None,
    out_of_range: float | None = None,
    trial_start: str | None = None,
    trial_end: str | None = None,
) -> list[str]:
    """The trials of the files, in order: a file of several trials (UCI spiral tests, ioHub condition rows) as one path each."""

def make_movie(
    trials: TrialLike | Iterable[TrialLike],
    output: PathLike,
    *,
    titles: Titles = None,
    progress: bool | Callable[[int], object] = True,
    title_fontsize: float = 8,
    speedup_factor: float = 1,
    end_of_dataset_delay: float = 0.5,
    inter_dataset_delay: float = 0.2,
    fps: float = 20,
    scale: float = 1,
    plot_area_max_size: tuple[float, float] = (5, 4),
    inner_margin: float = 15,
    h_margin: float = 0.1,
    v_margin: float = 0.1,
    point_size: float = 5,
    black_pressure: float = 100,
    invert: bool = False,
    same_scale: bool = False,
    dpi: float = 72,
    format: Literal["points", "svc", "tablet-csv", "txyp", "inkml", "unipen", "handspy", "iam-ondb", "curious", "uci-spiral", "bdalab-json", "iohub-hdf5", "table"] | None = None,
    time_unit: Literal["s", "ms", "us"] | None = None,
    swap_xy: bool = False,
    flip_y: bool = False,
    sample_rate: float | None = None,
    columns: str | dict[str, str] | None = None,
    delimiter: str = ",",
    pen_down: str | Sequence[str] = "1",
    rotate: int = 0,
    segment_name: str | None = None,
    unipen_segment: int | None = None,
    out_of_range: float | None = None,
    trial_start: str | None = None,
    trial_end: str | None = None,
    in_air: bool = False,
    in_air_color: str = "#56B4E9",
    pauses: float | None = None,
    pen_tip: bool = False,
    lines: bool = False,
    color_by: Literal["pressure", "speed", "time", "deviation", "stroke"] = "pressure",
    colormap: Literal["grey", "viridis", "cividis", "magma"] = "grey",
    color_range: tuple[float, float] | None = None,
    legend: bool = False,
    clock: bool = False,
    strokes: bool = False,
    segments: str | None = None,
    show_level: str | None = None,
    annotate: bool = False,
    levels: str | Sequence[str] = [],
    units_per_mm: float | None = None,
    smooth: float = 0,
    segment: Literal["lifts", "speed-minima"] = "lifts",
    segment_threshold: float = 0.1,
    min_stroke: float = 30,
    template: Literal["spiral"] | None = None,
    background: str | None = None,
    background_extent: tuple[float, float, float, float] | None = None,
    side_by_side: str = "",
    align: str = "start",
    time: str = "real",
    overlay: bool = False,
    overlay_align: str = "centre",
    strip: str | Sequence[str] = [],
    strip_height: float = 0.8,
    strip_range: dict[str, tuple[float, float]] = {},
) -> str:
    """Makes the movie of the trials at output (.mp4, .webm, .gif, ... or an .html replay page); returns its path."""

def plan(
    trials: TrialLike | Iterable[TrialLike],
    output: PathLike | None = None,
    *,
    titles: Titles = None,
    title_fontsize: float = 8,
    speedup_factor: float = 1,
    end_of_dataset_delay: float = 0.5,
    inter_dataset_delay: float = 0.2,
    fps: float = 20,
    scale: float = 1,
    plot_area_max_size: tuple[float, float] = (5, 4),
    inner_margin: float = 15,
    h_margin: float = 0.1,
    v_margin: float = 0.1,
    point_size: float = 5,
    black_pressure: float = 100,
    invert: bool = False,
    same_scale: bool = False,
    dpi: float = 72,
    format: Literal["points", "svc", "tablet-csv", "txyp", "inkml", "unipen", "handspy", "iam-ondb", "curious", "uci-spiral", "bdalab-json", "iohub-hdf5", "table"] | None = None,
    time_unit: Literal["s", "ms", "us"] | None = None,
    swap_xy: bool = False,
    flip_y: bool = False,
    sample_rate: float | None = None,
    columns: str | dict[str, str] | None = None,
    delimiter: str = ",",
    pen_down: str | Sequence[str] = "1",
    rotate: int = 0,
    segment_name: str | None = None,
    unipen_segment: int | None = None,
    out_of_range: float | None = None,
    trial_start: str | None = None,
    trial_end: str | None = None,
    in_air: bool = False,
    in_air_color: str = "#56B4E9",
    pauses: float | None = None,
    pen_tip: bool = False,
    lines: bool = False,
    color_by: Literal["pressure", "speed", "time", "deviation", "stroke"] = "pressure",
    colormap: Literal["grey", "viridis", "cividis", "magma"] = "grey",
    color_range: tuple[float, float] | None = None,
    legend: bool = False,
    clock: bool = False,
    strokes: bool = False,
    segments: str | None = None,
    show_level: str | None = None,
    annotate: bool = False,
    levels: str | Sequence[str] = [],
    units_per_mm: float | None = None,
    smooth: float = 0,
    segment: Literal["lifts", "speed-minima"] = "lifts",
    segment_threshold: float = 0.1,
    min_stroke: float = 30,
    template: Literal["spiral"] | None = None,
    background: str | None = None,
    background_extent: tuple[float, float, float, float] | None = None,
    side_by_side: str = "",
    align: str = "start",
    time: str = "real",
    overlay: bool = False,
    overlay_align: str = "centre",
    strip: str | Sequence[str] = [],
    strip_height: float = 0.8,
    strip_range: dict[str, tuple[float, float]] = {},
) -> dict[str, Any]:
    """The movie's layout without making it: the record of the command's --dry-run."""

def render(
    trial: TrialLike,
    *,
    title: str | None = None,
    title_fontsize: float = 8,
    speedup_factor: float = 1,
    end_of_dataset_delay: float = 0.5,
    inter_dataset_delay: float = 0.2,
    fps: float = 20,
    scale: float = 1,
    plot_area_max_size: tuple[float, float] = (5, 4),
    inner_margin: float = 15,
    h_margin: float = 0.1,
    v_margin: float = 0.1,
    point_size: float = 5,
    black_pressure: float = 100,
    invert: bool = False,
    same_scale: bool = False,
    dpi: float = 72,
    format: Literal["points", "svc", "tablet-csv", "txyp", "inkml", "unipen", "handspy", "iam-ondb", "curious", "uci-spiral", "bdalab-json", "iohub-hdf5", "table"] | None = None,
    time_unit: Literal["s", "ms", "us"] | None = None,
    swap_xy: bool = False,
    flip_y: bool = False,
    sample_rate: float | None = None,
    columns: str | dict[str, str] | None = None,
    delimiter: str = ",",
    pen_down: str | Sequence[str] = "1",
    rotate: int = 0,
    segment_name: str | None = None,
    unipen_segment: int | None = None,
    out_of_range: float | None = None,
    trial_start: str | None = None,
    trial_end: str | None = None,
    in_air: bool = False,
    in_air_color: str = "#56B4E9",
    pauses: float | None = None,
    pen_tip: bool = False,
    lines: bool = False,
    color_by: Literal["pressure", "speed", "time", "deviation", "stroke"] = "pressure",
    colormap: Literal["grey", "viridis", "cividis", "magma"] = "grey",
    color_range: tuple[float, float] | None = None,
    legend: bool = False,
    clock: bool = False,
    strokes: bool = False,
    segments: str | None = None,
    show_level: str | None = None,
    annotate: bool = False,
    levels: str | Sequence[str] = [],
    units_per_mm: float | None = None,
    smooth: float = 0,
    segment: Literal["lifts", "speed-minima"] = "lifts",
    segment_threshold: float = 0.1,
    min_stroke: float = 30,
    template: Literal["spiral"] | None = None,
    background: str | None = None,
    background_extent: tuple[float, float, float, float] | None = None,
    side_by_side: str = "",
    align: str = "start",
    time: str = "real",
    overlay: bool = False,
    overlay_align: str = "centre",
    strip: str | Sequence[str] = [],
    strip_height: float = 0.8,
    strip_range: dict[str, tuple[float, float]] = {},
) -> npt.NDArray[np.uint8]:
    """The finished picture of one trial: uint8 array of shape (height, width, 3)."""

def make_figure(
    trials: TrialLike | Iterable[TrialLike],
    output: PathLike,
    *,
    titles: Titles = None,
    grid: str | None = None,
    dpi: float = 300,
    **settings: Any,
) -> list[str]:
    """Writes the finished picture of each trial to .pdf, .svg or .png files; returns their paths.

    grid="COLSxROWS" makes contact sheets; several trials in one .svg or .png need a grid or
    {stem} / {n} in output. Settings are make_movie's keywords (and same_scale).
    """

MeasureTable = Literal["trial", "stroke", "sample", "segment"]

def measure(
    trials: PathLike | Iterable[PathLike],
    per: MeasureTable = "trial",
    *,
    segments: PathLike | Any | None = None,
    level: str | None = None,
    levels: Sequence[str] | None = None,
    units_per_mm: float | None = None,
    smooth: float = 0,
    segment: Literal["lifts", "speed-minima"] = "lifts",
    segment_threshold: float = 0.1,
    min_stroke: float = 30,
    pauses: float = 50,
    like: Literal["handwriting-features"] | None = None,
    template: Literal["spiral"] | None = None,
    **import_options: Any,
) -> Any:
    """The measures of the trials as a pandas.DataFrame with the columns of vovirido-measure."""

def signals(
    trial: PathLike,
    *,
    units_per_mm: float | None = None,
    smooth: float = 0,
    segment: Literal["lifts", "speed-minima"] = "lifts",
    segment_threshold: float = 0.1,
    min_stroke: float = 30,
    like: Literal["handwriting-features"] | None = None,
    **import_options: Any,
) -> Any:
    """The per-sample signals of one trial as a pandas.DataFrame (the --per sample table)."""
