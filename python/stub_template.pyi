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
    # generated: reading settings
) -> Trial:
    """Reads one trial from a point file or a device recording, as the command reads it."""

def trial_files(
    paths: PathLike | Iterable[PathLike],
    *,
    # generated: reading settings
) -> list[str]:
    """The trials of the files, in order: a file of several trials (UCI spiral tests, ioHub condition rows) as one path each."""

def make_movie(
    trials: TrialLike | Iterable[TrialLike],
    output: PathLike,
    *,
    titles: Titles = None,
    progress: bool | Callable[[int], object] = True,
    # generated: pictures settings
) -> str:
    """Makes the movie of the trials at output (.mp4, .webm, .gif, ... or an .html replay page); returns its path."""

def plan(
    trials: TrialLike | Iterable[TrialLike],
    output: PathLike | None = None,
    *,
    titles: Titles = None,
    # generated: pictures settings
) -> dict[str, Any]:
    """The movie's layout without making it: the record of the command's --dry-run."""

def render(
    trial: TrialLike,
    *,
    title: str | None = None,
    # generated: pictures settings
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
    # generated: measuring settings
    **import_options: Any,
) -> Any:
    """The measures of the trials as a pandas.DataFrame with the columns of vovirido-measure."""

def signals(
    trial: PathLike,
    *,
    # generated: signals settings
    **import_options: Any,
) -> Any:
    """The per-sample signals of one trial as a pandas.DataFrame (the --per sample table)."""
