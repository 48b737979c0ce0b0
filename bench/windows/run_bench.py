#!/usr/bin/env python3
"""What a user of the service waits for after start-up, in the launcher
against plain WebKitGTK, both reaching the stand-in service on loopback under
one Xvfb with a window manager:

- the log-in click until the console's first painted frame: the launcher's
  welcome page, configured, is clicked on "管理端登录" a fixed moment after its
  first frame; the floor program, the same moment after its first window (a
  page of its own) painted, opens a window on the same address from the click
  itself. From the X click to the first frame with content of the new window,
  watched from outside (startup/paint_watch --new), for both.
- a further window until its first frame: open_window from the console on
  another service host (the chat window) and on the console's own host, and a
  popup the console opens from a click (window.open on its own origin); from
  the moment the command is handed to the page (the click, for the popup).
- memory of each further window: the settled summed PSS of all the run's
  processes with two, four and eight service windows open, the same pages in
  the same order in both programs, and the increment per window.

  run_bench.py --zolvi TEST_BUILD/zolvi --floor BUILD/bench/zs_bench_service_floor
               --watch BUILD/bench/zs_bench_paint_watch [--rounds N] [--variant ...]

As for service/run_bench.py, --zolvi is a test build built as a release.
"""
import argparse
import importlib.util
import os
import statistics
import subprocess
import sys
import threading
import time
import urllib.parse

sys.dont_write_bytecode = True  # nothing written into the source tree
HERE = os.path.dirname(os.path.abspath(__file__))


def _load(name, path):
    spec = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


svc = _load("service_bench", os.path.join(HERE, "..", "service", "run_bench.py"))
startup, service, road, drive = svc.startup, svc.service, svc.road, svc.drive

MANAGE_HOST, CHAT_HOST = service.SERVICE_HOSTS[0], service.SERVICE_HOSTS[1]
MANAGE_URL, CHAT_URL = svc.MANAGE_URL, svc.CHAT_URL
WIDTH, HEIGHT = svc.WIDTH, svc.HEIGHT
CLICK_AFTER = 2.5  # seconds from the first window's first frame to the click
SETTLE = 3.0  # seconds a set of windows is left before its memory is read
WAIT = 60
ARMED = (255, 0, 170)  # the fill of the stand-in's popup button (pages/popup.js)

# The windows after the first, the same pages in the same order in both
# programs: (label, address, page id the page reports under in the launcher,
# in the floor). The second is the chat window; the third one more page of the
# console's host; the fourth is the console's popup (opened by a click, not
# by open_window); then two of each host.
def _page(host, name):
    return f"https://{host}/page/?page={name}"


FURTHER = [("chatwindow", CHAT_URL, "chatwindow", "chat"),
           ("w3", _page(MANAGE_HOST, "w3"), "w3", "w3"),
           ("popup", "/page/?page=popup", "popup", "popup"),
           ("w5", _page(CHAT_HOST, "w5"), "w5", "w5"),
           ("w6", _page(MANAGE_HOST, "w6"), "w6", "w6"),
           ("w7", _page(CHAT_HOST, "w7"), "w7", "w7"),
           ("w8", _page(MANAGE_HOST, "w8"), "w8", "w8")]


# Each page's own background, by its path (and page name), the same in both
# programs: a new window's first frame is the one that shows its colour.
COLOURS = ["c8e6c9", "bbdefb", "ffe0b2", "e1bee7", "b2ebf2", "f8bbd0", "dcedc8", "d7ccc8", "fff9c4", "cfd8dc"]


def page_key(path, query):
    return (query.get("page") or [path.strip("/")])[0]


def key_of(url):
    parts = urllib.parse.urlsplit(url)
    return page_key(parts.path, urllib.parse.parse_qs(parts.query))


def colour_of(key):
    return COLOURS[sum(key.encode()) % len(COLOURS)]


def _rows(count=60):
    return "".join(f'<li><b>visitor {i:05d}</b> <span>message {i} of the queue, waiting {i % 97} s</span></li>'
                   for i in range(count))


