#!/usr/bin/env python3
"""Start-up to the welcome page's first painted frame and peak memory of the
whole process tree, for the launcher as shipped, the floor program (plain
WebKitGTK serving the same dist from memory) and Debian's Chromium in app mode
on the same dist from a loopback HTTP server, side by side under one Xvfb.

  run_bench.py BUILD_DIR [--rounds N] [--churn]

BUILD_DIR is a release build (-DCMAKE_BUILD_TYPE=Release -DZOLVI_TEST_BUILD=OFF).
The first painted frame is seen from outside by bench/zs_bench_paint_watch, the
same way for all three: none of them carries a probe. --churn adds the older
in-process figures of the shell's own harness against the floor (first frame,
UI-process peak, 20 windows created and destroyed).
"""
import argparse
import functools
import http.server
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
# Memory is read for this long from the start, and at least SETTLE_SECONDS
# past the first painted frame: a web process keeps growing for some seconds
# after its first frame (the page's animated background, its first
# configuration request), so a window that ended at the frame would favour
# whichever program paints first.
WINDOW_SECONDS = 10.0
SETTLE_SECONDS = 3.0
RUN_TIMEOUT = 60.0


def start_display():
    read_end, write_end = os.pipe()
    # -br: a flat black root window. With the default woven one, or with the
    # last frame of the run before left where a new window maps, a window the
    # program has not drawn yet would already show "content" to the watcher.
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                             "-br"],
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


def _has_marker(pid, marker):
    try:
        with open(f"/proc/{pid}/environ", "rb") as f:
            return marker in f.read().split(b"\0")
    except OSError:
        return False


class run_processes:
    """Every process of one run: those whose environment carries a variable
    only this run's has (the helpers a browser detaches from its tree inherit
    it), the program started, and every descendant of either (a browser
    rewrites the environment block of some of its processes for their
    titles). Processes are told apart by id and start time, so an id the
    system hands out again is not mistaken for one of ours."""

    def __init__(self):
        self.name = "ZOLVI_BENCH_RUN"
        self.value = os.urandom(8).hex()
        self._marker = f"{self.name}={self.value}".encode()
        self._marked = {}
        self.roots = set()
        self.seen = set()  # (pid, start time)

    def _table(self):
        table = {}
        for name in os.listdir("/proc"):
            if name.isdigit():
                fields = _stat_fields(int(name))
                if fields:
                    table[int(name)] = (int(fields[1]), int(fields[19]), fields[0])
        return table

    def members(self, table=None):
        table = table or self._table()
        found = set(self.roots & table.keys())
        children = {}
        for pid, (parent, start, _state) in table.items():
            children.setdefault(parent, []).append(pid)
            if (pid, start) not in self._marked:
                self._marked[(pid, start)] = _has_marker(pid, self._marker)
            if self._marked[(pid, start)]:
                found.add(pid)
        todo = list(found)
        while todo:
            for child in children.get(todo.pop(), ()):
                if child not in found:
                    found.add(child)
                    todo.append(child)
        self.seen.update((pid, table[pid][1]) for pid in found)
        return sorted(found)

    def end(self):
        """SIGKILL to each of them, by id, until none is left (bounded)."""
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            table = self._table()
            self.members(table)
            alive = [pid for pid, start in self.seen
                     if pid in table and table[pid][1] == start and table[pid][2] != b"Z"]
            if not alive:
                return
            for pid in alive:
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            time.sleep(0.05)


def cpu_seconds(pid):
    """User and system time the process has used so far."""
    fields = _stat_fields(pid)
    if not fields:
        return 0.0
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def _stat_fields(pid):
    try:
        with open(f"/proc/{pid}/stat", "rb") as f:
            stat = f.read()
    except OSError:
        return None
    return stat[stat.rindex(b")") + 2:].split()


MEMORY_FIELDS = ("Pss", "Rss", "Private_Clean", "Private_Dirty")


def memory_bytes(pid):
    """(proportional, resident, unique) bytes of one process. The proportional
    set size charges a page shared by N processes 1/N to each, so the sum over
    a run's processes counts the engine's shared libraries once; summed
    resident memory counts them once per process and is kept as a second
    figure. A library page is also shared with any other program on the
    machine that maps it (another engine's test run), which lowers the PSS of
    both: the unique set (pages no other process maps) is the third figure,
    the one no other program can move."""
    try:
        with open(f"/proc/{pid}/smaps_rollup", "rb") as f:
            text = f.read()
    except OSError:
        return 0, 0, 0
    values = {}
    for field in MEMORY_FIELDS:
        found = re.search(rb"^" + field.encode() + rb":\s+(\d+) kB", text, re.M)
        values[field] = int(found.group(1)) * 1024 if found else 0
    return values["Pss"], values["Rss"], values["Private_Clean"] + values["Private_Dirty"]


