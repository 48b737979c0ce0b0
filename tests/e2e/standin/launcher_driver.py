"""Drives the real launcher under Xvfb: the X server, a window manager, the
launcher process with its output lines, windows by title, real close requests,
keys, clicks and screenshots. Every wait is bounded; close() ends everything
this driver started.
"""
import argparse
import os
import queue
import signal
import subprocess
import threading
import time
import traceback

WAIT = 40  # seconds for any one expected thing


def wait_until(check, what, timeout=WAIT, step=0.1):
    deadline = time.monotonic() + timeout
    while True:
        value = check()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting until {what}")
        time.sleep(step)


class Display:
    """A private X server (Xvfb -displayfd), optionally with openbox on it."""

    def __init__(self, size="1280x1024x24"):
        read_end, write_end = os.pipe()
        # -noreset: by default the server resets when its last client goes,
        # and a client that connects during the reset (the window manager,
        # while a probe like xprop has just left) loses its connection.
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", size, "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + WAIT
        try:
            while not number.endswith(b"\n"):
                if time.monotonic() > deadline:
                    raise RuntimeError("Xvfb did not report its display")
                chunk = os.read(read_end, 16)
                if not chunk:
                    raise RuntimeError("Xvfb ended before reporting its display")
                number += chunk
        except BaseException:
            self.close()
            raise
        finally:
            os.close(read_end)
        self.name = ":" + number.decode().strip()
        self.wm = None
        self.bus = None
        self.bus_address = None
        try:
            self._start_session_bus()
        except BaseException:
            self.close()
            raise

    def _start_session_bus(self):
        # A session bus of our own: without one, GIO starts one by itself
        # (dbus-launch), and it and the accessibility bus it activates would
        # outlive the test. Ending this one ends what it started.
        self.bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        got = {}
        reader = threading.Thread(target=lambda: got.update(line=self.bus.stdout.readline()), daemon=True)
        reader.start()
        reader.join(WAIT)
        if not got.get("line", "").strip():
            raise RuntimeError("the session bus did not report its address")
        self.bus_address = got["line"].strip()

    def env(self, base=None):
        env = dict(os.environ if base is None else base, DISPLAY=self.name)
        if self.bus_address:
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        return env

    def run(self, *command, check=False):
        out = subprocess.run(command, env=self.env(), capture_output=True, text=True, timeout=WAIT)
        if check and out.returncode != 0:
            raise AssertionError(f"{command} failed: {out.stderr}")
        return out.stdout

    def start_window_manager(self, home):
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=dict(self.env(), HOME=home),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def running():
            if self.wm.poll() is not None:
                raise AssertionError(f"the window manager ended with status {self.wm.returncode} before it ran")
            return "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK")

        wait_until(running, "the window manager runs")

    # --- windows ---------------------------------------------------------------

    def windows(self, title):
        """Ids of the visible windows whose title is exactly `title`."""
        return search_windows(self.env(), f"^{_escape(title)}$")

    def window(self, title, timeout=WAIT):
        return wait_until(lambda: (self.windows(title) or [None])[0], f"a visible window titled {title!r}", timeout)

    def window_gone(self, title, timeout=WAIT):
        wait_until(lambda: not self.windows(title), f"no window titled {title!r}", timeout)

    def geometry(self, wid):
        info = {}
        for line in self.run("xwininfo", "-id", str(wid)).splitlines():
            if ":" in line:
                key, _, value = line.strip().partition(":")
                info[key.strip()] = value.strip()
        return {"x": int(info["Absolute upper-left X"]), "y": int(info["Absolute upper-left Y"]),
                "width": int(info["Width"]), "height": int(info["Height"])}

    def active_window(self):
        out = self.run("xprop", "-root", "_NET_ACTIVE_WINDOW")
        return int(out.split("#")[-1].split(",")[0].strip(), 16) if "#" in out else 0

    def activate(self, wid):
        if self.wm:
            self.run("xdotool", "windowactivate", "--sync", str(wid))
            # Keys go where the input focus is, which can trail the window
            # manager's choice of the active window.
            wait_until(lambda: self.active_window() == int(wid) and self._focused(wid),
                       f"window {wid} has the input focus")
        else:
            self.run("xdotool", "windowfocus", "--sync", str(wid))

    def _focused(self, wid):
        focus = self.run("xdotool", "getwindowfocus").strip()
        return focus == str(int(wid))

    def key(self, wid, *keys):
        """Presses keys in a window, brought to the front first."""
        self.activate(wid)
        self.run("xdotool", "key", "--clearmodifiers", *keys, check=True)

    def click(self, wid, x, y):
        """A real left click at (x, y) inside the window."""
        self.activate(wid)
        self.run("xdotool", "mousemove", "--window", str(wid), str(int(x)), str(int(y)), check=True)
        self.run("xdotool", "click", "1", check=True)

    def screenshot(self, wid, path):
        subprocess.run(["import", "-display", self.name, "-window", str(wid), path], check=True, timeout=WAIT,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return path

    def close(self):
        for proc in (self.wm, self.bus, self.proc):
            if proc and proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(10)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()


def search_windows(env, pattern):
    """Ids of the visible windows whose title matches `pattern`. xdotool walks
    the window tree and quits on the first window that goes while it looks
    (BadWindow), printing nothing: a search cut short like that is made again
    rather than taken for "no such window"."""
    def complete():
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", pattern], env=env,
                             capture_output=True, text=True, timeout=WAIT)
        return None if "X Error" in out.stderr else (out.stdout.split(),)
    return wait_until(complete, f"a complete search of the windows titled {pattern!r}", step=0.05)[0]


