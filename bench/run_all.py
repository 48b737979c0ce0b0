#!/usr/bin/env python3
"""Every performance figure of the launcher against its floor, measured in one
run, printed as a Markdown table of ratios (the form bench/README.md keeps).

  bench/run_all.py [--build BUILD_DIR] [--test-build TEST_BUILD_DIR] [--rounds N]

BUILD_DIR (default build-release) is a release build:
  cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZOLVI_TEST_BUILD=OFF \\
        -DZOLVI_CONFIG_HOST=127.0.0.1:9
  cmake --build build-release -j3
The configuration host on a closed loopback port makes the welcome page's
first request fail at once, the same way in all three start-up programs, and
keeps every run on this machine. TEST_BUILD_DIR (default build-release-test)
is the same with -DZOLVI_TEST_BUILD=ON and the default configuration host: only
a test build reaches the stand-in service, for the service windows and the
large page.
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing written into the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "startup"))
import run_bench as startup  # noqa: E402
import importlib.util  # noqa: E402

_spec = importlib.util.spec_from_file_location("service_bench", os.path.join(HERE, "service", "run_bench.py"))
service_bench = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(service_bench)
_spec = importlib.util.spec_from_file_location("windows_bench", os.path.join(HERE, "windows", "run_bench.py"))
windows_bench = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(windows_bench)

rows = []


def row(measure, floor_name, floor, ours, unit, limit, ratio=None, load=None):
    """One figure; LOAD is the machine's 1-minute load average while it was
    measured (the median over its runs where there were several), read now
    when not given."""
    ratio = ours / floor if ratio is None else ratio
    load = os.getloadavg()[0] if load is None else load
    rows.append((measure, floor_name, floor, ours, unit, ratio, limit, load))
    print(f"  {measure}: {ours:.4g} {unit} against {floor:.4g} {unit} ({floor_name}), ratio {ratio:.3f}, "
          f"load {load:.1f}", file=sys.stderr)


def run_startup(build, rounds):
    print("start-up and memory ...", file=sys.stderr)
    f = startup.startup_figures(build, rounds, log=lambda text: print(text, file=sys.stderr))
    load = f["floor"]["load"][1]
    limits = {"paint": 1.0, "paint_median": 0.80, "cpu": None, "cpu_median": 0.60}
    for key, what in (("paint", "start-up to the first painted frame (fastest of {})"),
                      ("paint_median", "start-up to the first painted frame (median of {})"),
                      ("cpu", "processor time of all its processes up to that frame (least of {})"),
                      ("cpu_median", "processor time of all its processes up to that frame (median of {})")):
        for name, label in (("zolvi", "zolvi"), ("chromium", "Chromium --app")):
            row(f"{what.format(rounds)}, {label}", "floor program", f["floor"][key], f[name][key], "s",
                limits[key] if name == "zolvi" else None, load=load)
    row(f"processor time per second after that frame, the page at rest (median of {rounds}), zolvi", "floor program",
        f["floor"]["idle"], f["zolvi"]["idle"], "cores", None, load=load)
    for key, what, limit in (("pss", "summed PSS", 0.85), ("rss", "summed RSS, for information", None),
                             ("uss", "summed unique set, for information", None)):
        for name, label in (("zolvi", "zolvi"), ("chromium", "Chromium --app")):
            row(f"peak memory of all its processes, {what} (median of {rounds}), {label} "
                f"({f[name]['processes']} processes)", f"floor program ({f['floor']['processes']} processes)",
                f["floor"][key] / 2**20, f[name][key] / 2**20, "MiB", limit if name == "zolvi" else None, load=load)
    return f


def run_service(build, test_build, rounds):
    print("service windows and the large page ...", file=sys.stderr)
    f = service_bench.service_figures(os.path.join(test_build, "zolvi"),
                                      os.path.join(build, "bench", "zs_bench_service_floor"), rounds,
                                      log=lambda text: print(text, file=sys.stderr))
    load = f["floor"]["load"][1]
    floor, ours = f["floor"], f["zolvi"]
    for key, what, unit, scale, limit in (
            ("pss", "peak memory with the two service windows after a log-in, summed PSS", "MiB", 2**20, 0.85),
            ("settled_pss", "memory with the two service windows once settled, summed PSS", "MiB", 2**20, None),
            ("rss", "peak memory with the two service windows, summed RSS, for information", "MiB", 2**20, None),
            ("uss", "peak memory with the two service windows, summed unique set, for information", "MiB", 2**20,
             None),
            ("first_frame", "large page: navigation to its first frame after the load", "s", 1, 1.0),
            ("scroll", "large page: scrolled to the end, one screen per frame", "s", 1, 1.0),
            ("large_cpu", "large page: processor time of all processes, load and scroll", "s", 1, 1.0)):
        row(f"{what} (median of {rounds}), zolvi test build", "plain WebKitGTK, the same pages",
            floor[key] / scale, ours[key] / scale, unit, limit, load=load)


def run_windows(build, test_build, rounds):
    print("the log-in click, further windows, the memory of each window ...", file=sys.stderr)
    never = {"floor-never": ("floor", {"ZS_BENCH_ACCELERATION": "never"})}
    f = windows_bench.windows_figures(os.path.join(test_build, "zolvi"),
                                      os.path.join(build, "bench", "zs_bench_service_floor"),
                                      os.path.join(build, "bench", "zs_bench_paint_watch"), rounds,
                                      log=lambda text: print(text, file=sys.stderr), variants=never)
    ours = f["zolvi"]
    # Every opening is weighed against the floor's second window from a click;
    # the same floor with the launcher's drawing policy beside it.
    for floor_name, label, limited in (("floor", "plain WebKitGTK", True),
                                       ("floor-never", "plain WebKitGTK, drawing on the processor", False)):
        floor = f[floor_name]
        load = floor["load"][1]
        for key, what, limit in (("click", "log-in click to the console's first frame", 0.75),
                                 ("open_other", "open_window (another service host) to its first frame", 0.80),
                                 ("open_same", "open_window (the console's host) to its first frame", 0.80),
                                 ("popup", "the console's popup (a click) to its first frame", 0.80)):
            row(f"{what} (median of {rounds}), zolvi test build", f"{label}: a second window from a click",
                floor["click"], ours[key], "s", limit if limited else None, load=load)
        for key, what, limit in (("step", "memory of each further window, 2 to 8 windows, summed PSS", 0.80),
                                 ("step24", "memory of each further window, 2 to 4 windows", None),
                                 ("step48", "memory of each further window, 4 to 8 windows", None),
                                 ("pss8", "eight service windows, settled summed PSS", None)):
            row(f"{what} (median of {rounds}), zolvi test build", f"{label}, the same pages",
                floor[key] / 2**20, ours[key] / 2**20, "MiB", limit if limited else None, load=load)
    return f


def run_bridge(build, rounds):
    print("bridge round trip ...", file=sys.stderr)
    out = subprocess.run([sys.executable, os.path.join(HERE, "bridge", "run_bench.py"), "--build", build,
                          "--rounds", str(rounds)], capture_output=True, text=True, timeout=1800)
    bridge = re.search(r"bridge round trip\s+([\d.]+)", out.stdout)
    floors = re.findall(r"floor \((\w+)\s*\) trip\s+([\d.]+)", out.stdout)
    if out.returncode != 0 or not bridge or not floors:
        raise RuntimeError("bridge benchmark failed:\n" + out.stdout + out.stderr)
    for name, value in floors:
        row("bridge round trip (one command, awaited)", f"bare script-message round trip ({name} message)",
            float(value), float(bridge.group(1)), "µs", 1.25)


def benchmark_json(program, *arguments):
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run([program, f"--benchmark_out={out.name}", "--benchmark_out_format=json", *arguments],
                       check=True, capture_output=True, text=True, timeout=900)
        return json.load(open(out.name))["benchmarks"]


def run_assets(build):
    print("asset serving ...", file=sys.stderr)
    results = benchmark_json(os.path.join(build, "bench", "assets_bench"))
    for entry in results:
        if entry.get("run_name", entry["name"]).startswith("interleaved/zolvi_scheme"):
            row("serving the script module (zolvi://localhost)", "bare brotli decode of the same bytes",
                entry["bare_ms"], entry["serve_ms"], "ms", 1.10, entry["ratio"])
        if entry.get("run_name", entry["name"]).startswith("interleaved/http_origin"):
            row("serving the script module (http://zolvi.localhost)", "bare brotli decode of the same bytes",
                entry["bare_ms"], entry["serve_ms"], "ms", 1.10, entry["ratio"])


def run_access(build):
    print("access check ...", file=sys.stderr)
    results = benchmark_json(os.path.join(build, "bench", "access_bench"), "--benchmark_repetitions=10",
                             "--benchmark_report_aggregates_only=true")
    fastest = {}
    for entry in results:
        if entry.get("aggregate_name") == "median":
            fastest[entry["run_name"]] = entry["real_time"]
    return fastest


def stripped_size(path):
    with tempfile.TemporaryDirectory() as folder:
        copy = os.path.join(folder, os.path.basename(path))
        shutil.copy(path, copy)
        subprocess.run(["strip", copy], check=True)
        return os.path.getsize(copy)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build-release"))
    parser.add_argument("--test-build", default=os.path.join(HERE, "..", "build-release-test"),
                        help="a test build (-DZOLVI_TEST_BUILD=ON, release-optimised): only it reaches the "
                             "stand-in service, for the service windows and the large page")
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--only", default="startup,service,windows,bridge,assets,access,size",
                        help="comma-separated: startup, service, windows, bridge, assets, access, size")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    only = set(args.only.split(","))

    if "startup" in only:
        run_startup(build, args.rounds)
    if "service" in only:
        run_service(build, os.path.abspath(args.test_build), args.rounds)
    if "windows" in only:
        run_windows(build, os.path.abspath(args.test_build), args.rounds)
    if "bridge" in only:
        run_bridge(build, args.rounds)
    if "assets" in only:
        run_assets(build)
    if "access" in only:
        access = run_access(build)
        for name, label in access_rows():
            if name in access:
                row(label, access_floor_label, access[access_floor_name], access[name], "ns", 1.10)
    if "size" in only:
        zolvi = stripped_size(os.path.join(build, "zolvi"))
        floor = stripped_size(os.path.join(build, "bench", "zs_bench_floor"))
        row("stripped size of zolvi", "stripped floor program", floor / 1024, zolvi / 1024, "KiB", None)

    print("| measure | floor | floor figure | ours | ratio | limit | load |")
    print("|---|---|---:|---:|---:|---:|---:|")
    for measure, floor_name, floor_value, ours, unit, ratio, limit, load in rows:
        print(f"| {measure} | {floor_name} | {floor_value:.4g} {unit} | {ours:.4g} {unit} | {ratio:.3f} | "
              f"{'' if limit is None else f'{limit:.2f}'} | {load:.1f} |")
    return 0


access_floor_name = "floor_map_lookup"
access_floor_label = "bare lookup of the key in the granted map"


def access_rows():
    return (("local_check", "one access check, local page"), ("remote_check", "one access check, remote page"))


if __name__ == "__main__":
    sys.exit(main())