def tree_memory(pids):
    """Summed (proportional, resident, unique) bytes of the given processes."""
    pss = rss = uss = 0
    for pid in pids:
        p, r, u = memory_bytes(pid)
        pss += p
        rss += r
        uss += u
    return pss, rss, uss


class session_bus:
    """A private D-Bus session bus for one run, so no program autolaunches
    one of its own that would outlive the run (the accessibility bus hangs
    off it). Ended with everything it started."""

    def __init__(self, env):
        self.processes = run_processes()
        env = dict(env, **{self.processes.name: self.processes.value})
        self.proc = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"], env=env,
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                                     start_new_session=True)
        self.address = self.proc.stdout.readline().strip()
        if not self.address:
            self.close()
            raise RuntimeError("dbus-daemon did not start")

    def close(self):
        self.processes.end()
        self.proc.wait(10)


class tree_sampler:
    """Reads the memory of all a run's processes every SAMPLE_SECONDS on a
    thread of its own, from start() to stop(): the peak of their summed
    proportional set size, the peak of their summed resident memory, and the
    last sum of each (what the run holds once it has settled); the same for
    the unique set."""

    SAMPLE_SECONDS = 0.03

    def __init__(self, run):
        self.run = run
        self.peak_pss = self.peak_rss = self.peak_uss = self.last_pss = self.last_rss = self.last_uss = 0
        self.seen = set()
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._loop, daemon=True)
        self._lock = threading.Lock()

    def start(self):
        self._thread.start()
        return self

    def _loop(self):
        while not self._stop.is_set():
            self.sample()
            self._stop.wait(self.SAMPLE_SECONDS)

    def sample(self):
        members = self.run.members()
        pss, rss, uss = tree_memory(members)
        with self._lock:
            self.seen.update(members)
            self.peak_pss, self.peak_rss = max(self.peak_pss, pss), max(self.peak_rss, rss)
            self.peak_uss = max(self.peak_uss, uss)
            self.last_pss, self.last_rss, self.last_uss = pss, rss, uss
        return members

    def cpu_seconds(self):
        return sum(cpu_seconds(pid) for pid in self.run.members())

    def stop(self):
        self._stop.set()
        if self._thread.is_alive():
            self._thread.join(5)


def measure_external(cmd, env, watcher):
    """Seconds from the start to the first painted frame, processor seconds
    all the run's processes had used by then, the peaks of their summed
    proportional, resident and unique memory in bytes, the processor seconds
    per second they used after the frame (the shown page at rest), and how
    many processes the run had."""
    bus = session_bus(env)
    run = run_processes()
    env = dict(env, DBUS_SESSION_BUS_ADDRESS=bus.address, **{run.name: run.value})
    watch = subprocess.Popen([watcher, str(RUN_TIMEOUT)], stdout=subprocess.PIPE, text=True, env=dict(os.environ,
                             DISPLAY=env["DISPLAY"]))
    painted = {}
    proc = None
    sampler = tree_sampler(run)
    cpu_at_paint = None
    try:
        if not watch.stdout.readline().startswith("ready"):
            raise RuntimeError("the paint watcher did not start")

        def read_watch():
            for line in watch.stdout:
                if line.startswith("painted"):
                    painted["at"] = float(line.split()[1])

        threading.Thread(target=read_watch, daemon=True).start()
        started = time.monotonic()
        proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                start_new_session=True)
        run.roots.add(proc.pid)
        sampler.start()
        while True:
            now = time.monotonic()
            if "at" in painted and now > max(painted["at"] + SETTLE_SECONDS, started + WINDOW_SECONDS):
                break
            if now - started > RUN_TIMEOUT:
                raise RuntimeError(f"{os.path.basename(cmd[0])}: no painted frame within {RUN_TIMEOUT:.0f} s")
            if proc.poll() is not None and "at" not in painted:
                raise RuntimeError(f"{os.path.basename(cmd[0])} ended with {proc.returncode} before painting")
            if cpu_at_paint is None and "at" in painted:
                cpu_at_paint = sampler.cpu_seconds()
                paint_seen = time.monotonic()
            time.sleep(0.01)
        # What the shown page costs while nobody does anything: processor
        # time per second from the first frame to the end of the window.
        idle_load = (sampler.cpu_seconds() - cpu_at_paint) / max(1e-3, time.monotonic() - paint_seen)
    finally:
        sampler.stop()
        run.end()
        watch.kill()
        watch.wait()
        bus.close()
        # A killed process may take a moment to become a zombie.
        if proc:
            try:
                proc.wait(10)
            except subprocess.TimeoutExpired:
                raise RuntimeError(f"{os.path.basename(cmd[0])} outlived SIGKILL")
    return {"paint": painted["at"] - started, "cpu": cpu_at_paint, "pss": sampler.peak_pss,
            "rss": sampler.peak_rss, "uss": sampler.peak_uss, "idle": idle_load, "processes": len(sampler.seen)}