def _escape(title):
    return "".join("\\" + c if c in ".^$*+?()[]{}|\\" else c for c in title)


def close_request(display, close_tool, wid):
    """The window manager's close request (WM_DELETE_WINDOW), as a close button sends it."""
    subprocess.run([close_tool, str(wid)], check=True, timeout=WAIT, env=display.env())


class Launcher:
    """build/zolvi with its standard output and standard error read line by line."""

    def __init__(self, binary, env, display, stdout=subprocess.PIPE):
        self.lines = queue.Queue()
        self.out, self.err = [], []
        self.proc = subprocess.Popen([binary], env=display.env(env), stdin=subprocess.DEVNULL,
                                     stdout=stdout, stderr=subprocess.PIPE, text=True, start_new_session=True)
        self._readers = []
        if stdout == subprocess.PIPE:
            self._readers.append(threading.Thread(target=self._read, args=(self.proc.stdout, self.out, "out"),
                                                  daemon=True))
        self._readers.append(threading.Thread(target=self._read, args=(self.proc.stderr, self.err, "err"),
                                              daemon=True))
        for reader in self._readers:
            reader.start()

    def _read(self, stream, into, name):
        for line in stream:
            line = line.rstrip("\n")
            into.append(line)
            self.lines.put((name, line))

    def wait_line(self, text, stream="out", timeout=WAIT, count=1):
        """Waits until `text` has appeared as a whole line `count` times."""
        source = self.out if stream == "out" else self.err
        wait_until(lambda: source.count(text) >= count,
                   f"the line {text!r} on std{stream} (seen {source[-10:]}, stderr {self.err[-10:]})", timeout)

    def exit_code(self, timeout=WAIT):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the launcher did not end within {timeout} s; stdout {self.out[-10:]}, "
                                 f"stderr {self.err[-10:]}")

    def running(self):
        return self.proc.poll() is None

    def close(self):
        if self.proc.poll() is None:
            try:
                os.killpg(self.proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        self.proc.wait()
        for reader in self._readers:
            reader.join(5)


# --- finding things on a screenshot ------------------------------------------------


def read_image(path):
    """(width, height, rows of (r, g, b)) of an image, through ImageMagick's PPM."""
    data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True, capture_output=True,
                          timeout=WAIT).stdout
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at) + 1
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    at += 1
    width, height = int(fields[1]), int(fields[2])
    pixels = data[at:at + width * height * 3]
    return width, height, pixels


