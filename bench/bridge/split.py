#!/usr/bin/env python3
"""Where the bridge round trip's time goes: both round-trip programs (the
whole bridge, and the bare text-message floor) run under `perf record`, and
their processor time is split per call by process and by object: the page's
side (the web process: JavaScriptCore for the page library, the engine for
the message), the host's side (the UI process: our own code for the key
test, gate and plug-in, the engine and GLib for the transport). The
difference of a bucket between the two programs is what the bridge adds
there. Also the busiest functions of our own code.

  split.py --build BUILD [--count N] [--cores 4-7]
"""
import argparse
import collections
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing written into the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import run_bench as bridge  # noqa: E402

FREQUENCY = 4999


def profile(cmd, env, data):
    out = subprocess.run(["perf", "record", "-F", str(FREQUENCY), "-o", data, "--", *cmd], env=env,
                         capture_output=True, text=True, timeout=300).stdout
    trip = json.loads(out.strip().splitlines()[-1])["round_trip_us"]
    report = subprocess.run(["perf", "report", "-i", data, "--sort", "comm,dso", "--stdio", "-F", "sample,comm,dso"],
                            capture_output=True, text=True, timeout=300).stdout
    buckets = collections.Counter()  # samples
    for line in report.splitlines():
        parts = line.split()
        if len(parts) >= 3 and parts[0].isdigit():
            process = "page (web process)" if parts[1].startswith("WebKitWebProces") else (
                "network process" if parts[1].startswith("WebKitNetwork") else "host (UI process)")
            dso = re.sub(r"^\[JIT\] tid \d+$", "[JIT]", re.sub(r"\.so[.\d]*$", "", " ".join(parts[2:])))
            buckets[(process, dso)] += int(parts[0])
    return trip, buckets


def marginal(cmd_of, env, home, name, small, large):
    """Samples per bucket that one more timed call adds: the program run for
    SMALL and for LARGE calls, the difference divided by the calls between
    them, so start-up, warm-up and the burst drop out."""
    trip_small, few = profile(cmd_of(small), env, os.path.join(home, f"{name}-small.data"))
    trip, many = profile(cmd_of(large), env, os.path.join(home, f"{name}.data"))
    return trip, collections.Counter({key: (many[key] - few[key]) / (large - small) for key in set(many) | set(few)})


def own_functions(data, binary):
    report = subprocess.run(["perf", "report", "-i", data, "--sort", "sym", "--dsos", os.path.basename(binary),
                             "--stdio", "-F", "sample,sym"], capture_output=True, text=True, timeout=300).stdout
    rows = []
    for line in report.splitlines():
        parts = line.split(None, 2)
        if len(parts) == 3 and parts[0].isdigit():
            rows.append((int(parts[0]), parts[2]))
    return sorted(rows, reverse=True)


def short_name(symbol):
    """A C++ name without its template arguments, which hide the function."""
    symbol = symbol.replace("[.] ", "")
    out, depth = "", 0
    for c in symbol:
        if c == "<":
            depth += 1
            if depth == 1:
                out += "<>"
        elif c == ">":
            depth = max(0, depth - 1)
        elif depth == 0:
            out += c
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--count", type=int, default=6000, help="timed calls of the long run (a fifth: the short)")
    parser.add_argument("--cores", default="4-7")
    parser.add_argument("--top", type=int, default=15)
    args = parser.parse_args()
    bench = os.path.join(os.path.abspath(args.build), "bench")
    display, name = bridge.start_display()
    home = tempfile.mkdtemp(prefix="zolvi-bridge-split-")
    env = dict(os.environ, DISPLAY=name, NO_AT_BRIDGE="1", HOME=home, XDG_RUNTIME_DIR=home,
               XDG_DATA_HOME=os.path.join(home, "data"), XDG_CACHE_HOME=os.path.join(home, "cache"))
    pin = ["taskset", "-c", args.cores] if args.cores and shutil.which("taskset") else []
    shell_cmd = lambda n: [*pin, os.path.join(bench, "zs_bench_bridge_shell"), "--pages",
                           os.path.join(HERE, "pages"), "--count", str(n)]
    floor_cmd = lambda n: [*pin, os.path.join(bench, "zs_bench_bridge_floor"), str(n), "text"]
    small = max(1, args.count // 5)
    try:
        shell_trip, shell = marginal(shell_cmd, env, home, "shell", small, args.count)
        floor_trip, floor = marginal(floor_cmd, env, home, "floor", small, args.count)
        functions = own_functions(os.path.join(home, "shell.data"), os.path.join(bench, "zs_bench_bridge_shell"))
    finally:
        display.terminate()
        display.wait()
    # Samples are already per call; our own functions are taken from the
    # large run alone and divided by all its calls (warm-up and burst too).
    shell_calls = floor_calls = 1
    per_call = lambda samples, calls: samples / FREQUENCY / calls * 1e6
    function_calls = args.count + 200 + 1000
    print(f"round trip: bridge {shell_trip:.1f} us, bare text message {floor_trip:.1f} us, "
          f"ratio {shell_trip / floor_trip:.2f}; load {os.getloadavg()[0]:.1f}")
    print(f"{'processor time per call (us)':<58}{'bridge':>9}{'floor':>9}{'added':>9}")
    keys = sorted(set(shell) | set(floor), key=lambda k: -(shell[k] + floor[k]))
    sums = collections.Counter()
    for key in keys:
        s, f = per_call(shell[key], shell_calls), per_call(floor[key], floor_calls)
        sums[(key[0], "s")] += s
        sums[(key[0], "f")] += f
        if abs(s) >= 0.5 or abs(f) >= 0.5:
            print(f"  {key[0] + ': ' + key[1]:<56}{s:>9.1f}{f:>9.1f}{s - f:>+9.1f}")
    for process in ("page (web process)", "host (UI process)", "network process"):
        s, f = sums[(process, "s")], sums[(process, "f")]
        print(f"  {process + ', all':<56}{s:>9.1f}{f:>9.1f}{s - f:>+9.1f}")
    total = sum(functions_samples for functions_samples, _ in functions) or 1
    print(f"busiest functions of our own code ({per_call(total, function_calls):.1f} us per call in all):")
    for samples, symbol in functions[:args.top]:
        print(f"  {per_call(samples, function_calls):6.2f} us  {short_name(symbol)[:150]}")
    shutil.rmtree(home, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
