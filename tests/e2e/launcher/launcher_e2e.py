#!/usr/bin/env python3
"""The launcher as a process: one copy per user, the close of `main`, the
question before any other window closes, and the two page commands that reach
outside the program, run with the real build/zolvi (a test build) under Xvfb.

Every request of its web views goes to the stand-in service on loopback, so no
case reaches another machine. Each case starts its own X server, window
manager, stand-in and launcher, bounds every wait and ends what it started.
"""
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import time
import traceback

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "standin"))
import launcher_driver as drive  # noqa: E402
import standin as service  # noqa: E402

MAIN_TITLE, MANAGE_TITLE, QUESTION_TITLE = "Zolvi", "Zolvi管理后台", "提示信息"
CLOSE_LINE, NOT_FOUND_LINE = "--------- 请求关闭窗口", "--------- window not found"
BUTTON_BLUE = (64, 158, 255)  # the welcome page's log-in buttons
COPIES = 20


class Case:
    def __init__(self, args):
        self.args = args
        self.home = tempfile.mkdtemp(prefix="zolvi-launcher-")
        self.user = os.path.join(self.home, "user")
        self.processes = []
        self.launcher = self.display = self.standin = None
        try:
            self.standin = service.Standin(os.path.join(self.home, "standin"), args.config_host)
            self.display = drive.Display()
            self.display.start_window_manager(self.home)
            self.env = dict(service.launcher_env(self.standin, self.user), DISPLAY=self.display.name)
        except BaseException:
            self.close()
            raise

    def start(self, stdout=subprocess.PIPE):
        self.launcher = drive.Launcher(self.args.zolvi, self.env, self.display, stdout=stdout)
        return self.launcher

    def close(self):
        for proc in self.processes:
            if proc.poll() is None:
                proc.kill()
            proc.wait()
        for part in (self.launcher, self.display, self.standin):
            if part:
                try:
                    part.close()
                except Exception:
                    traceback.print_exc()
        shutil.rmtree(self.home, ignore_errors=True)

    def close_request(self, wid):
        drive.close_request(self.display, self.args.close, wid)

    def to_management_page(self, stdout=subprocess.PIPE):
        """Starts the launcher and logs in: ends with the service's management
        page loaded in manageWindow, whose page then calls the launcher."""
        self.start(stdout)
        main = self.display.window(MAIN_TITLE)
        self.standin.wait_request(service.CONFIG_PATH, timeout=drive.WAIT)
        manage = drive.wait_until(lambda: self.login_button(main), "the log-in buttons are painted", step=0.5)
        for _ in range(3):
            # A click before the configuration has been applied only shows a
            # notice; one that worked takes main away, so look before clicking again.
            if self.standin.requests("/manage/") or not self.display.windows(MAIN_TITLE):
                break
            self.display.click(main, manage["x"] + manage["width"] / 2, manage["y"] + manage["height"] / 2)
            try:
                self.standin.wait_request("/manage/", timeout=10)
                break
            except AssertionError:
                continue
        self.standin.wait_request("/manage/", timeout=drive.WAIT)
        self.standin.wait_loaded("manageWindow", timeout=drive.WAIT)
        self.display.window_gone(MAIN_TITLE)

    def login_button(self, wid):
        """The left one of the two log-in buttons side by side, from a screenshot."""
        shot = self.display.screenshot(wid, os.path.join(self.home, "welcome.png"))
        blocks = [b for b in drive.find_blocks(shot, BUTTON_BLUE) if 20 <= b["height"] <= 60]
        for first in blocks:
            row = sorted((b for b in blocks if abs(b["y"] - first["y"]) <= 2), key=lambda b: b["x"])
            if len(row) >= 2:
                return row[0]
        return None

    def hidden(self, wid):
        return "_NET_WM_STATE_HIDDEN" in self.display.run("xprop", "-id", str(wid), "_NET_WM_STATE")

    def active(self):
        out = self.display.run("xprop", "-root", "_NET_ACTIVE_WINDOW")
        return int(out.split("#")[-1].split(",")[0].strip(), 16) if "#" in out else 0