def find_blocks(path, colour, tolerance=24, min_width=40, min_height=16):
    """Rectangles {x, y, width, height} of blocks filled with `colour`, top to
    bottom and left to right: how a test finds a button without asking the
    page. Text inside a block breaks its rows into pieces; a row continues a
    block as long as some piece of it lies within the block's span."""
    width, height, pixels = read_image(path)
    near = lambda i: all(abs(pixels[i + k] - colour[k]) <= tolerance for k in range(3))
    blocks = []  # each: [x0, x1, y0, y1]
    for y in range(height):
        runs, x = [], 0
        while x < width:
            if near((y * width + x) * 3):
                start = x
                while x < width and near((y * width + x) * 3):
                    x += 1
                runs.append((start, x))
            x += 1
        used = set()
        for block in blocks:
            if block[3] != y - 1:
                continue
            inside = [r for r in runs if r[0] >= block[0] - 3 and r[1] <= block[1] + 3]
            if inside:
                block[3] = y
                used.update(inside)
        for run in runs:
            if run not in used and run[1] - run[0] >= min_width:
                blocks.append([run[0], run[1], y, y])
    found = [{"x": b[0], "y": b[2], "width": b[1] - b[0], "height": b[3] - b[2] + 1}
             for b in blocks if b[3] - b[2] + 1 >= min_height]
    return sorted(found, key=lambda b: (b["y"], b["x"]))


def bright_pixels(path, box, floor=200):
    """How many pixels inside box {x, y, width, height} are near white: text
    drawn on the welcome page's dark ground."""
    width, height, pixels = read_image(path)
    count = 0
    for y in range(max(0, box["y"]), min(height, box["y"] + box["height"])):
        for x in range(max(0, box["x"]), min(width, box["x"] + box["width"])):
            i = (y * width + x) * 3
            if pixels[i] >= floor and pixels[i + 1] >= floor and pixels[i + 2] >= floor:
                count += 1
    return count


def colour_box(path, colour, box, tolerance=24):
    """The bounding rectangle of the pixels near `colour` inside box, or None."""
    width, height, pixels = read_image(path)
    xs, ys = [], []
    for y in range(max(0, box["y"]), min(height, box["y"] + box["height"])):
        for x in range(max(0, box["x"]), min(width, box["x"] + box["width"])):
            i = (y * width + x) * 3
            if all(abs(pixels[i + k] - colour[k]) <= tolerance for k in range(3)):
                xs.append(x)
                ys.append(y)
    if not xs:
        return None
    return {"x": min(xs), "y": min(ys), "width": max(xs) - min(xs) + 1, "height": max(ys) - min(ys) + 1}


def run_cases(namespace, make_case, what, client_key=True):
    """Runs the test_* functions of a test script, each on a fresh case, and
    gives the exit status: 1 when a case failed or when none matched -k."""
    import standin  # the stand-in knows the default configuration host

    parser = argparse.ArgumentParser()
    parser.add_argument("--zolvi", required=True)
    parser.add_argument("--close", required=True)
    parser.add_argument("--config-host", default=standin.DEFAULT_CONFIG_HOST)
    if client_key:
        parser.add_argument("--client-key", required=True)
    parser.add_argument("-k", default="", help="run only the cases whose name holds this")
    args = parser.parse_args()
    cases = [(name, fn) for name, fn in namespace.items() if name.startswith("test_") and args.k in name]
    failed = 0
    for name, fn in cases:
        started = time.time()
        case = None
        try:
            case = make_case(args)
            fn(case)
            print(f"PASS {name} ({time.time() - started:.1f}s)", flush=True)
        except Exception:
            failed += 1
            print(f"FAIL {name}\n{traceback.format_exc()}", flush=True)
            if case and case.launcher:
                print("launcher stdout:", case.launcher.out[-20:], "\nstderr:", case.launcher.err[-20:], flush=True)
        finally:
            if case:
                case.close()
    print(f"{len(cases) - failed} of {len(cases)} {what} cases passed")
    return 1 if failed or not cases else 0
