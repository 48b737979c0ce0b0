#!/usr/bin/env python3
"""The service's pages in the launcher against plain WebKitGTK, both reaching
the stand-in service (tests/e2e/standin) on loopback, side by side under one
Xvfb with a window manager:

- memory with the two service windows of a log-in: the launcher goes through
  its welcome page (a click on the management log-in), then the management
  page opens the chat window; the floor program opens the same two pages in
  two windows. Peak and settled PSS (and RSS) of all the run's processes.
- a large page (a console a script fills and keeps feeding, 5,000 list rows,
  400 images) opened in a third window, which scrolls itself to the end one
  screen per frame: navigation start to the first frame after the load, and
  the time of the scroll, as the page itself measures them; and the processor
  time all the run's processes used from opening it to its report.

  run_bench.py --zolvi TEST_BUILD/zolvi --floor BUILD/bench/zs_bench_service_floor [--rounds N]

Only a test build of the launcher trusts the stand-in's throwaway certificate
and sends its requests to the stand-in, so --zolvi is a test build (built as
a release: -DCMAKE_BUILD_TYPE=Release -DZOLVI_TEST_BUILD=ON).
"""
import argparse
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import types
import zlib

sys.dont_write_bytecode = True  # nothing written into the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
STANDIN = os.path.join(HERE, "..", "..", "tests", "e2e", "standin")
sys.path.insert(0, STANDIN)
sys.path.insert(0, os.path.join(HERE, "..", "startup"))
import launcher_driver as drive  # noqa: E402
import road_e2e as road  # noqa: E402
import run_bench as startup  # noqa: E402
import standin as service  # noqa: E402

CHAT_HOST = service.SERVICE_HOSTS[1]
MANAGE_URL = f"https://{service.SERVICE_HOSTS[0]}/manage/"
CHAT_URL = f"https://{CHAT_HOST}/chat/"
LARGE_PATH = "/bench/large/"
ROWS, IMAGES = 5000, 400
WIDTH, HEIGHT = 900, 600  # the launcher's windows, given to the floor's too
SETTLE_SECONDS = 3.0
WAIT = 60


def _png(index, size=48):
    """A small image of its own for each index: two colours in a pattern."""
    r, g, b = (index * 37) % 256, (index * 91) % 256, (index * 53) % 256
    rows = []
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            row += bytes((r, g, b) if (x // 6 + y // 6 + index) % 2 else (255 - r, 255 - g, 255 - b))
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(b"".join(rows))) + chunk(b"IEND", b""))


def _large_html():
    rows = "".join(
        f'<li><img src="{LARGE_PATH}img/{i % IMAGES}.png" width="40" height="40" alt="">'
        f'<b>visitor {i:05d}</b><span>message {i} of the queue, waiting {i % 97} s</span>'
        f'<time>{10 + i % 14}:{i % 60:02d}</time></li>' for i in range(ROWS))
    style = ("body{font:14px sans-serif;margin:0}#console{height:300px;overflow:auto;background:#111;color:#ddd;"
             "font:12px monospace}.line .at{color:#888;margin-right:6px}.line .level{margin-right:6px}"
             ".warn .level{color:#fc0}.error .level{color:#f55}#list{list-style:none;margin:0;padding:0}"
             "#list li{display:flex;gap:8px;align-items:center;padding:4px 8px;border-bottom:1px solid #eee}"
             "#list li:nth-child(odd){background:#f7f9fc}#list span{flex:1;color:#555}")
    return ("<!doctype html><html><head><meta charset=\"utf-8\"><title>large</title>"
            f"<style>{style}</style></head><body><section id=\"console\"></section><ul id=\"list\">{rows}</ul>"
            f"<script src=\"{LARGE_PATH}large.js\"></script></body></html>")