def copy_of(case):
    """Another copy with the same user's environment, run to its end."""
    return subprocess.run([case.args.zolvi], env=case.env, stdin=subprocess.DEVNULL, capture_output=True,
                          timeout=drive.WAIT)


def test_a_second_copy_ends_with_0_and_shows_and_writes_nothing(case):
    first = case.start()
    main = case.display.window(MAIN_TITLE)
    for _ in range(2):
        second = copy_of(case)
        assert (second.returncode, second.stdout, second.stderr) == (0, b"", b""), second
    assert case.display.windows(MAIN_TITLE) == [main]
    assert first.running()

    # Once the first copy has ended, the next one is the first instance.
    case.close_request(main)
    assert first.exit_code() == 0
    again = case.start()
    case.display.window(MAIN_TITLE)
    assert again.running()


def test_a_guard_that_cannot_be_made_ends_with_101_before_any_window(case):
    # The lock's place in the runtime folder is taken by a folder.
    os.makedirs(os.path.join(case.env["XDG_RUNTIME_DIR"], "com.zolvipc2.app.lock"))
    copy = copy_of(case)
    assert copy.returncode == 101, copy
    assert copy.stdout == b"", copy
    assert copy.stderr.decode().splitlines() == ["Failed to create instance check: MutexError(21)"], copy
    assert not case.display.windows(MAIN_TITLE)
    assert not case.standin.requests(""), case.standin.requests("")