class windows_standin(svc.bench_standin):
    """The benchmark's stand-in, with the service's pages filled the way a
    console is: a list of rows across the window, so that a first frame with
    content is one the watcher can tell from an empty view."""

    def _answer(self, host, method, path, query, body, headers=None):
        answer = super()._answer(host, method, path, query, body, headers)
        if host in service.SERVICE_HOSTS and path in ("/manage/", "/chat/", "/page/") and answer[0] == 200:
            html = answer[1] if isinstance(answer[1], str) else answer[1].decode()
            rows = (f'<style>body{{background:#{colour_of(page_key(path, query))}}}</style>'
                    f'<ul style="font:15px sans-serif;margin:0;padding:8px 16px;list-style:none;'
                    f'line-height:22px">{_rows()}</ul>')
            return (200, html.replace("</body>", rows + "</body>"), *answer[2:])
        return answer


class windows_case(svc.bench_case):
    def __init__(self, zolvi, extra_env, watcher):
        self.watcher = watcher
        super().__init__(zolvi, extra_env)


def _case(binary, extra_env, watcher):
    # bench_case builds its own stand-in; this one is put in its place before
    # anything is started on it.
    original = svc.bench_standin
    svc.bench_standin = windows_standin
    try:
        return windows_case(binary, extra_env, watcher)
    finally:
        svc.bench_standin = original


class paint_watch:
    """One run of the watcher: started before the moment it times from."""

    def __init__(self, case, only_new, key=None):
        extra = (["--new"] if only_new else []) + (["--colour", colour_of(key)] if key else [])
        self.proc = subprocess.Popen([case.watcher, str(WAIT)] + extra,
                                     stdout=subprocess.PIPE, text=True,
                                     env=dict(os.environ, DISPLAY=case.display.name))
        if not self.proc.stdout.readline().startswith("ready"):
            raise RuntimeError("the paint watcher did not start")
        self.at = None
        self._thread = threading.Thread(target=self._read, daemon=True)
        self._thread.start()

    def _read(self):
        for line in self.proc.stdout:
            if line.startswith("painted"):
                self.at = float(line.split()[1])

    def wait(self, what):
        self._thread.join(WAIT + 5)
        self.proc.wait(5)
        if self.at is None:
            raise RuntimeError(f"no painted frame of {what}")
        return self.at


def _timed_click(display, wid, x, y):
    """The pointer is moved first; the moment taken is that of the click alone."""
    display.activate(wid)
    display.run("xdotool", "mousemove", "--window", str(wid), str(int(x)), str(int(y)), check=True)
    started = time.monotonic()
    display.run("xdotool", "click", "1", check=True)
    return started


def _settled_pss(run):
    """The summed PSS of the run's processes, the median of five readings."""
    readings = []
    for _ in range(5):
        readings.append(startup.tree_memory(run.members())[0])
        time.sleep(0.2)
    return statistics.median(readings)


def _memory_steps(case, open_further):
    """Opens the further windows in order; the settled PSS with 2, 4 and 8
    windows, and the timed openings open_further reports."""
    timed = {}
    memory = {}
    for index, window in enumerate(FURTHER):
        took = open_further(window)
        if took is not None:
            timed[window[0]] = took
        count = index + 2
        if count in (2, 4, 8):
            time.sleep(SETTLE)
            memory[count] = _settled_pss(case.run)
    return timed, memory


def _result(click, timed, memory, case):
    return {"click": click, "open_other": timed["chatwindow"], "open_same": timed["w3"], "popup": timed["popup"],
            "pss2": memory[2], "pss4": memory[4], "pss8": memory[8],
            "step": (memory[8] - memory[2]) / 6, "step24": (memory[4] - memory[2]) / 2,
            "step48": (memory[8] - memory[4]) / 4, "processes": len(case.run.members())}


def _find_armed(case, title):
    wid = case.display.window(title)
    case.display.activate(wid)  # in front of the windows opened since
    shot = os.path.join(case.home, "armed.png")

    def armed():
        blocks = drive.find_blocks(case.display.screenshot(wid, shot), ARMED, min_width=200, min_height=100)
        return blocks[0] if blocks else None
    return wid, drive.wait_until(armed, "the popup button is painted", step=0.2)


