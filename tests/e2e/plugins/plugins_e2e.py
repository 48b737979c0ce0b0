#!/usr/bin/env python3
"""The os, dialog and opener plug-ins end to end: a page on the program's own
origin and one on a loopback https origin use them in real web views; native
boxes and a file chooser are found on the display, photographed and answered
with keys; link clicks reach a test default handler named by an XDG
mimeapps.list in a throwaway home."""
import json
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import threading
import time

WAIT = 30

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from loopback_e2e import harness_parser, make_certificates, start_display, start_server, stop, window  # noqa: E402


def install_default_handler(home, log):
    """A default program for https addresses that writes each address it is
    given to `log`, one a line."""
    program = os.path.join(home, "handler.py")
    with open(program, "w") as f:
        f.write("import sys\n"
                f"with open({log!r}, 'a') as log:\n"
                "    log.write(' '.join(sys.argv[1:]) + '\\n')\n")
    applications = os.path.join(home, "data", "applications")
    os.makedirs(applications, exist_ok=True)
    with open(os.path.join(applications, "zolvi-e2e-browser.desktop"), "w") as f:
        f.write("[Desktop Entry]\nType=Application\nName=zolvi e2e browser\n"
                f"Exec={sys.executable} {program} %u\n"
                "MimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;inode/directory;\n"
                "NoDisplay=true\n")
    config = os.path.join(home, "config")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "mimeapps.list"), "w") as f:
        f.write("[Default Applications]\n"
                "x-scheme-handler/https=zolvi-e2e-browser.desktop\n"
                "x-scheme-handler/http=zolvi-e2e-browser.desktop\n"
                "x-scheme-handler/mailto=zolvi-e2e-browser.desktop\n"
                "inode/directory=zolvi-e2e-browser.desktop\n")


def read_lines(path):
    try:
        with open(path) as f:
            return [line.rstrip("\n") for line in f]
    except FileNotFoundError:
        return []


class Harness:
    def __init__(self, command, env):
        self.proc = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, env=env, text=True)
        self.records = queue.Queue()
        self.err = []
        self.backlog = []
        threading.Thread(target=self._read, daemon=True).start()
        threading.Thread(target=lambda: self.err.extend(self.proc.stderr), daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            try:
                self.records.put(json.loads(line))
            except ValueError:
                pass

    def next(self, test, what, timeout=WAIT):
        """The first record, in order of arrival, that passes the test; the
        others are kept for later questions."""
        for i, record in enumerate(self.backlog):
            if test(record):
                return self.backlog.pop(i)
        deadline = time.time() + timeout
        while time.time() < deadline:
            try:
                record = self.records.get(timeout=max(0.05, deadline - time.time()))
            except queue.Empty:
                break
            if test(record):
                return record
            self.backlog.append(record)
        raise AssertionError(f"timed out waiting for {what}")

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def close(self):
        if self.proc.poll() is None:
            try:
                self.send("quit")
                self.proc.wait(10)
            except (BrokenPipeError, subprocess.TimeoutExpired, OSError):
                pass
        stop(self.proc)


class Display:
    def __init__(self, name):
        self.name = name

    def run(self, *args, check=True):
        out = subprocess.run(list(args), env=dict(os.environ, DISPLAY=self.name), capture_output=True,
                             text=True, timeout=WAIT)
        if check and out.returncode != 0:
            raise AssertionError(f"{' '.join(args)} failed: {out.stderr.strip()}")
        return out.stdout

    def windows(self, title):
        # xdotool quits, printing nothing, when a window goes while it walks
        # the tree (BadWindow): such a search is made again, not taken for
        # "no such window".
        deadline = time.time() + WAIT
        while True:
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                                 env=dict(os.environ, DISPLAY=self.name), capture_output=True, text=True,
                                 timeout=WAIT)
            if "X Error" not in out.stderr:
                return out.stdout.split()
            if time.time() > deadline:
                raise AssertionError(f"no complete search of the windows titled {title!r}: {out.stderr.strip()}")
            time.sleep(0.05)

    def window(self, title):
        deadline = time.time() + WAIT
        while time.time() < deadline:
            ids = self.windows(title)
            if ids:
                return ids[-1]
            time.sleep(0.1)
        raise AssertionError(f"no window titled {title!r} appeared")

    def gone(self, title):
        deadline = time.time() + WAIT
        while time.time() < deadline:
            if not self.windows(title):
                return
            time.sleep(0.1)
        raise AssertionError(f"the window titled {title!r} stayed")

    def dismiss(self, wid, title, key):
        """Sends the key to the box until it goes. No window manager hands out
        the keyboard here, and a window of the pages that maps meanwhile can
        take it back, so the focus is checked before each key."""
        for _ in range(5):
            self.run("xdotool", "windowfocus", "--sync", wid, check=False)
            time.sleep(0.3)
            if self.run("xdotool", "getwindowfocus", check=False).strip() != wid:
                continue
            self.run("xdotool", "key", "--clearmodifiers", key)
            deadline = time.time() + 3
            while time.time() < deadline:
                if wid not in self.windows(title):
                    return
                time.sleep(0.1)
        raise AssertionError(f"the window titled {title!r} stayed after {key}")

    def photograph(self, wid, path):
        self.run("import", "-window", wid, path)
        width, height, colours = self.run("identify", "-format", "%w %h %k", path).split()
        return int(width), int(height), int(colours)