def test_a_lock_folder_others_may_enter_ends_with_101_not_as_a_second_copy(case):
    # No runtime folder, no home: the lock's last place is a folder of the
    # user's own in the temporary folder. Someone has made it open to all and
    # holds the lock in it; a copy that used it would end as a second one.
    temporary = os.path.join(case.home, "tmp")
    planted = os.path.join(temporary, f"zolvi-{os.geteuid()}")
    os.makedirs(planted)
    os.chmod(planted, 0o777)
    env = dict(case.env, TMPDIR=temporary)
    for name in ("XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "HOME"):
        env.pop(name, None)
    holder = subprocess.Popen([sys.executable, "-c", (
        "import fcntl, os, sys; f = open(sys.argv[1], 'w'); fcntl.flock(f, fcntl.LOCK_EX); "
        "print('held', flush=True); sys.stdin.read()"), os.path.join(planted, "com.zolvipc2.app.lock")],
        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    case.processes.append(holder)
    assert holder.stdout.readline().strip() == "held"
    copy = subprocess.run([case.args.zolvi], env=env, stdin=subprocess.DEVNULL, capture_output=True,
                          timeout=drive.WAIT)
    assert copy.returncode == 101, copy
    assert copy.stdout == b"", copy
    assert copy.stderr.decode().splitlines() == ["Failed to create instance check: MutexError(13)"], copy
    assert not case.display.windows(MAIN_TITLE)


def test_a_cache_others_may_read_holds_the_lock_though_another_user_took_the_temporary_name(case):
    # No runtime folder, and the cache folder 0755 as a umask of 022 leaves
    # it. Another user has made the temporary folder's name of this user's
    # first; the copy never needs it: the lock lives in a folder of its own
    # in the cache.
    cache = case.env["XDG_CACHE_HOME"]
    os.chmod(cache, 0o755)
    temporary = os.path.join(case.home, "tmp")
    planted = os.path.join(temporary, f"zolvi-{os.geteuid()}")
    os.makedirs(planted)
    if os.geteuid() == 0:
        os.chown(planted, 65534, 65534)
    else:
        os.chmod(planted, 0o777)  # only root can give a folder away; one open to all is as unfit
    case.env = dict(case.env, TMPDIR=temporary)
    case.env.pop("XDG_RUNTIME_DIR")
    launcher = case.start()
    main = case.display.window(MAIN_TITLE)
    pid = launcher.proc.pid
    files = [os.readlink(f"/proc/{pid}/fd/{fd}") for fd in os.listdir(f"/proc/{pid}/fd")]
    assert os.path.join(cache, "zolvi-instance", "com.zolvipc2.app.lock") in files, files
    assert os.stat(os.path.join(cache, "zolvi-instance")).st_mode & 0o777 == 0o700
    second = copy_of(case)  # the same folder holds the lock for the next copy
    assert (second.returncode, second.stdout, second.stderr) == (0, b"", b""), second
    assert os.listdir(planted) == []
    case.close_request(main)
    assert launcher.exit_code() == 0


def test_twenty_copies_started_together_leave_exactly_one(case):
    # Every copy waits on one pipe and is let go by its end-of-file, so they
    # all take the guard at the same moment.
    gate_read, gate_write = os.pipe()
    for _ in range(COPIES):
        case.processes.append(subprocess.Popen(["sh", "-c", 'read _ignored; exec "$0"', case.args.zolvi],
                                               env=case.env, stdin=gate_read, stdout=subprocess.PIPE,
                                               stderr=subprocess.PIPE, start_new_session=True))
    os.close(gate_read)
    os.close(gate_write)

    drive.wait_until(lambda: sum(p.poll() is not None for p in case.processes) >= COPIES - 1,
                     f"{COPIES - 1} copies have ended")
    ended = [p for p in case.processes if p.poll() is not None]
    running = [p for p in case.processes if p.poll() is None]
    assert len(running) == 1 and len(ended) == COPIES - 1, [p.returncode for p in case.processes]
    for p in ended:
        out, err = p.communicate(timeout=drive.WAIT)
        assert (p.returncode, out, err) == (0, b"", b""), (p.returncode, out, err)
    main = case.display.window(MAIN_TITLE)
    time.sleep(1)  # a late copy would have shown its window by now
    assert case.display.windows(MAIN_TITLE) == [main]

    winner = running[0]
    case.close_request(main)
    out, err = winner.communicate(timeout=drive.WAIT)
    assert winner.returncode == 0, (winner.returncode, err[-2000:])


def test_closing_main_alone_asks_nothing_and_ends_with_0(case):
    launcher = case.start()
    main = case.display.window(MAIN_TITLE)
    case.close_request(main)
    assert launcher.exit_code() == 0
    assert CLOSE_LINE not in launcher.out, launcher.out
    assert not case.display.windows(QUESTION_TITLE)


def test_a_window_opened_by_a_page_is_brought_back_and_asks_before_it_closes(case):
    case.to_management_page()
    s, launcher = case.standin, case.launcher

    opened = s.call("manageWindow", "open_window", label="extra", url="https://chat.zolvi.example/page/",
                    title="额外窗口")
    assert opened == dict(opened, ok=True, value=None), opened
    launcher.wait_line(NOT_FOUND_LINE)
    s.wait_loaded("extra")
    extra = case.display.window("额外窗口")
    size = case.display.geometry(extra)
    assert (size["width"], size["height"]) == (900, 600), size

    # The label of an open window: restored, brought to the front, its page and title kept.
    case.display.run("xdotool", "windowminimize", extra, check=True)
    drive.wait_until(lambda: case.hidden(extra), "the window is minimised")
    again = s.call("manageWindow", "open_window", label="extra", url="https://chat.zolvi.example/other/",
                   title="不该出现")
    assert again == dict(again, ok=True, value=None), again
    launcher.wait_line("窗口已经打开 extra")
    drive.wait_until(lambda: not case.hidden(extra), "the window is restored")
    drive.wait_until(lambda: case.active() == int(extra), "the window is in front")
    assert not case.display.windows("不该出现")
    assert launcher.out.count(NOT_FOUND_LINE) == 1, launcher.out

    # A close asks first; Escape keeps the window.
    case.close_request(extra)
    launcher.wait_line(CLOSE_LINE)
    question = case.display.window(QUESTION_TITLE)
    assert "not found" in case.display.run("xprop", "-id", question, "WM_TRANSIENT_FOR")  # no owner window
    assert case.display.windows("额外窗口") == [extra]
    case.display.key(question, "Escape")
    case.display.window_gone(QUESTION_TITLE)
    time.sleep(1)  # a close that Escape let through would have taken the window by now
    assert case.display.windows("额外窗口") == [extra]

    # The next close asks again; Return confirms, as the first button is the default.
    case.close_request(extra)
    launcher.wait_line(CLOSE_LINE, count=2)
    question = case.display.window(QUESTION_TITLE)
    case.display.key(question, "Return")
    case.display.window_gone("额外窗口")
    assert launcher.out.count(CLOSE_LINE) == 2, launcher.out
    assert launcher.running()


def test_a_window_that_cannot_be_built_is_answered_with_the_reason(case):
    case.to_management_page()
    s, launcher = case.standin, case.launcher
    refusals = [
        ("bad label", "https://chat.zolvi.example/page/",
         "window label `bad label` may contain only letters, digits, `-`, `/`, `:` and `_`"),
    ]
    for n, (label, url, reason) in enumerate(refusals, 1):
        answer = s.call("manageWindow", "open_window", label=label, url=url, title="不该出现")
        # The page hears why, not a complaint about the reply's form.
        assert answer == dict(answer, ok=False, error=reason), answer
        launcher.wait_line(NOT_FOUND_LINE, count=n)
        launcher.wait_line("open_window: " + reason, stream="err")
    # An address no window may show is an argument error: nothing is looked
    # for, no line is written.
    scheme = ("invalid args `url` for command `open_window`: a page may open a window only on an http or https "
              "address or a page of the program's own, not on a `{}:` address")
    for label, url, name in (("dataWindow", "data:text/html,<p>x</p>", "data"),
                             ("fileWindow", "file:///etc/passwd", "file"),
                             ("scriptWindow", "javascript:document.title='不该出现'", "javascript")):
        answer = s.call("manageWindow", "open_window", label=label, url=url, title="不该出现")
        assert answer == dict(answer, ok=False, error=scheme.format(name)), answer
    assert not case.display.windows("不该出现")

    # The next call is served as usual.
    opened = s.call("manageWindow", "open_window", label="extra", url="https://chat.zolvi.example/page/",
                    title="额外窗口")
    assert opened == dict(opened, ok=True, value=None), opened
    case.display.window("额外窗口")
    assert launcher.out.count(NOT_FOUND_LINE) == 2, launcher.out
    assert launcher.running()


def test_an_output_nobody_reads_loses_the_lines_and_nothing_else(case):
    # The standard output is a pipe whose reader has gone: every line fails.
    read_end, write_end = os.pipe()
    os.close(read_end)
    try:
        case.to_management_page(stdout=write_end)
    finally:
        os.close(write_end)
    s, launcher = case.standin, case.launcher

    # The window is still built after its not-found line failed.
    opened = s.call("manageWindow", "open_window", label="extra", url="https://chat.zolvi.example/page/",
                    title="额外窗口")
    assert opened == dict(opened, ok=True, value=None), opened
    extra = case.display.window("额外窗口")
    again = s.call("manageWindow", "open_window", label="extra", url="", title="")
    assert again == dict(again, ok=True, value=None), again

    # The close is still held back and asked about after its line failed.
    case.close_request(extra)
    question = case.display.window(QUESTION_TITLE)
    assert case.display.windows("额外窗口") == [extra]
    case.display.key(question, "Return")
    case.display.window_gone("额外窗口")

    case.close_request(case.display.window(MANAGE_TITLE))
    case.display.key(case.display.window(QUESTION_TITLE), "Return")
    assert launcher.exit_code() == 0, launcher.err[-10:]


def test_closed_standard_streams_lead_nowhere(case):
    # Started with all three standard streams closed, the copy must not give
    # their numbers to the files it opens: its lines would land in them.
    zolvi = subprocess.Popen(["sh", "-c", 'exec "$0" <&- >&- 2>&-', case.args.zolvi], env=case.env,
                             start_new_session=True)
    case.processes.append(zolvi)
    main = case.display.window(MAIN_TITLE)
    streams = [os.readlink(f"/proc/{zolvi.pid}/fd/{fd}") for fd in (0, 1, 2)]
    assert streams == ["/dev/null"] * 3, streams
    lock = [os.readlink(f"/proc/{zolvi.pid}/fd/{fd}") for fd in os.listdir(f"/proc/{zolvi.pid}/fd")]
    assert any(path.endswith("/com.zolvipc2.app.lock") for path in lock), lock
    second = copy_of(case)  # the guard holds all the same
    assert (second.returncode, second.stdout, second.stderr) == (0, b"", b""), second
    case.close_request(main)
    assert zolvi.wait(drive.WAIT) == 0


def tree_modes(top):
    """{path below top: mode} of every file and folder, links not followed."""
    modes = {}
    for folder, folders, files in os.walk(top):
        for name in folders + files:
            path = os.path.join(folder, name)
            info = os.lstat(path)
            if stat.S_ISREG(info.st_mode) or stat.S_ISDIR(info.st_mode):
                modes[os.path.relpath(path, top)] = stat.S_IMODE(info.st_mode)
    return modes


def test_the_web_data_is_the_users_alone_whatever_the_umask(case):
    data = os.path.join(case.env["XDG_DATA_HOME"], "com.zolvipc2.app")
    cache = os.path.join(case.env["XDG_CACHE_HOME"], "com.zolvipc2.app")
    saved = os.umask(0o022)  # the launcher inherits it
    try:
        # What an older run left under the same umask.
        for folder in (os.path.join(data, "storage"), os.path.join(cache, "WebKitCache")):
            os.makedirs(folder)
        for folder, name in ((os.path.join(data, "storage"), "older.txt"), (os.path.join(cache, "WebKitCache"),
                                                                            "older.bin")):
            with open(os.path.join(folder, name), "w") as f:
                f.write("older")
        assert stat.S_IMODE(os.stat(data).st_mode) == 0o755

        case.to_management_page()
        s, launcher = case.standin, case.launcher
        for top in (data, cache):
            assert stat.S_IMODE(os.stat(top).st_mode) == 0o700, (top, oct(os.stat(top).st_mode))
        modes = {top: tree_modes(top) for top in (data, cache)}
        for path in ("storage", "storage/older.txt"):
            assert modes[data][path] & 0o077 == 0, modes
        for path in ("WebKitCache", "WebKitCache/older.bin"):
            assert modes[cache][path] & 0o077 == 0, modes
        kept = s.call("manageWindow", "keep_data")
        assert kept == dict(kept, ok=True, value={"cookie": True}), kept
        # The cookie store and its journal are the user's from the start.
        drive.wait_until(lambda: os.path.getsize(os.path.join(data, "cookies.sqlite")) > 0, "the cookie is stored")
        cookies = {path: mode for path, mode in tree_modes(data).items() if path.startswith("cookies.sqlite")}
        assert cookies and all(mode == 0o600 for mode in cookies.values()), cookies
        # Whatever else the engine writes under the umask, nobody else can
        # pass through the folders to it.
        for top in (data, cache):
            assert stat.S_IMODE(os.stat(top).st_mode) == 0o700, top
        case.close_request(case.display.window(MANAGE_TITLE))
        case.display.key(case.display.window(QUESTION_TITLE), "Return")
        assert launcher.exit_code() == 0
        left = {top: tree_modes(top) for top in (data, cache)}
        assert "cookies.sqlite" in left[data], left

        # The next run narrows everything the one before left.
        case.start()
        case.display.window(MAIN_TITLE)
        for top, before in left.items():
            now = tree_modes(top)
            wider = {path: oct(now[path]) for path in before if path in now and now[path] & 0o077}
            assert not wider, (top, wider)
    finally:
        os.umask(saved)


ADDRESSES = [
    # (address, what the default program is given: None when refused)
    ("https://www.zolvi.example/帮助 页/a b?q=1#top",
     "https://www.zolvi.example/%E5%B8%AE%E5%8A%A9%20%E9%A1%B5/a%20b?q=1#top"),
    ("MAILTO:someone@zolvi.example", "mailto:someone@zolvi.example"),
    ("tel:+86-10-1234", "tel:+86-10-1234"),
    ("Http://www.zolvi.example", "http://www.zolvi.example/"),
    (" https://www.zolvi.example/", None),
    ("file:///etc/passwd", None),
    ("ftp://www.zolvi.example/", None),
    ("", None),
    ("https://www.zolvi.example/a\nb", None),
    ("https://www.zolvi.example/\u0000/etc/passwd", None),
    ("tel:+86\t10", None),
    ("mailto:someone@zolvi.example?subject=hi&attach=/etc/passwd", None),
    ("mailto:someone@zolvi.example?Attachment=%2Fetc%2Fpasswd", None),
]


def test_open_default_brower_hands_admitted_addresses_to_the_default_program(case):
    case.to_management_page()
    s = case.standin
    admitted = []
    for address, given in ADDRESSES:
        answer = s.call("manageWindow", "open_default_brower", url=address)
        assert answer["ok"] is (given is not None), (address, answer)
        if given is not None:
            assert answer["value"] is None, (address, answer)
            admitted.append(given)
            # One at a time: the default program appends what it is given.
            drive.wait_until(lambda: service.opened_addresses(case.user) == admitted,
                             f"the default program is given {address!r} (got {service.opened_addresses(case.user)})")
    wrong = s.call("manageWindow", "invoke", cmd="open_default_brower", args={"url": 5})
    assert wrong == dict(wrong, ok=False, error="invalid args `url` for command `open_default_brower`: "
                                                "invalid type: integer `5`, expected a string"), wrong
    time.sleep(1)  # a refused address that went out anyway would have arrived by now
    assert service.opened_addresses(case.user) == admitted


def test_an_address_the_system_cannot_open_is_answered_with_the_reason(case):
    # No program takes tel: addresses in this user's settings, so the system
    # refuses to open one; every other scheme still goes to the stand-in program.
    for path, keep in ((os.path.join(case.user, "config", "mimeapps.list"), lambda line: "/tel=" not in line),
                       (os.path.join(case.user, "data", "applications", "zolvi-test-open.desktop"), None)):
        with open(path, encoding="utf-8") as f:
            text = f.read()
        if keep:
            text = "".join(line for line in text.splitlines(keepends=True) if keep(line))
        else:
            text = text.replace("x-scheme-handler/tel;", "")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    case.to_management_page()
    s, launcher = case.standin, case.launcher

    refused = s.call("manageWindow", "open_default_brower", url="tel:+86-10-1234")
    assert refused["ok"] is False, refused
    # The system's words, the same as the launcher's line on the standard error.
    reason = refused["error"]
    assert isinstance(reason, str) and reason, refused
    launcher.wait_line("open_default_brower: " + reason, stream="err")

    # The next call is served as usual.
    opened = s.call("manageWindow", "open_default_brower", url="https://www.zolvi.example/")
    assert opened == dict(opened, ok=True, value=None), opened
    drive.wait_until(lambda: service.opened_addresses(case.user) == ["https://www.zolvi.example/"],
                     "the default program is given the next address")
    assert launcher.running()


def main():
    return drive.run_cases(globals(), Case, "launcher", client_key=False)


if __name__ == "__main__":
    sys.exit(main())
