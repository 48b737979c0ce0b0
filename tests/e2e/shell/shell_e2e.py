#!/usr/bin/env python3
"""End-to-end tests of the window shell on GTK and WebKitGTK under Xvfb.

Each case starts its own X server and harness, bounds every wait and cleans up
every process it started.
"""
import json
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import traceback

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from loopback_e2e import harness_parser  # noqa: E402

WAIT = 40  # seconds for any one expected event


class Display:
    def __init__(self):
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.time() + WAIT
        while not number.endswith(b"\n"):
            if time.time() > deadline:
                raise RuntimeError("Xvfb did not report its display")
            chunk = os.read(read_end, 16)
            if not chunk:
                raise RuntimeError("Xvfb ended before reporting its display")
            number += chunk
        os.close(read_end)
        self.name = ":" + number.decode().strip()

    def close(self):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


class Harness:
    def __init__(self, args, display, home, extra=()):
        self.events = queue.Queue()
        self.seen = []
        env = dict(os.environ, DISPLAY=display.name, NO_AT_BRIDGE="1", HOME=home,
                   XDG_DATA_HOME=os.path.join(home, "data"), XDG_CACHE_HOME=os.path.join(home, "cache"),
                   XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_RUNTIME_DIR=home)
        self.proc = subprocess.Popen([args.harness, "--pages", args.pages, *extra],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                     env=env, text=True)
        self.stderr = []
        threading.Thread(target=self._read, daemon=True).start()
        threading.Thread(target=lambda: self.stderr.extend(self.proc.stderr), daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            try:
                self.events.put(json.loads(line))
            except ValueError:
                pass

    def wait_for(self, test, what, timeout=WAIT):
        for event in self.seen:
            if test(event):
                self.seen.remove(event)
                return event
        deadline = time.time() + timeout
        while True:
            left = deadline - time.time()
            if left <= 0:
                raise AssertionError(f"timed out waiting for {what}; seen {self.seen}; stderr {''.join(self.stderr)[-2000:]}")
            try:
                event = self.events.get(timeout=left)
            except queue.Empty:
                continue
            if test(event):
                return event
            self.seen.append(event)

    def event(self, name, **fields):
        return self.wait_for(lambda e: e.get("event") == name and all(e.get(k) == v for k, v in fields.items()),
                             f"{name} {fields}")

    def page(self, cmd, label=None):
        return self.wait_for(lambda e: e.get("event") == "page" and e["request"].get("cmd") == cmd
                             and (label is None or e["label"] == label), f"page message {cmd}")

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def exit_code(self, timeout=WAIT):
        return self.proc.wait(timeout)

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()


def run(cmd, display):
    out = subprocess.run(cmd, env=dict(os.environ, DISPLAY=display.name), capture_output=True, text=True, timeout=WAIT)
    return out.stdout


def window_id(display, title):
    deadline = time.time() + WAIT
    while time.time() < deadline:
        ids = run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"], display).split()
        if ids:
            return ids[0]
        time.sleep(0.1)
    raise AssertionError(f"no visible window titled {title!r}")


def geometry(display, wid):
    info = {}
    for line in run(["xwininfo", "-id", wid], display).splitlines():
        if ":" in line:
            key, _, value = line.strip().partition(":")
            info[key.strip()] = value.strip()
    return {"x": int(info["Absolute upper-left X"]), "y": int(info["Absolute upper-left Y"]),
            "width": int(info["Width"]), "height": int(info["Height"])}


def main_options(**extra):
    options = {"label": "main", "title": "Zolvi", "width": 900, "height": 600, "center": True,
               "resizable": False, "maximizable": False, "devtools": False, "url": "e2e/order.html"}
    options.update(extra)
    return json.dumps(options, ensure_ascii=False)


class Case:
    def __init__(self, args):
        self.args = args
        self.display = Display()
        self.home = tempfile.mkdtemp(prefix="zs-e2e-")
        self.harnesses = []

    def start(self, *extra):
        h = Harness(self.args, self.display, self.home, extra)
        self.harnesses.append(h)
        return h

    def close(self):
        for h in self.harnesses:
            h.close()
        self.display.close()
        shutil.rmtree(self.home, ignore_errors=True)


def test_window_from_settings_and_start_up_script_order(case):
    h = case.start("--window", main_options(userAgent="ZolviTest/1"))
    started = h.event("started")
    assert started["labels"] == ["main"] and started["origin"] == "zolvi://localhost", started
    report = h.page("report")["request"]["payload"]
    assert report["shell"] is True, report
    assert report["labels"] == {"window": "main", "webview": "main"}, report
    assert report["order"] == ["plugin", "context:dialog", "context:opener", "context:os"], report
    assert report["href"] == "zolvi://localhost/e2e/order.html", report
    assert report["agent"] == "ZolviTest/1", report
    assert report["frame_has_marker"] is False and report["frame_order"] == [], report  # top frame only
    served = report["served"]
    assert served["status"] == 200 and served["type"] == "text/html" and served["html"], served
    assert served["allow_origin"] == "zolvi://localhost", served
    assert "script-src 'self'" in (served["policy"] or ""), served
    assert h.page("reply")["request"]["payload"] == {"ok": True, "body": "pong"}
    h.page("painted")

    wid = window_id(case.display, "Zolvi")
    g = geometry(case.display, wid)
    # Inner size 900 x 600, centred on the 1280 x 1024 work area (no window manager, no frame).
    assert g == {"x": 190, "y": 212, "width": 900, "height": 600}, g
    icon = run(["xprop", "-id", wid, "_NET_WM_ICON"], case.display)
    assert "Icon (128 x 128)" in icon or "= 128, 128," in icon, icon[:80]

    shot = os.path.join(case.home, "shot.png")
    subprocess.run(["import", "-display", case.display.name, "-window", wid, shot], check=True, timeout=WAIT)
    colours = int(subprocess.run(["identify", "-format", "%k", shot], capture_output=True, text=True,
                                 timeout=WAIT).stdout)
    assert colours > 2, f"screenshot has {colours} colours"

    subprocess.run([case.args.close, wid], check=True, timeout=WAIT, env=dict(os.environ, DISPLAY=case.display.name))
    h.event("close_requested", label="main", vetoed=False)
    h.event("destroyed", label="main")
    assert h.exit_code() == 0


def test_veto_keeps_the_window_and_the_last_window_ends_with_0(case):
    h = case.start("--veto-once", "main", "--window", main_options())
    h.event("started")
    h.page("painted")
    wid = window_id(case.display, "Zolvi")
    env = dict(os.environ, DISPLAY=case.display.name)
    subprocess.run([case.args.close, wid], check=True, timeout=WAIT, env=env)
    h.event("close_requested", label="main", vetoed=True)
    time.sleep(0.5)
    assert h.proc.poll() is None, "a vetoed close ended the program"
    assert window_id(case.display, "Zolvi") == wid
    subprocess.run([case.args.close, wid], check=True, timeout=WAIT, env=env)
    h.event("destroyed", label="main")
    assert h.exit_code() == 0


def test_windows_opened_from_a_task_with_their_errors(case):
    h = case.start("--window", main_options())
    h.event("started")
    h.send('open ' + json.dumps({"label": "chat", "title": "Zolvi客服", "url": "e2e/order.html",
                                 "width": 640, "height": 480, "x": 10, "y": 20}, ensure_ascii=False))
    assert h.event("opened").get("label") == "chat"
    h.page("painted", label="chat")
    chat = window_id(case.display, "Zolvi客服")
    g = geometry(case.display, chat)
    assert g == {"x": 10, "y": 20, "width": 640, "height": 480}, g
    assert "Icon (128 x 128)" in run(["xprop", "-id", chat, "_NET_WM_ICON"], case.display)

    bad = [({"label": "main"}, "a window with label `main` already exists"),
           ({"label": "child", "parent": "nobody"}, "window not found"),
           ({"label": "two words"}, None),
           ({"label": "nohost", "url": "https://"}, None)]
    for options, text in bad:
        h.send("open " + json.dumps(options))
        answer = h.event("opened")
        assert "error" in answer, (options, answer)
        if text:
            assert answer["error"] == text, answer
    h.send("labels")
    assert h.event("labels")["labels"] == ["chat", "main"]

    # A close request from code passes the same handlers; main's goes last.
    h.send("close chat")
    h.event("close_requested", label="chat", vetoed=False)
    h.event("destroyed", label="chat")
    h.send("restore chat")
    assert h.event("restore")["error"] == "window not found"
    h.send("close main")
    h.event("destroyed", label="main")
    assert h.exit_code() == 0


def test_no_display_fails_the_build_with_101(case):
    env = dict(os.environ, NO_AT_BRIDGE="1", HOME=case.home)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    out = subprocess.run([case.args.harness, "--pages", case.args.pages, "--window", main_options()], env=env,
                         capture_output=True, text=True, timeout=WAIT)
    assert out.returncode == 101, out
    assert "error while running the application: " in out.stderr, out.stderr
    assert '"started"' not in out.stdout, out.stdout  # no window, no hook


def test_window_flags_reach_the_x_window(case):
    h = case.start("--window", main_options())
    h.event("started")
    h.send("open " + json.dumps({"label": "flags", "title": "flags", "url": "e2e/order.html", "alwaysOnTop": True,
                                 "skipTaskbar": True, "minWidth": 300, "minHeight": 200, "maxWidth": 1000,
                                 "maxHeight": 800, "x": 5000, "y": 5000, "center": True, "width": 400,
                                 "height": 300}))
    assert h.event("opened").get("label") == "flags"
    wid = window_id(case.display, "flags")
    props = run(["xprop", "-id", wid], case.display)
    assert "_NET_WM_STATE_ABOVE" in props and "_NET_WM_STATE_SKIP_TASKBAR" in props, props
    assert "minimum size: 300 by 200" in props and "maximum size: 1000 by 800" in props, props
    # The point lies on no monitor: the window keeps its place and is not centred.
    g = geometry(case.display, wid)
    assert (g["x"], g["y"], g["width"], g["height"]) == (5000, 5000, 400, 300), g
    main = run(["xprop", "-id", window_id(case.display, "Zolvi")], case.display)
    assert "minimum size: 900 by 600" in main and "maximum size: 900 by 600" in main, main  # not resizable
    h.send("close flags")
    h.event("destroyed", label="flags")


def active_window(display):
    out = run(["xprop", "-root", "_NET_ACTIVE_WINDOW"], display)
    return int(out.split("#")[-1].split(",")[0].strip(), 16) if "#" in out else 0


def wait_until(check, what):
    deadline = time.time() + WAIT
    while not check():
        if time.time() > deadline:
            raise AssertionError(f"timed out waiting until {what}")
        time.sleep(0.1)


def test_restore_focus_and_close_under_a_window_manager(case):
    wm = subprocess.Popen(["openbox", "--sm-disable"], env=dict(os.environ, DISPLAY=case.display.name, HOME=case.home),
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        wait_until(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                                                     case.display), "the window manager runs")
        h = case.start("--window", main_options())
        h.event("started")
        h.send("open " + json.dumps({"label": "chat", "title": "chat", "url": "e2e/order.html"}))
        h.event("opened")
        main_id, chat_id = window_id(case.display, "Zolvi"), window_id(case.display, "chat")
        run(["xdotool", "windowminimize", main_id], case.display)
        hidden = lambda: "_NET_WM_STATE_HIDDEN" in run(["xprop", "-id", main_id, "_NET_WM_STATE"], case.display)
        wait_until(hidden, "main is minimised")
        h.send("restore main")
        h.event("restore", ok=True)
        h.send("focus main")
        h.event("focus", ok=True)
        wait_until(lambda: not hidden(), "main is restored")
        wait_until(lambda: active_window(case.display) == int(main_id), "main is in front")

        # The window manager's close (_NET_CLOSE_WINDOW) reaches the handlers as a close request.
        run(["wmctrl", "-i", "-c", chat_id], case.display)
        h.event("close_requested", label="chat", vetoed=False)
        h.event("destroyed", label="chat")
        run(["wmctrl", "-i", "-c", main_id], case.display)
        h.event("destroyed", label="main")
        assert h.exit_code() == 0
    finally:
        wm.terminate()
        wm.wait(10)


def test_web_data_persist_except_in_incognito_windows(case):
    store = main_options(url="e2e/store.html", title="store")
    for expected in (None, "yes"):
        h = case.start("--window", store)
        payload = h.page("stored")["request"]["payload"]
        assert payload["local"] == expected, payload
        h.send("close main")
        assert h.exit_code() == 0
    assert os.path.isdir(os.path.join(case.home, "data", "com.zolvipc2.app"))

    for _ in range(2):
        h = case.start("--window", main_options(url="e2e/store.html", title="store", label="private", incognito=True))
        payload = h.page("stored")["request"]["payload"]
        assert payload["local"] is None, payload
        h.send("close private")
        assert h.exit_code() == 0


def main():
    parser = harness_parser()
    parser.add_argument("--close", required=True)
    parser.add_argument("-k", default="")
    args = parser.parse_args()
    cases = [(name, fn) for name, fn in sorted(globals().items()) if name.startswith("test_") and args.k in name]
    failed = 0
    for name, fn in cases:
        case = Case(args)
        started = time.time()
        try:
            fn(case)
            print(f"PASS {name} ({time.time() - started:.1f}s)", flush=True)
        except Exception:
            failed += 1
            print(f"FAIL {name}\n{traceback.format_exc()}", flush=True)
        finally:
            case.close()
    print(f"{len(cases) - failed} of {len(cases)} end-to-end cases passed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