class _quiet_handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve_dist(dist):
    handler = functools.partial(_quiet_handler, directory=dist)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def chromium_command(url, profile):
    # App mode under Xvfb (headless is not app mode). Everything that would
    # reach beyond loopback is switched off, and what is left meets a closed
    # proxy and a resolver that knows no names.
    return ["chromium", f"--app={url}", f"--user-data-dir={profile}", "--no-sandbox", "--ozone-platform=x11",
            "--window-position=0,0", "--window-size=900,600", "--no-first-run", "--no-default-browser-check",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--disable-default-apps", "--disable-extensions", "--no-pings", "--disable-domain-reliability",
            "--disable-breakpad", "--password-store=basic", "--proxy-server=http://127.0.0.1:9",
            "--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1"]


def program_env(display, home):
    os.makedirs(home, exist_ok=True)
    runtime = os.path.join(home, "runtime")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    return dict(os.environ, DISPLAY=display, NO_AT_BRIDGE="1", HOME=home, XDG_RUNTIME_DIR=runtime,
                XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_DATA_HOME=os.path.join(home, "data"),
                XDG_CACHE_HOME=os.path.join(home, "cache"))


def startup_figures(build, rounds, log=print, programs=("floor", "zolvi", "chromium"), variants=None):
    """Medians over ROUNDS runs of each program, alternated so that load on a
    shared machine falls on all of them alike; one unmeasured warm-up run each
    first, so every measured run starts with warm files and an existing
    profile, as a user's second start would.

    VARIANTS maps a name to (program, {variable: value}): the named program
    started with those variables added, measured in the same rotation (how a
    setting of the engine is weighed against the floor of the same run)."""
    dist = os.path.join(build, "frontend", "dist")
    watcher = os.path.join(build, "bench", "zs_bench_paint_watch")
    xvfb, display = start_display()
    server = serve_dist(dist)
    homes = tempfile.mkdtemp(prefix="zolvi-startup-bench-")
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    known = {
        "floor": ([os.path.join(build, "bench", "zs_bench_floor"), dist, "0"], {}),
        "zolvi": ([os.path.join(build, "zolvi")], {}),
        "chromium": (chromium_command(url, os.path.join(homes, "chromium-profile")), {}),
    }
    chosen = {name: known[name] for name in programs}
    for name, (base, extra) in (variants or {}).items():
        chosen[name] = (known[base][0], extra)
    results = {name: {"paint": [], "cpu": [], "pss": [], "rss": [], "uss": [], "idle": [], "load": [], "processes": 0}
               for name in chosen}
    try:
        order = list(chosen)
        for round_number in range(rounds + 1):
            for name in order:
                cmd, extra = chosen[name]
                env = dict(program_env(display, os.path.join(homes, name)), **extra)
                m = measure_external(cmd, env, watcher)
                if round_number == 0:
                    continue
                load = os.getloadavg()[0]
                r = results[name]
                for key in ("paint", "cpu", "pss", "rss", "uss", "idle"):
                    r[key].append(m[key])
                r["load"].append(load)
                r["processes"] = max(r["processes"], m["processes"])
                log(f"  round {round_number} {name:<14} paint {m['paint']:.3f} s  cpu {m['cpu']:.3f} s  "
                    f"pss {m['pss'] / 2**20:.1f} MiB  rss {m['rss'] / 2**20:.1f} MiB  uss {m['uss'] / 2**20:.1f} MiB  "
                    f"at rest {m['idle']:.2f} cores  "
                    f"({m['processes']} processes)  load {load:.1f}")
            order = order[1:] + order[:1]
    finally:
        server.shutdown()
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(homes, ignore_errors=True)
    # Other work on a shared machine only ever adds time: the fastest start is
    # given beside the median; memory is taken at its median.
    return {name: {"paint": min(r["paint"]), "paint_median": statistics.median(r["paint"]),
                   "cpu": min(r["cpu"]), "cpu_median": statistics.median(r["cpu"]),
                   "pss": statistics.median(r["pss"]), "rss": statistics.median(r["rss"]),
                   "uss": statistics.median(r["uss"]), "idle": statistics.median(r["idle"]),
                   "paint_runs": r["paint"], "cpu_runs": r["cpu"], "pss_runs": r["pss"],
                   "load": (min(r["load"]), statistics.median(r["load"]), max(r["load"])),
                   "processes": r["processes"]}
            for name, r in results.items()}


