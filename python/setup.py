"""Builds and installs the vovirido package without network access:

    pip install --no-build-isolation ./python

The extension module is built by CMake from the repository's sources (the same build as
-DVOVIRIDO_PYTHON=ON), with Debian's pybind11, setuptools and the engine's libraries.
"""

import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent


def project_version():
    text = (ROOT / "CMakeLists.txt").read_text()
    return re.search(r"project\(vovirido VERSION ([0-9.]+)", text).group(1)


def build_jobs():
    """How many compilers the build runs: CMAKE_BUILD_PARALLEL_LEVEL when set, else the cores
    this process may use (a container or taskset gives fewer than the machine has)."""
    level = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", "").strip()
    if level.isdigit() and int(level) > 0:
        return int(level)
    try:
        return len(os.sched_getaffinity(0)) or 1
    except AttributeError:  # no affinity on this system
        return os.cpu_count() or 1


class CMakeExtension(Extension):
    """An extension whose sources CMake knows."""

    def __init__(self, name):
        super().__init__(name, sources=[])


class BuildWithCMake(build_ext):
    """Configures the repository with only the module's targets in mind and builds the module."""

    def build_extension(self, ext):
        build_dir = pathlib.Path(self.build_temp).resolve() / "cmake"
        configure = [
            "cmake", "-S", str(ROOT), "-B", str(build_dir),
            "-DCMAKE_BUILD_TYPE=Release",
            "-DVOVIRIDO_PYTHON=ON", "-DVOVIRIDO_BUILD_GUI=OFF", "-DVOVIRIDO_BUILD_BENCH=OFF",
            f"-DPython3_EXECUTABLE={sys.executable}",
        ]
        if shutil.which("ccache"):
            configure.append("-DCMAKE_CXX_COMPILER_LAUNCHER=ccache")
        subprocess.run(configure, check=True)
        jobs = str(build_jobs())
        subprocess.run(["cmake", "--build", str(build_dir), "--target", "_vovirido", "-j", jobs], check=True)
        built = next((build_dir / "python" / "vovirido").glob("_vovirido*.so"))
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


if __name__ == "__main__":  # pip runs this file as the main module; tests import build_jobs
    setup(
        name="vovirido",
        version=project_version(),
        description="Movies and pictures of recorded pen trajectories, from numpy arrays and point files",
        packages=["vovirido"],
        package_dir={"vovirido": str((HERE / "vovirido").relative_to(HERE))},
        package_data={"vovirido": ["__init__.pyi", "py.typed"]},
        ext_modules=[CMakeExtension("vovirido._vovirido")],
        cmdclass={"build_ext": BuildWithCMake},
        python_requires=">=3.9",
        install_requires=["numpy"],
        zip_safe=False,
    )