def measure_zolvi(binary, extra_env, watcher):
    case = _case(binary, extra_env, watcher)
    try:
        first = paint_watch(case, only_new=False)
        case.start()
        painted = first.wait("the welcome page")
        main = case.display.window(road.MAIN_TITLE)
        buttons = case.wait_configured(main)
        time.sleep(max(0.0, painted + CLICK_AFTER - time.monotonic()))
        button = buttons[0]
        watch = paint_watch(case, only_new=True, key="manage")
        clicked = _timed_click(case.display, main, button["x"] + button["width"] / 2,
                               button["y"] + button["height"] / 2)
        click = watch.wait("the console") - clicked
        case.standin.wait_loaded("manageWindow", WAIT)
        case.display.window_gone(road.MAIN_TITLE)
        s = case.standin
        time.sleep(1.0)

        def open_further(window):
            label, url, page, _ = window
            if label == "popup":
                assert s.call("manageWindow", "arm_popup", url=url,
                              features=f"width={WIDTH},height={HEIGHT}")["ok"]
                wid, block = _find_armed(case, road.MANAGE_TITLE)
                watch = paint_watch(case, only_new=True, key=key_of(url))
                started = _timed_click(case.display, wid, block["x"] + block["width"] / 2,
                                       block["y"] + block["height"] / 2)
            else:
                watch = paint_watch(case, only_new=True, key=key_of(url))
                started = time.monotonic()
                seq = s.command("manageWindow", "open_window", label=label, url=url, title=label)
            took = watch.wait(label) - started
            if label != "popup":
                answer = s.wait_report(lambda r: r.get("kind") == "result" and r.get("seq") == seq, WAIT,
                                       f"open_window {label}")
                if not answer.get("ok"):
                    raise RuntimeError(f"open_window {label}: {answer}")
            s.wait_loaded(page, WAIT)
            return took if label in ("chatwindow", "w3", "popup") else None
        timed, memory = _memory_steps(case, open_further)
        return _result(click, timed, memory, case)
    finally:
        case.close()


def measure_floor(binary, extra_env, watcher):
    case = _case(binary, extra_env, watcher)
    proc = None
    try:
        first = paint_watch(case, only_new=False)
        proc = subprocess.Popen([binary], env=case.display.env(case.env()), stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                                start_new_session=True)
        case.run.roots.add(proc.pid)
        if proc.stdout.readline().strip() != "ready":
            raise RuntimeError("the service floor did not start")

        def send(line):
            proc.stdin.write(line + "\n")
            proc.stdin.flush()
        send(f"local {WIDTH} {HEIGHT}")
        painted = first.wait("the floor's first window")
        wid = drive.wait_until(lambda: (case.display.windows("floor") or [None])[0], "the floor's window")
        send(f"arm {MANAGE_URL}?time={int(time.time() * 1000)}")
        if proc.stdout.readline().strip() != "armed":
            raise RuntimeError("the service floor was not armed")
        time.sleep(max(0.0, painted + CLICK_AFTER - time.monotonic()))
        watch = paint_watch(case, only_new=True, key="manage")
        clicked = _timed_click(case.display, wid, WIDTH / 2, HEIGHT / 2)
        click = watch.wait("the floor's second window") - clicked
        case.standin.wait_loaded("manage", WAIT)
        time.sleep(1.0)

        def open_further(window):
            label, url, _, page = window
            if url.startswith("/"):
                url = f"https://{MANAGE_HOST}{url}"
            watch = paint_watch(case, only_new=True, key=key_of(url))
            started = time.monotonic()
            send(f"open {WIDTH} {HEIGHT} {url}")
            took = watch.wait(label) - started
            case.standin.wait_loaded(page, WAIT)
            return took if label in ("chatwindow", "w3", "popup") else None
        timed, memory = _memory_steps(case, open_further)
        return _result(click, timed, memory, case)
    finally:
        case.close()
        if proc:
            proc.wait(10)


