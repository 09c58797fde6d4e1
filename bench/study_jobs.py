"""A study of 40 movies of the examples made with -j 1 and with -j 2: wall time, CPU time, and memory.

    python3 bench/study_jobs.py build/src/vovirido-movie [MOVIES]

Each run is timed under /usr/bin/time -v; its "Maximum resident set size" is that of the
largest single process (the command or one of its movies), not of all at once. So the script
also samples the whole process tree every 20 ms and gives its largest total. Next to them, one
movie made alone: N movies at once should stay within N times its memory. CPU time (user and
system, of every process) tells on a shared machine whether the cores were busy elsewhere:
with -j 2 it should stay near that of -j 1, each movie's encoder having one thread.
"""

import pathlib
import re
import subprocess
import sys
import tempfile
import time

EXAMPLES = sorted((pathlib.Path(__file__).resolve().parents[1] / "examples").glob("trial_*.csv"))


def tree_rss_kib(root):
    """Resident memory of `root` and all its descendants, in KiB."""
    children = {}
    rss = {}
    for status in pathlib.Path("/proc").glob("[0-9]*/status"):
        try:
            text = status.read_text()
        except OSError:
            continue
        pid = int(status.parent.name)
        parent = int(re.search(r"^PPid:\s+(\d+)", text, re.M).group(1))
        found = re.search(r"^VmRSS:\s+(\d+) kB", text, re.M)
        children.setdefault(parent, []).append(pid)
        rss[pid] = int(found.group(1)) if found else 0
    total, todo = 0, [root]
    while todo:
        pid = todo.pop()
        total += rss.get(pid, 0)
        todo.extend(children.get(pid, []))
    return total


def timed_run(argv, folder):
    """Wall seconds, CPU seconds, /usr/bin/time's largest process (KiB) and the sampled tree peak (KiB)."""
    start = time.perf_counter()
    process = subprocess.Popen(["/usr/bin/time", "-v", *argv], cwd=folder, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, text=True)
    peak = 0
    while process.poll() is None:
        peak = max(peak, tree_rss_kib(process.pid))
        time.sleep(0.02)
    wall = time.perf_counter() - start
    report = process.stderr.read()
    if process.returncode != 0:
        sys.exit(f"{argv} failed:\n{report}")
    largest = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", report).group(1))
    cpu = sum(float(re.search(rf"{kind} time \(seconds\): ([0-9.]+)", report).group(1)) for kind in ("User", "System"))
    return wall, cpu, largest, peak


def main():
    program = str(pathlib.Path(sys.argv[1]).resolve())
    movies = int(sys.argv[2]) if len(sys.argv) > 2 else 40
    with open("/proc/loadavg") as load:
        print(f"load average before: {load.read().split()[0]}")
    with tempfile.TemporaryDirectory() as folder:
        trials = ";".join(str(path) for path in EXAMPLES)
        rows = "".join(f"m{n:02}.mp4,{trials}\n" for n in range(1, movies + 1))
        pathlib.Path(folder, "plan.csv").write_text("output,trials\n" + rows)

        wall, cpu, largest, _ = timed_run([program, "-q", "-o", "alone.mp4", *map(str, EXAMPLES)], folder)
        print(f"one movie alone: {wall:.2f} s (CPU {cpu:.2f} s), {largest / 1024:.1f} MiB")
        walls = {}
        for jobs in (1, 2):
            wall, cpu, largest, peak = timed_run([program, "--plan", "plan.csv", "-j", str(jobs), "--force", "-q"],
                                                 folder)
            walls[jobs] = wall
            print(f"-j {jobs}: {movies} movies in {wall:.2f} s (CPU {cpu:.2f} s); largest process {largest / 1024:.1f} MiB, "
                  f"all processes at once at most {peak / 1024:.1f} MiB")
        print(f"-j 2 is {walls[1] / walls[2]:.2f} times as fast as -j 1")
    with open("/proc/loadavg") as load:
        print(f"load average after: {load.read().split()[0]}")


if __name__ == "__main__":
    main()
