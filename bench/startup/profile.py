#!/usr/bin/env python3
"""Where a start-up's processor time goes: one program of the start-up
benchmark (the floor, the launcher, or either with engine variables added)
run under `perf record -g` on its own Xvfb until a few seconds past its
first painted frame, then the samples summed by process and by shared object
(the engine's libraries carry no debugging symbols on Debian, so the object a
sample fell in is the finest split that is always there).

  profile.py BUILD_DIR floor|zolvi [--seconds S] [--env VAR=VALUE ...] [--keep FILE]

Prints the share of samples per process name and, inside each, per object;
--keep leaves perf.data for `perf report -i FILE`.
"""
import argparse
import collections
import os
import re
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import run_bench as startup  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("program", choices=("floor", "zolvi"))
    parser.add_argument("--seconds", type=float, default=6.0, help="how long the program runs")
    parser.add_argument("--env", action="append", default=[])
    parser.add_argument("--keep", help="where to leave perf.data")
    parser.add_argument("--top", type=int, default=8, help="objects shown per process")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    cmd = {"floor": [os.path.join(build, "bench", "zs_bench_floor"), os.path.join(build, "frontend", "dist"), "0"],
           "zolvi": [os.path.join(build, "zolvi")]}[args.program]
    xvfb, display = startup.start_display()
    home = tempfile.mkdtemp(prefix="zolvi-profile-")
    data = args.keep or os.path.join(home, "perf.data")
    try:
        bus = startup.session_bus(startup.program_env(display, home))
        env = dict(startup.program_env(display, home), DBUS_SESSION_BUS_ADDRESS=bus.address,
                   **dict(e.split("=", 1) for e in args.env))
        proc = subprocess.Popen(["perf", "record", "-g", "-F", "1999", "-o", data, "--", *cmd], env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(args.seconds)
        # perf passes SIGINT on to the program and writes its data out.
        proc.send_signal(2)
        proc.wait(60)
        bus.close()
        report = subprocess.run(["perf", "report", "-i", data, "--no-children", "--sort", "comm,dso", "--stdio",
                                 "-g", "none", "--percent-limit", "0.3"], capture_output=True, text=True,
                                timeout=600).stdout
    finally:
        xvfb.terminate()
        xvfb.wait()
    # Threads of one pool (llvmpipe-0 ... llvmpipe-7) are summed as one.
    by_process = collections.defaultdict(collections.Counter)
    for line in report.splitlines():
        parts = line.split()
        if len(parts) >= 3 and parts[0].endswith("%"):
            process = re.sub(r"-\d+$", "-N", parts[1])
            dso = re.sub(r"^\[JIT\] tid \d+$", "[JIT]", " ".join(parts[2:]))
            by_process[process][dso] += float(parts[0][:-1])
    samples = next((line for line in report.splitlines() if line.startswith("# Samples")), "")
    print(f"{args.program} {' '.join(args.env)}: {samples.strip('# ')}")
    for process, objects in sorted(by_process.items(), key=lambda kv: -sum(kv[1].values())):
        print(f"  {process:<18} {sum(objects.values()):5.1f} %")
        for dso, share in objects.most_common(args.top):
            print(f"      {share:5.1f} %  {dso}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