def measure_churn(cmd, display, windows):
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


def churn_figures(build, rounds):
    floor = [os.path.join(build, "bench", "zs_bench_floor"), os.path.join(build, "frontend", "dist")]
    shell = [os.path.join(build, "bench", "zs_bench_shell")]
    xvfb, display = start_display()
    try:
        results = {"floor": {"paint": [], "rss": [], "twenty": []}, "shell": {"paint": [], "rss": [], "twenty": []}}
        for _ in range(rounds):
            for name, cmd in (("floor", floor), ("shell", shell)):
                paint, rss, _ = measure_churn(cmd, display, 1)
                _, _, twenty = measure_churn(cmd, display, 20)
                results[name]["paint"].append(paint)
                results[name]["rss"].append(rss * 1024)
                results[name]["twenty"].append(twenty)
    finally:
        xvfb.terminate()
        xvfb.wait()
    return {name: {key: statistics.median(values) for key, values in r.items()} for name, r in results.items()}


def parse_variant(text):
    """NAME=PROGRAM:VAR=VALUE[,VAR=VALUE...], e.g.
    floor-no-dmabuf=floor:WEBKIT_DISABLE_DMABUF_RENDERER=1"""
    name, _, rest = text.partition("=")
    program, _, assignments = rest.partition(":")
    extra = dict(a.split("=", 1) for a in assignments.split(",") if a)
    return name, (program, extra)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--programs", default="floor,zolvi,chromium")
    parser.add_argument("--variant", action="append", default=[], type=parse_variant,
                        help="NAME=PROGRAM:VAR=VALUE,...: a program with variables added, in the same rotation")
    parser.add_argument("--churn", action="store_true")
    args = parser.parse_args()
    figures = startup_figures(args.build, args.rounds, programs=args.programs.split(","),
                              variants=dict(args.variant))
    floor = figures["floor"]
    names = [n for n in figures if n != "floor"]
    print(f"{'measure':<44}{'floor':>10}" + "".join(f"{n:>16}{'ratio':>8}" for n in names))
    for key, label, scale in (("paint", "start-up to first painted frame, fastest (s)", 1),
                              ("paint_median", "start-up to first painted frame, median (s)", 1),
                              ("cpu", "processor time to first frame, least (s)", 1),
                              ("cpu_median", "processor time to first frame, median (s)", 1),
                              ("pss", "peak memory, summed PSS, median (MiB)", 2**20),
                              ("rss", "peak memory, summed RSS, median (MiB)", 2**20),
                              ("uss", "peak memory, summed USS, median (MiB)", 2**20),
                              ("idle", "processor at rest after the frame, median (cores)", 1)):
        f = floor[key] / scale
        print(f"{label:<44}{f:>10.3f}" + "".join(f"{figures[n][key] / scale:>16.3f}{figures[n][key] / scale / f:>8.3f}"
                                                   for n in names))
    low, median, high = floor["load"]
    print(f"load average (1 min) during the floor's runs: {low:.1f} to {high:.1f}, median {median:.1f}")
    if args.churn:
        churn = churn_figures(args.build, args.rounds)
        print(f"{'measure (in-process harness)':<44}{'floor':>10}{'shell':>10}{'ratio':>8}")
        for key, label, scale in (("paint", "start-up to first painted frame (s)", 1),
                                  ("rss", "peak memory, UI process (MiB)", 2**20),
                                  ("twenty", "20 windows created and destroyed (s)", 1)):
            f, s = churn["floor"][key] / scale, churn["shell"][key] / scale
            print(f"{label:<44}{f:>10.3f}{s:>10.3f}{s / f:>8.3f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