class bench_standin(service.Standin):
    """The stand-in as it is, with the large page and its images added under
    LARGE_PATH on the service's hosts."""

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self._large = _large_html().encode()
        self._images = {f"{i}.png": _png(i) for i in range(IMAGES)}
        with open(os.path.join(HERE, "pages", "large.js"), "rb") as f:
            self._large_script = f.read()

    def _answer(self, host, method, path, query, body, headers=None):
        if host in service.SERVICE_HOSTS and path.startswith(LARGE_PATH):
            name = path[len(LARGE_PATH):]
            if name == "":
                return 200, self._large, "text/html; charset=utf-8"
            if name == "large.js":
                return 200, self._large_script, "text/javascript"
            if name.startswith("img/") and name[4:] in self._images:
                return 200, self._images[name[4:]], "image/png"
            return 404, "no such file"
        return super()._answer(host, method, path, query, body, headers)


class bench_case(road.Case):
    """The road's case (X server, window manager, stand-in, the launcher's
    environment) with the stand-in above and every process of the run marked."""

    def __init__(self, zolvi, extra_env):
        self.args = types.SimpleNamespace(zolvi=zolvi, config_host=service.DEFAULT_CONFIG_HOST)
        self.home = tempfile.mkdtemp(prefix="zolvi-service-bench-")
        self.launcher = self.display = self.standin = None
        self.run = startup.run_processes()
        self.extra_env = extra_env
        try:
            self.standin = bench_standin(os.path.join(self.home, "standin"))
            self.display = drive.Display()
            self.display.start_window_manager(self.home)
        except BaseException:
            self.close()
            raise

    def env(self):
        env = service.launcher_env(self.standin, os.path.join(self.home, "user"))
        return dict(env, **self.extra_env, **{self.run.name: self.run.value})

    def start(self):
        self.launcher = drive.Launcher(self.args.zolvi, self.env(), self.display)
        self.run.roots.add(self.launcher.proc.pid)
        return self.launcher

    def close(self):
        try:
            self.run.end()
        finally:
            super().close()


def _large_report(standin, token):
    return standin.wait_report(lambda r: r.get("kind") == "large" and r.get("token") == token, WAIT,
                               "the large page's report")


def _after_two_windows(case, sampler, open_large):
    """Both service windows are loaded: settle, take memory, open the large page."""
    time.sleep(SETTLE_SECONDS)
    memory = {"pss": sampler.peak_pss, "rss": sampler.peak_rss, "uss": sampler.peak_uss,
              "settled_pss": sampler.last_pss, "settled_rss": sampler.last_rss}
    token = os.urandom(6).hex()
    cpu_before = sampler.cpu_seconds()
    open_large(f"https://{CHAT_HOST}{LARGE_PATH}?token={token}")
    report = _large_report(case.standin, token)
    cpu = sampler.cpu_seconds() - cpu_before
    return dict(memory, first_frame=report["first_frame_ms"] / 1000, scroll=report["scroll_ms"] / 1000,
                frames=report["frames"], longest=report["longest_frame_ms"] / 1000, large_cpu=cpu,
                viewport=(report["width"], report["height"]), processes=len(sampler.seen),
                rows=report["rows"], images=report["images"])


def measure_zolvi(binary, extra_env):
    case = bench_case(binary, extra_env)
    sampler = startup.tree_sampler(case.run)
    try:
        sampler.start()
        case.welcome_to_management()
        s = case.standin
        opened = s.call("manageWindow", "open_window", label="chatwindow", url=CHAT_URL, title="chat")
        if not opened.get("ok"):
            raise RuntimeError(f"the chat window was not opened: {opened}")
        s.wait_loaded("chatwindow", WAIT)

        def open_large(url):
            answer = s.call("manageWindow", "open_window", label="large", url=url, title="large")
            if not answer.get("ok"):
                raise RuntimeError(f"the large page's window was not opened: {answer}")
        return _after_two_windows(case, sampler, open_large)
    finally:
        sampler.stop()
        case.close()


def measure_floor(binary, extra_env):
    case = bench_case(binary, extra_env)
    sampler = startup.tree_sampler(case.run)
    proc = None
    try:
        proc = subprocess.Popen([binary], env=case.display.env(case.env()), stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                                start_new_session=True)
        case.run.roots.add(proc.pid)
        sampler.start()
        if proc.stdout.readline().strip() != "ready":
            raise RuntimeError("the service floor did not start")

        def open_window(url):
            proc.stdin.write(f"open {WIDTH} {HEIGHT} {url}\n")
            proc.stdin.flush()
        open_window(f"{MANAGE_URL}?time={int(time.time() * 1000)}")
        case.standin.wait_loaded("manage", WAIT)
        open_window(CHAT_URL)
        case.standin.wait_loaded("chat", WAIT)
        return _after_two_windows(case, sampler, open_window)
    finally:
        sampler.stop()
        case.close()
        if proc:
            proc.wait(10)


