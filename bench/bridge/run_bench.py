#!/usr/bin/env python3
"""Runs the bridge round-trip benchmark and its floor alternately under one Xvfb
and prints the medians and their ratio (the bridge should stay within 1.25x)."""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time


def start_display():
    read_end, write_end = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp"], pass_fds=(write_end,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            raise RuntimeError("Xvfb ended")
        number += chunk
    os.close(read_end)
    return proc, ":" + number.decode().strip()


def run(cmd, env):
    out = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=120).stdout
    return json.loads(out.strip().splitlines()[-1])


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(here, "..", "..", "build"))
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--count", type=int, default=2000)
    args = parser.parse_args()
    bench = os.path.join(args.build, "bench")
    display, name = start_display()
    home = tempfile.mkdtemp(prefix="zolvi-bridge-bench-")
    env = dict(os.environ, DISPLAY=name, NO_AT_BRIDGE="1", HOME=home, XDG_RUNTIME_DIR=home,
               XDG_DATA_HOME=os.path.join(home, "data"), XDG_CACHE_HOME=os.path.join(home, "cache"))
    floor, shell, bursts = [], [], []
    try:
        for _ in range(args.rounds):
            floor.append(run([os.path.join(bench, "zs_bench_bridge_floor"), str(args.count)], env)["round_trip_us"])
            r = run([os.path.join(bench, "zs_bench_bridge_shell"), "--pages", os.path.join(here, "pages"),
                     "--count", str(args.count)], env)
            shell.append(r["round_trip_us"])
            bursts.append(r["burst_all_answered_once"] and r["burst_wrong"] == 0)
    finally:
        display.terminate()
        display.wait()
    f, s = statistics.median(floor), statistics.median(shell)
    print(f"floor round trip   {f:8.1f} us (median of {args.rounds}: {[round(x, 1) for x in floor]})")
    print(f"bridge round trip  {s:8.1f} us (median of {args.rounds}: {[round(x, 1) for x in shell]})")
    print(f"ratio              {s / f:8.2f} (target <= 1.25)")
    print(f"1,000 at once      {'all answered, each once' if all(bursts) else 'FAILED'}")
    return 0 if all(bursts) else 1


if __name__ == "__main__":
    sys.exit(main())
