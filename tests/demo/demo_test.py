#!/usr/bin/env python3
"""scripts/demo (make demo) run under Xvfb as a newcomer would run it.

  road      the guided road: the welcome page gets its configuration from the
            stand-in, a click on the console's log-in button opens it, the
            demo has the console open a second window; then the demo is
            stopped (SIGTERM) and ends the launcher and the stand-in.
  closes    closing the launcher's window ends the demo with the launcher's
            exit code 0, and the stand-in stops with it.

Each case starts its own X server and window manager, bounds every wait, and
ends what it started.
"""
import argparse
import os
import queue
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import traceback

sys.dont_write_bytecode = True  # nothing written into the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e", "standin"))
import launcher_driver as drive  # noqa: E402

MAIN_TITLE = "Zolvi"
BUTTON_BLUE = (64, 158, 255)  # the welcome page's log-in buttons


class Case:
    def __init__(self, args):
        self.args = args
        self.home = tempfile.mkdtemp(prefix="zolvi-demo-test-")
        self.demo = None
        self.lines = []
        self.arrived = queue.Queue()
        self.display = drive.Display()
        try:
            self.display.start_window_manager(self.home)
        except BaseException:
            self.close()
            raise

    def start(self):
        env = dict(self.display.env(), PYTHONDONTWRITEBYTECODE="1", NO_AT_BRIDGE="1")
        env.pop("WAYLAND_DISPLAY", None)
        self.demo = subprocess.Popen([sys.executable, os.path.join(ROOT, "scripts", "demo"), "--build",
                                      self.args.build], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT, text=True, start_new_session=True)
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        for line in self.demo.stdout:
            self.lines.append(line.rstrip("\n"))

    def line(self, text, timeout=drive.WAIT):
        """The first line of the demo's output that holds text."""
        return drive.wait_until(lambda: next((line for line in self.lines if text in line), None),
                                f"the demo says {text!r} (it said {self.lines[-15:]})", timeout)

    def proxy_port(self):
        line = self.line("the stand-in service listens on")
        return int(line.split("127.0.0.1:")[1].split(";")[0])

    def ends(self, timeout=drive.WAIT):
        try:
            return self.demo.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the demo did not end within {timeout} s: {self.lines[-15:]}")

    def close(self):
        if self.demo and self.demo.poll() is None:
            try:
                os.killpg(self.demo.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.demo.wait()
        self.display.close()
        shutil.rmtree(self.home, ignore_errors=True)


def listening(port):
    with socket.socket() as s:
        s.settimeout(2)
        return s.connect_ex(("127.0.0.1", port)) == 0


def login_button(case, wid):
    """The left one of the two log-in buttons, once the page has painted them."""
    def look():
        shot = case.display.screenshot(wid, os.path.join(case.home, "welcome.png"))
        blocks = [b for b in drive.find_blocks(shot, BUTTON_BLUE) if 20 <= b["height"] <= 60]
        for first in blocks:
            row = sorted((b for b in blocks if abs(b["y"] - first["y"]) <= 2), key=lambda b: b["x"])
            if len(row) >= 2:
                return row[0]
        return None
    return drive.wait_until(look, "the log-in buttons are painted", step=0.5)


def stopped_cleanly(case, port, code):
    assert case.ends() == code, case.lines[-15:]
    assert any("the stand-in service stopped" in line for line in case.lines), case.lines[-15:]
    assert not listening(port), "the stand-in still answers after the demo ended"
    drive.wait_until(lambda: not case.display.windows(MAIN_TITLE), "no launcher window is left")


def test_road(case):
    case.start()
    port = case.proxy_port()
    main = case.display.window(MAIN_TITLE)
    case.line("which names the console at")
    button = login_button(case, main)
    for _ in range(3):
        # A click before the configuration is applied only shows a notice.
        if any("opened in the window 'manageWindow'" in line for line in case.lines):
            break
        case.display.click(main, button["x"] + button["width"] / 2, button["y"] + button["height"] / 2)
        try:
            case.line("opened in the window 'manageWindow'", timeout=10)
            break
        except AssertionError:
            continue
    case.line("opened in the window 'manageWindow'")
    case.line("5. close either window")
    case.display.window("Zolvi chatwindow (opened by manageWindow)")
    os.killpg(case.demo.pid, signal.SIGTERM)
    stopped_cleanly(case, port, 130)


def test_closes(case):
    case.start()
    port = case.proxy_port()
    main = case.display.window(MAIN_TITLE)
    case.line("which names the console at")
    drive.close_request(case.display, case.args.close, main)
    stopped_cleanly(case, port, 0)
    assert any("the launcher ended with exit code 0" in line for line in case.lines), case.lines[-15:]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("case", choices=("road", "closes"))
    parser.add_argument("--build", required=True)
    parser.add_argument("--close", required=True)
    args = parser.parse_args()
    case = None
    try:
        case = Case(args)
        globals()["test_" + args.case](case)
        print("demo output:", *case.lines, sep="\n  ")
        print(f"PASS {args.case}")
        return 0
    except Exception:
        traceback.print_exc()
        if case:
            print("demo output:", *case.lines[-30:], sep="\n  ")
        print(f"FAIL {args.case}")
        return 1
    finally:
        if case:
            case.close()


if __name__ == "__main__":
    sys.exit(main())
