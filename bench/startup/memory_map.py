#!/usr/bin/env python3
"""Where a start-up's memory goes: one program of the start-up benchmark run
on its own Xvfb for a few seconds, then the proportional set size of each of
its processes split by mapping (a shared object by name; anonymous memory,
the heap and the stacks by kind), largest first.

  memory_map.py BUILD_DIR floor|zolvi [--seconds S] [--env VAR=VALUE ...]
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

HEADER = re.compile(r"^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$")


def pss_by_mapping(pid):
    split = collections.Counter()
    name = ""
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            header = HEADER.match(line)
            if header:
                name = header.group(1).strip() or "[anonymous]"
                if name.startswith("/memfd:") or name.startswith("/dev/shm"):
                    name = "[shared memory] " + name.split(" (")[0]
                continue
            if line.startswith("Pss:"):
                split[os.path.basename(name) if name.startswith("/") else name] += int(line.split()[1]) * 1024
    return split


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("program", choices=("floor", "zolvi"))
    parser.add_argument("--seconds", type=float, default=5.0)
    parser.add_argument("--env", action="append", default=[])
    parser.add_argument("--top", type=int, default=10)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    cmd = {"floor": [os.path.join(build, "bench", "zs_bench_floor"), os.path.join(build, "frontend", "dist"), "0"],
           "zolvi": [os.path.join(build, "zolvi")]}[args.program]
    xvfb, display = startup.start_display()
    home = tempfile.mkdtemp(prefix="zolvi-memory-map-")
    bus = startup.session_bus(startup.program_env(display, home))
    run = startup.run_processes()
    env = dict(startup.program_env(display, home), DBUS_SESSION_BUS_ADDRESS=bus.address,
               **{run.name: run.value}, **dict(e.split("=", 1) for e in args.env))
    try:
        proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                start_new_session=True)
        run.roots.add(proc.pid)
        time.sleep(args.seconds)
        total = 0
        print(f"{args.program} {' '.join(args.env)}")
        for pid in run.members():
            split = pss_by_mapping(pid)
            with open(f"/proc/{pid}/comm") as f:
                name = f.read().strip()
            total += sum(split.values())
            print(f"  {name:<18} {sum(split.values()) / 2**20:7.1f} MiB")
            for mapping, size in split.most_common(args.top):
                print(f"      {size / 2**20:7.1f} MiB  {mapping}")
        print(f"  all processes      {total / 2**20:7.1f} MiB")
    finally:
        run.end()
        bus.close()
        xvfb.terminate()
        xvfb.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