def main():
    parser = harness_parser()
    parser.add_argument("--keep", help="a folder to copy the screenshots to")
    args = parser.parse_args()

    home = tempfile.mkdtemp(prefix="zolvi-plugins-e2e-")
    display = server = harness = None
    failures = []

    def expect(what, got, want):
        if got != want:
            failures.append(f"{what}: got {json.dumps(got)}, want {json.dumps(want)}")

    try:
        cert, key = make_certificates(home, "zolvi plugins test CA")
        server = start_server(args.pages, cert, key)
        port = server.server_address[1]
        handled = os.path.join(home, "handled.log")
        install_default_handler(home, handled)
        display, name = start_display()
        screen = Display(name)
        env = dict(os.environ, DISPLAY=name, NO_AT_BRIDGE="1", HOME=home,
                   XDG_DATA_HOME=os.path.join(home, "data"), XDG_CACHE_HOME=os.path.join(home, "cache"),
                   XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_RUNTIME_DIR=home,
                   ZOLVI_TEST_CA_FILE=cert, ZOLVI_TEST_CA_HOSTS="127.0.0.1,localhost",
                   GTK_USE_PORTAL="0", LANG="de_DE.UTF-8", LC_ALL="", LC_MESSAGES="")
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        harness = Harness([args.harness, "--pages", args.pages, "--remote-pattern", f"https://127.0.0.1:{port}",
                           *window("main", f"e2e/plugins.html?port={port}", title="plugins e2e", width=640,
                                   height=480),
                           *window("manageWindow", f"https://127.0.0.1:{port}/plugins.html?port={port}",
                                   title="plugins e2e remote", width=640, height=480)], env)
        started = harness.next(lambda r: r.get("event") == "started", "the harness to start")
        box_title = started["dialog_title"]
        is_note = lambda step: (lambda r: r.get("event") == "note" and r["value"].get("step") == step)

        # alert: a native box with the application's name as its title, dismissed with Return.
        # The first page load waits for the web processes to start, which a busy machine slows down.
        harness.next(is_note("alert"), "the alert", timeout=3 * WAIT)
        wid = screen.window(box_title)
        shot = os.path.join(home, "alert.png")
        width, height, colours = screen.photograph(wid, shot)
        if width < 100 or height < 50 or colours < 2:
            failures.append(f"the alert box looks empty: {width}x{height}, {colours} colours")
        screen.dismiss(wid, box_title, "Return")
        harness.send("go alert-done")

        # confirm answers later, with the key that left the box.
        harness.next(is_note("confirm-return"), "the first confirm")
        screen.dismiss(screen.window(box_title), box_title, "Return")
        harness.next(is_note("confirm-escape"), "the second confirm")
        screen.dismiss(screen.window(box_title), box_title, "Escape")

        # A question with the page's own labels: Return takes the first, "Go".
        harness.next(is_note("ask"), "the question")
        wid = screen.window("e2e ask")
        screen.photograph(wid, os.path.join(home, "ask.png"))
        screen.dismiss(wid, "e2e ask", "Return")

        # A file chooser, left with Escape.
        harness.next(is_note("open"), "the file chooser")
        wid = screen.window("e2e open")
        width, height, colours = screen.photograph(wid, os.path.join(home, "open.png"))
        if width < 200 or height < 150 or colours < 2:
            failures.append(f"the file chooser looks empty: {width}x{height}, {colours} colours")
        screen.dismiss(wid, "e2e open", "Escape")

        reports = {}
        while len(reports) < 2:
            r = harness.next(lambda r: r.get("event") == "report", "the pages' reports", timeout=3 * WAIT)
            reports[r["caller"]] = r["value"]["results"]

        acl = lambda key: {"ok": False, "body": f"Command {key} not allowed by ACL"}
        main_r, remote = reports.get("main", {}), reports.get("manageWindow", {})
        for label, r in (("main", main_r), ("manageWindow", remote)):
            if "failure" in r:
                failures.append(f"{label}: the page failed: {r['failure']}")
            expect(f"{label} hostname", r.get("hostname"), acl("plugin:os|hostname"))
            expect(f"{label} open_path", r.get("open_path"), acl("plugin:opener|open_path"))
            expect(f"{label} locale", r.get("locale"), {"ok": True, "body": "de-DE"})
            values = r.get("os_values") or {}
            expect(f"{label} os values", sorted(values), ["arch", "eol", "exe_extension", "family", "os_type",
                                                          "platform", "version"])
            expect(f"{label} readers", r.get("readers"),
                   [values.get(k) for k in ("arch", "eol", "exe_extension", "family", "platform", "os_type",
                                            "version")])
            expect(f"{label} file address", r.get("open_file_url"),
                   {"ok": False, "body": "Not allowed to open url file:///etc/passwd"})
            expect(f"{label} with a program", r.get("open_with_program"),
                   {"ok": False, "body": f"Not allowed to open url https://localhost:{port}/with"})
            expect(f"{label} arch command", r.get("arch_command"), {"ok": True, "body": values.get("arch")})
        expect("confirm returns a promise", main_r.get("confirm_is_promise"), True)
        expect("confirm with Return", main_r.get("confirm_return"), True)
        expect("confirm with Escape", main_r.get("confirm_escape"), False)
        expect("ask with Return", main_r.get("ask"), {"ok": True, "body": True})
        expect("file chooser with Escape", main_r.get("open"), {"ok": True, "body": None})
        # No file manager on a session bus here: the folder that holds the item is opened.
        expect("reveal", main_r.get("reveal"), {"ok": True, "body": None})
        expect("reveal a missing item", main_r.get("reveal_missing"),
               {"ok": False, "body": "the path does not exist: /nonexistent-zolvi-e2e"})
        expect("clicks on the local page", main_r.get("clicks"), {"cross_local": True})
        expect("clicks on the remote page", remote.get("clicks"),
               {"same_origin": False, "cross_remote": True, "mail": True, "mail_attach": True})

        # The clicks to another origin reach the default program, the
        # same-origin one never, nor a mail address that names a file to
        # attach; the revealed item's folder is opened with them too.
        wanted = sorted([f"https://localhost:{port}/from-local?q=1#f", f"https://localhost:{port}/from-remote",
                         "mailto:someone@localhost?subject=hi",
                         "/"])  # GIO hands a local folder over as its path
        deadline = time.time() + WAIT
        while sorted(read_lines(handled)) != wanted and time.time() < deadline:
            time.sleep(0.1)
        time.sleep(1)
        expect("addresses given to the default program", sorted(read_lines(handled)), wanted)
        if args.keep:
            os.makedirs(args.keep, exist_ok=True)
            for shot in ("alert.png", "ask.png", "open.png"):
                if os.path.exists(os.path.join(home, shot)):
                    shutil.copy(os.path.join(home, shot), args.keep)
    except AssertionError as e:
        failures.append(str(e))
    finally:
        if harness:
            harness.close()
            if failures:
                sys.stderr.write("".join(harness.err)[-4000:])
                sys.stderr.write("\nrecords: " + json.dumps(harness.backlog)[-2000:] + "\n")
        if display:
            stop(display)
        if server:
            server.shutdown()
        shutil.rmtree(home, ignore_errors=True)
    for f in failures:
        print("FAIL", f)
    if failures:
        return 1
    print("plugins e2e: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
