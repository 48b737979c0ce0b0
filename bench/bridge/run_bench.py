#!/usr/bin/env python3
"""Runs the bridge round-trip benchmark and its floor alternately under one Xvfb
and prints the medians and their ratio (the bridge should stay within 1.25x).
The floor runs in two forms: messages and answers as objects, and as JSON
text (the form the shell's transport uses); the ratio is given for both.

Both programs run pinned to the same cores (--cores, taskset), one after the
other in every round, so a change of load on the machine reaches both alike.
Besides the ratio of the two medians the script prints the median of the
per-round ratios, which pairs each shell run with the floor run next to it.

    python3 bench/bridge/run_bench.py --build build --rounds 15 --count 1500 --cores 4-7

With --relay every round also runs zs_bench_bridge_relay in its two forms (the
floor's bare text round trip from an isolated world, and relayed between the
page's world and an isolated world through document events, as the transport
does), to show what the script worlds cost apart from the bridge's own work.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile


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


def run(cmd, env, cores):
    if cores:
        cmd = ["taskset", "-c", cores, *cmd]
    out = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=180).stdout
    return json.loads(out.strip().splitlines()[-1])


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(here, "..", "..", "build"))
    parser.add_argument("--rounds", type=int, default=15)
    parser.add_argument("--count", type=int, default=1500)
    parser.add_argument("--cores", default="4-7", help="taskset core list for both programs; empty for none")
    parser.add_argument("--relay", action="store_true", help="also time the round trip from and through script worlds")
    args = parser.parse_args()
    if args.cores and not shutil.which("taskset"):
        args.cores = ""
    bench = os.path.join(args.build, "bench")
    display, name = start_display()
    home = tempfile.mkdtemp(prefix="zolvi-bridge-bench-")
    env = dict(os.environ, DISPLAY=name, NO_AT_BRIDGE="1", HOME=home, XDG_RUNTIME_DIR=home,
               XDG_DATA_HOME=os.path.join(home, "data"), XDG_CACHE_HOME=os.path.join(home, "cache"))
    floor, floor_text, shell, bursts = [], [], [], []
    relay = {"own_world": [], "relay": []}
    try:
        for i in range(args.rounds):
            floor_first = i % 2 == 0

            def floor_run():
                floor.append(run([os.path.join(bench, "zs_bench_bridge_floor"), str(args.count)], env,
                                 args.cores)["round_trip_us"])
                floor_text.append(run([os.path.join(bench, "zs_bench_bridge_floor"), str(args.count), "text"],
                                      env, args.cores)["round_trip_us"])

            def shell_run():
                r = run([os.path.join(bench, "zs_bench_bridge_shell"), "--pages", os.path.join(here, "pages"),
                         "--count", str(args.count)], env, args.cores)
                shell.append(r["round_trip_us"])
                bursts.append(r["burst_all_answered_once"] and r["burst_wrong"] == 0)

            def relay_run():
                for form, runs in relay.items():
                    runs.append(run([os.path.join(bench, "zs_bench_bridge_relay"), form, str(args.count)], env,
                                    args.cores)["round_trip_us"])

            steps = (floor_run, shell_run) if floor_first else (shell_run, floor_run)
            for step in steps + ((relay_run,) if args.relay else ()):
                step()
    finally:
        display.terminate()
        display.wait()
        shutil.rmtree(home, ignore_errors=True)
    s = statistics.median(shell)
    print(f"bridge round trip     {s:8.1f} us (median of {args.rounds}: {[round(x) for x in shell]})")
    for name, runs in (("object", floor), ("text", floor_text)):
        f = statistics.median(runs)
        paired = statistics.median(b / a for a, b in zip(runs, shell))
        print(f"floor ({name:6}) trip   {f:8.1f} us (median of {args.rounds}: {[round(x) for x in runs]})")
        print(f"  ratio of medians    {s / f:8.2f} (target <= 1.25); median round ratio {paired:.2f}")
    if args.relay:
        base = statistics.median(floor_text)
        for form, runs in relay.items():
            m = statistics.median(runs)
            print(f"relay {form:10} trip {m:8.1f} us ({m / base:.2f} of the bare text message; "
                  f"median of {args.rounds}: {[round(x) for x in runs]})")
    print(f"1,000 at once      {'all answered, each once' if all(bursts) else 'FAILED'}")
    return 0 if all(bursts) else 1


if __name__ == "__main__":
    sys.exit(main())
