"""Movies and pictures of recorded pen trajectories, made in-process from Python.

The movie engine of Vovirido for handwriting researchers' scripts and notebooks:

    import vovirido
    trial = vovirido.load_trial("examples/trial_01.csv")
    vovirido.make_movie([trial, "examples/trial_02.csv"], "session.mp4", speedup_factor=2)
    picture = vovirido.render(trial)            # uint8 array (height, width, 3)
    record = vovirido.plan(["examples/trial_01.csv"], fps=30)   # the movie's layout
    table = vovirido.measure(["examples/trial_01.csv"], per="trial")  # pandas.DataFrame

Trials are point files or Trial objects made from arrays (Trial(x, y, pressure, time)) or
from a pandas DataFrame (Trial.from_dataframe). The engine's failures raise vovirido.Error
(a ValueError) with the messages of the command line tool; files that cannot be read raise
the matching OSError.
"""

from ._vovirido import (Error, Trial, __version__, load_trial, make_figure, make_movie, plan, render,
                        trial_files)
from ._measures import measure, signals

__all__ = ["Error", "Trial", "load_trial", "make_figure", "make_movie", "measure", "plan", "render", "signals",
           "trial_files", "__version__"]