KEYS = ("click", "open_other", "open_same", "popup", "pss2", "pss4", "pss8", "step", "step24", "step48")


def windows_figures(zolvi, floor, watcher, rounds, log=print, variants=None):
    """Medians over ROUNDS runs of each program, alternated in a rotating
    order, after one unmeasured warm-up run each. VARIANTS as in
    service/run_bench.py."""
    programs = {"floor": (measure_floor, floor, {}), "zolvi": (measure_zolvi, zolvi, {})}
    for name, (base, extra) in (variants or {}).items():
        programs[name] = (programs[base][0], programs[base][1], extra)
    results = {name: {key: [] for key in KEYS + ("load", "processes")} for name in programs}
    order = list(programs)
    for round_number in range(rounds + 1):
        for name in order:
            measure, binary, extra = programs[name]
            m = measure(binary, extra, watcher)
            if round_number == 0:
                continue
            load = os.getloadavg()[0]
            for key in KEYS + ("processes",):
                results[name][key].append(m[key])
            results[name]["load"].append(load)
            log(f"  round {round_number} {name:<14} click {m['click']:.3f} s  open other {m['open_other']:.3f} s  "
                f"same {m['open_same']:.3f} s  popup {m['popup']:.3f} s  pss 2/4/8 "
                f"{m['pss2'] / 2**20:.1f}/{m['pss4'] / 2**20:.1f}/{m['pss8'] / 2**20:.1f} MiB  per window "
                f"{m['step'] / 2**20:.1f} MiB  {m['processes']} processes  load {load:.1f}")
        order = order[1:] + order[:1]
    figures = {}
    for name, r in results.items():
        figures[name] = {key: statistics.median(r[key]) for key in KEYS + ("processes",)}
        figures[name]["load"] = (min(r["load"]), statistics.median(r["load"]), max(r["load"]))
    return figures


LABELS = (("click", "log-in click to the console's first frame (s)", 1),
          ("open_other", "open_window, another host, to its first frame (s)", 1),
          ("open_same", "open_window, the console's host, to its first frame (s)", 1),
          ("popup", "a popup of the console, click to its first frame (s)", 1),
          ("pss2", "two windows, settled summed PSS (MiB)", 2**20),
          ("pss4", "four windows, settled summed PSS (MiB)", 2**20),
          ("pss8", "eight windows, settled summed PSS (MiB)", 2**20),
          ("step", "each further window, 2 to 8 (MiB)", 2**20),
          ("step24", "each further window, 2 to 4 (MiB)", 2**20),
          ("step48", "each further window, 4 to 8 (MiB)", 2**20))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zolvi", required=True, help="a test build's zolvi (release-optimised)")
    parser.add_argument("--floor", required=True, help="bench/zs_bench_service_floor")
    parser.add_argument("--watch", required=True, help="bench/zs_bench_paint_watch")
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--variant", action="append", default=[], type=startup.parse_variant)
    args = parser.parse_args()
    figures = windows_figures(os.path.abspath(args.zolvi), os.path.abspath(args.floor), os.path.abspath(args.watch),
                              args.rounds, log=lambda text: print(text, file=sys.stderr),
                              variants=dict(args.variant))
    floors = [n for n in figures if n != "zolvi"]
    ours = figures["zolvi"]
    print(f"{'measure (median)':<58}" + "".join(f"{n:>14}" for n in floors) + f"{'zolvi':>10}"
          + "".join(f"{'/ ' + n:>16}" for n in floors))
    for key, label, scale in LABELS:
        # The timed openings are weighed against a floor's second window from
        # a click, the one floor of all three.
        timed = key in ("open_other", "open_same", "popup")
        bases = [figures[n]["click" if timed else key] for n in floors]
        print(f"{label:<58}" + "".join(f"{figures[n][key] / scale:>14.3f}" for n in floors)
              + f"{ours[key] / scale:>10.3f}" + "".join(f"{ours[key] / b:>16.3f}" for b in bases))
    for name in figures:
        print(f"{name}: processes with eight windows {figures[name]['processes']}; load {figures[name]['load']}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