KEYS = ("pss", "settled_pss", "rss", "uss", "first_frame", "scroll", "frames", "large_cpu", "longest")


def service_figures(zolvi, floor, rounds, log=print, variants=None):
    """Medians over ROUNDS runs of each program, alternated, after one
    unmeasured warm-up run each. VARIANTS maps a name to (program, {variable:
    value}) as in startup.startup_figures, for program "zolvi" or "floor"."""
    programs = {"floor": (measure_floor, floor, {}), "zolvi": (measure_zolvi, zolvi, {})}
    for name, (base, extra) in (variants or {}).items():
        programs[name] = (programs[base][0], programs[base][1], extra)
    results = {name: {key: [] for key in KEYS + ("load",)} for name in programs}
    order = list(programs)
    shape = {}
    for round_number in range(rounds + 1):
        for name in order:
            measure, binary, extra = programs[name]
            m = measure(binary, extra)
            if round_number == 0:
                continue
            load = os.getloadavg()[0]
            for key in KEYS:
                results[name][key].append(m[key])
            results[name]["load"].append(load)
            shape[name] = (m["viewport"], m["rows"], m["images"], m["processes"])
            log(f"  round {round_number} {name:<14} pss {m['pss'] / 2**20:.1f} MiB (settled "
                f"{m['settled_pss'] / 2**20:.1f})  rss {m['rss'] / 2**20:.1f} MiB  uss {m['uss'] / 2**20:.1f} MiB  "
                f"first frame "
                f"{m['first_frame']:.3f} s  scroll {m['scroll']:.3f} s in {m['frames']} frames  "
                f"cpu {m['large_cpu']:.2f} s  load {load:.1f}")
        order = order[1:] + order[:1]
    figures = {}
    for name, r in results.items():
        figures[name] = {key: statistics.median(r[key]) for key in KEYS}
        figures[name]["load"] = (min(r["load"]), statistics.median(r["load"]), max(r["load"]))
        figures[name]["shape"] = shape.get(name)
    return figures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zolvi", required=True, help="a test build's zolvi (release-optimised)")
    parser.add_argument("--floor", required=True, help="bench/zs_bench_service_floor")
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--variant", action="append", default=[], type=startup.parse_variant)
    args = parser.parse_args()
    figures = service_figures(os.path.abspath(args.zolvi), os.path.abspath(args.floor), args.rounds,
                              log=lambda text: print(text, file=sys.stderr), variants=dict(args.variant))
    floor = figures["floor"]
    names = [n for n in figures if n != "floor"]
    print(f"{'measure (median)':<48}{'floor':>10}" + "".join(f"{n:>16}{'ratio':>8}" for n in names))
    for key, label, scale in (("pss", "peak memory, two windows, summed PSS (MiB)", 2**20),
                              ("settled_pss", "settled memory, two windows, summed PSS (MiB)", 2**20),
                              ("rss", "peak memory, two windows, summed RSS (MiB)", 2**20),
                              ("uss", "peak memory, two windows, summed USS (MiB)", 2**20),
                              ("first_frame", "large page, navigation to first frame (s)", 1),
                              ("scroll", "large page, scroll to the end (s)", 1),
                              ("frames", "large page, frames of the scroll", 1),
                              ("large_cpu", "large page, processor time, all processes (s)", 1)):
        f = floor[key] / scale
        print(f"{label:<48}{f:>10.3f}" + "".join(f"{figures[n][key] / scale:>16.3f}{figures[n][key] / scale / f:>8.3f}"
                                                   for n in names))
    for name in figures:
        print(f"{name}: viewport, rows, images, processes {figures[name]['shape']}; load {figures[name]['load']}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
