#!/usr/bin/env python3
"""Runs the shell and the floor (plain WebKitGTK) alternately under one Xvfb
and reports the shell's figures as ratios to the floor's of the same run.

  run_bench.py BUILD_DIR [ROUNDS]
"""
import os
import statistics
import subprocess
import sys
import time


def start_display():
    read_end, write_end = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            raise RuntimeError("Xvfb ended")
        number += chunk
    os.close(read_end)
    return proc, ":" + number.decode().strip()


def measure(cmd, display, windows):
    env = dict(os.environ, DISPLAY=display, NO_AT_BRIDGE="1")
    started = time.perf_counter()
    proc = subprocess.Popen(cmd + [str(windows)], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, text=True)
    first = None
    peak = None
    for line in proc.stdout:
        if line.startswith("painted") and first is None:
            first = time.perf_counter() - started
        if line.startswith("peak_rss_kib"):
            peak = int(line.split()[1])
    proc.wait(120)
    total = time.perf_counter() - started
    if first is None or peak is None or proc.returncode != 0:
        raise RuntimeError(f"{cmd[0]} failed with {proc.returncode}")
    return first, peak, total


def main():
    build = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    floor = [os.path.join(build, "bench", "zs_bench_floor"), os.path.join(build, "frontend", "dist")]
    shell = [os.path.join(build, "bench", "zs_bench_shell")]
    xvfb, display = start_display()
    try:
        results = {"floor": {"paint": [], "rss": [], "twenty": []}, "shell": {"paint": [], "rss": [], "twenty": []}}
        for _ in range(rounds):
            for name, cmd in (("floor", floor), ("shell", shell)):
                paint, rss, _ = measure(cmd, display, 1)
                _, _, twenty = measure(cmd, display, 20)
                results[name]["paint"].append(paint)
                results[name]["rss"].append(rss)
                results[name]["twenty"].append(twenty)
    finally:
        xvfb.terminate()
        xvfb.wait()
    print(f"{'measure':<34}{'floor':>12}{'shell':>12}{'ratio':>8}")
    for key, label, unit in (("paint", "start-up to first painted frame", "s"),
                             ("rss", "peak memory (UI process)", "MiB"),
                             ("twenty", "20 windows created and destroyed", "s")):
        f = statistics.median(results["floor"][key])
        s = statistics.median(results["shell"][key])
        if unit == "MiB":
            f, s = f / 1024, s / 1024
        print(f"{label + ' (' + unit + ')':<34}{f:>12.3f}{s:>12.3f}{s / f:>8.3f}")


if __name__ == "__main__":
    main()
