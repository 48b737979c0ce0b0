#!/usr/bin/env python3
"""The whole road: the real launcher (a test build) under Xvfb, every request
of its web views answered by the stand-in service on loopback.

Each case starts its own X server, window manager, stand-in and launcher,
bounds every wait and ends everything it started.
"""
import os
import re
import shutil
import sys
import tempfile
import time
import traceback

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import launcher_driver as drive  # noqa: E402
import standin as service  # noqa: E402

BUTTON_BLUE = (64, 158, 255)  # the log-in buttons' fill
CONFIG = service.CONFIG_PATH
MAIN_TITLE, MANAGE_TITLE = "Zolvi", "Zolvi管理后台"
CLOSE_LINE, NOT_FOUND_LINE = "--------- 请求关闭窗口", "--------- window not found"
QUESTION_TITLE = "提示信息"


def web_processes(root):
    """The web processes among a process's descendants, by id."""
    children = {}
    for name in os.listdir("/proc"):
        if name.isdigit():
            try:
                with open(f"/proc/{name}/stat", "rb") as f:
                    stat = f.read()
            except OSError:
                continue
            parent = int(stat[stat.rindex(b")") + 2:].split()[1])
            children.setdefault(parent, []).append(int(name))
    found, todo = set(), [root]
    while todo:
        for child in children.get(todo.pop(), ()):
            todo.append(child)
            try:
                with open(f"/proc/{child}/comm") as f:
                    if f.read().startswith("WebKitWebProces"):
                        found.add(child)
            except OSError:
                pass
    return found


class Case:
    extra_hosts = ()  # host names the stand-in answers besides its own

    def __init__(self, args):
        self.args = args
        self.home = tempfile.mkdtemp(prefix="zolvi-road-")
        self.launcher = None
        self.display = None
        self.standin = None
        try:
            self.standin = service.Standin(os.path.join(self.home, "standin"), args.config_host, self.extra_hosts)
            self.display = drive.Display()
            self.display.start_window_manager(self.home)
        except BaseException:
            self.close()
            raise

    def start(self):
        env = service.launcher_env(self.standin, os.path.join(self.home, "user"))
        self.launcher = drive.Launcher(self.args.zolvi, env, self.display)
        return self.launcher

    def close(self):
        for part in (self.launcher, self.display, self.standin):
            if part:
                try:
                    part.close()
                except Exception:
                    traceback.print_exc()
        shutil.rmtree(self.home, ignore_errors=True)

    # --- steps shared by the cases ---------------------------------------------

    def config_requests(self, refused=None):
        host = self.args.config_host.lower()
        seen = [r for r in self.standin.requests(CONFIG) if r["host"] == host.split(":")[0]]
        refusals = [r for r in self.standin.requests("") if r["method"] == "CONNECT" and r["refused"]
                    and r["host"] == service._authority(host)]
        return seen if refused is None else refusals

    def login_buttons(self, wid):
        """The two log-in buttons, found on a screenshot once the page has painted them."""
        found = {}

        def look():
            shot = self.display.screenshot(wid, os.path.join(self.home, "welcome.png"))
            blocks = [b for b in drive.find_blocks(shot, BUTTON_BLUE) if 20 <= b["height"] <= 60]
            found["blocks"] = blocks
            # The first row holding two blocks side by side.
            for first in blocks:
                pair = [b for b in blocks if abs(b["y"] - first["y"]) <= 2]
                if len(pair) >= 2:
                    return sorted(pair, key=lambda b: b["x"])[:2]
            return None

        try:
            return drive.wait_until(look, "the log-in buttons are painted", step=0.5)
        except AssertionError:
            raise AssertionError(f"no pair of log-in buttons on the welcome page: {found.get('blocks')}")

    def loading_shown(self, wid, buttons):
        """Whether the loading line ("系统初始化中" with its spinner) is drawn in
        its slot under the log-in buttons."""
        shot = self.display.screenshot(wid, os.path.join(self.home, "slot.png"))
        left, right = buttons[0], buttons[1]
        top = left["y"] + left["height"]
        slot = {"x": left["x"], "y": top + 4, "width": right["x"] + right["width"] - left["x"], "height": 22}
        return drive.bright_pixels(shot, slot) > 30

    def wait_configured(self, wid):
        """Waits until the answer is applied (the loading line has gone); gives the buttons."""
        buttons = self.login_buttons(wid)
        drive.wait_until(lambda: not self.loading_shown(wid, buttons), "the loading line goes", step=0.5)
        return buttons

    def click_manage_login(self, wid):
        """Clicks "管理端登录" (the left button) once the configuration is applied."""
        manage = self.wait_configured(wid)[0]
        for _ in range(3):
            # A click lost on a loaded machine is clicked again, but only while
            # main is still there and nothing was asked for.
            if self.standin.requests("/manage/") or not self.display.windows(MAIN_TITLE):
                break
            self.click(wid, manage)
            try:
                self.standin.wait_request("/manage/", timeout=20)
                break
            except AssertionError:
                continue
        return self.standin.wait_request("/manage/", timeout=drive.WAIT)[0]

    def click(self, wid, block):
        self.display.click(wid, block["x"] + block["width"] / 2, block["y"] + block["height"] / 2)
        # Away again, so the button is not left in its hover colour.
        self.display.run("xdotool", "mousemove", "--window", str(wid), "5", "5")

    def click_signup(self, wid, buttons):
        """Clicks the sign-up link, found by its colour below the version line."""
        shot = self.display.screenshot(wid, os.path.join(self.home, "signup.png"))
        left, right = buttons
        below = left["y"] + left["height"] + 40
        area = {"x": left["x"] - 40, "y": below, "width": right["x"] + right["width"] - left["x"] + 80, "height": 60}
        link = drive.colour_box(shot, BUTTON_BLUE, area)
        assert link and link["width"] > 50, f"no sign-up link under the buttons: {link}"
        self.click(wid, link)

    def welcome_to_management(self, before_login=None):
        """Start, configuration, click: ends with manageWindow loaded and main gone."""
        launcher = self.start()
        main = self.display.window(MAIN_TITLE)
        self.standin.wait_request(CONFIG, timeout=drive.WAIT)
        if before_login:
            before_login(main, self.wait_configured(main))
        request = self.click_manage_login(main)
        assert re.fullmatch(r"time=\d{13}", request["query"]), request
        loaded = self.standin.wait_loaded("manageWindow")
        assert loaded["labels"] == {"window": "manageWindow", "webview": "manageWindow"}, loaded
        assert re.fullmatch(r"https://manage\.zolvi\.example/manage/\?time=\d{13}", loaded["href"]), loaded
        assert loaded["shell"] and loaded["api"], loaded
        assert {"core", "dialog", "event", "opener", "os", "window"} <= set(loaded["areas"]), loaded
        self.display.window(MANAGE_TITLE)
        self.display.window_gone(MAIN_TITLE)
        return launcher

    def close_with_confirmation(self, title, answer_key="Return"):
        wid = self.display.window(title)
        before = self.launcher.out.count(CLOSE_LINE)
        drive.close_request(self.display, self.args.close, wid)
        self.launcher.wait_line(CLOSE_LINE, count=before + 1)
        question = self.display.window(QUESTION_TITLE)
        assert self.display.windows(title), "the window closed before it was confirmed"
        self.display.key(question, answer_key)
        return wid


def test_welcome_page_loads_the_configuration_and_opens_the_management_window(case):
    home = os.path.join(case.home, "user")

    def sign_up_first(main, buttons):
        # The sign-up link hands the configured address to the default program
        # and leaves the welcome page as it is.
        case.click_signup(main, buttons)
        drive.wait_until(lambda: service.opened_addresses(home) == ["https://www.zolvi.example/signup/"],
                         f"the default program is given the sign-up address ({service.opened_addresses(home)})")
        assert case.display.windows(MAIN_TITLE) and not case.standin.requests("/signup/")

    seen = {}

    def sign_up_then_look(main, buttons):
        sign_up_first(main, buttons)
        # With its configuration the welcome page has a second web process
        # ready, with no page in it, for the window the log-in opens.
        seen["before"] = drive.wait_until(lambda: (lambda found: found if len(found) == 2 else None)(
            web_processes(case.launcher.proc.pid)), "a web process made ready beside the welcome page's")

    launcher = case.welcome_to_management(before_login=sign_up_then_look)
    # The console's page loads in that process, and the welcome page's went
    # with its window.
    after = drive.wait_until(lambda: (lambda found: found if len(found) == 1 else None)(
        web_processes(launcher.proc.pid)), "one web process once the welcome page has gone")
    assert after < seen["before"], (seen, after)
    configs = case.config_requests()
    assert len(configs) == 1, configs
    assert re.fullmatch(r"time=\d{13}", configs[0]["query"]), configs
    assert configs[0]["origin"] == "zolvi://localhost", configs
    assert launcher.running()


def test_the_whole_road_to_exit_code_0(case):
    launcher = case.welcome_to_management()
    s = case.standin

    key = s.call("manageWindow", "get_key")
    assert key == dict(key, ok=True, value=case.args.client_key), key

    opened = s.call("manageWindow", "open_window", label="second", url="https://chat.zolvi.example/chat/",
                    title="second window")
    assert opened["ok"] and opened["value"] is None, opened
    launcher.wait_line(NOT_FOUND_LINE)
    second = s.wait_loaded("second")
    assert second["href"] == "https://chat.zolvi.example/chat/", second
    case.display.window("second window")

    # A window that exists is brought back from minimised and forward instead.
    second_id = case.display.window("second window")
    case.display.run("xdotool", "windowminimize", second_id)
    hidden = lambda: "_NET_WM_STATE_HIDDEN" in case.display.run("xprop", "-id", second_id, "_NET_WM_STATE")
    drive.wait_until(hidden, "the second window is minimised")
    again = s.call("manageWindow", "open_window", label="second", url="https://chat.zolvi.example/other/",
                   title="ignored")
    assert again["ok"] and again["value"] is None, again
    launcher.wait_line("窗口已经打开 second")
    drive.wait_until(lambda: not hidden(), "the second window is restored")
    drive.wait_until(lambda: case.display.active_window() == int(second_id), "the second window is in front")
    assert not case.display.windows("ignored") and not s.requests("/other/")

    # Events travel between the two pages.
    assert s.call("manageWindow", "listen", event="road-ping")["ok"]
    assert s.call("second", "emit", event="road-ping", payload={"n": 7})["ok"]
    heard = s.wait_report(lambda r: r.get("kind") == "event" and r.get("page") == "manageWindow")
    assert heard["event"] == "road-ping" and heard["payload"] == {"n": 7}, heard

    # The default program gets the address.
    browse = s.call("second", "open_default_brower", url="https://www.zolvi.example/help?x=1")
    assert browse["ok"] and browse["value"] is None, browse
    home = os.path.join(case.home, "user")
    drive.wait_until(lambda: service.opened_addresses(home) == ["https://www.zolvi.example/help?x=1"],
                     "the default program is given the address")

    # A dialog of the page, answered with Return.
    seq = s.command("second", "message", message="hello from the page", title="page box")
    case.display.key(case.display.window("page box"), "Return")
    answered = s.wait_report(lambda r: r.get("seq") == seq)
    assert answered["ok"] and answered["value"] is None, answered
    case.display.window_gone("page box")

    # Closing the second window asks first: closing the box keeps the window,
    # Return confirms.
    case.close_with_confirmation("second window", "Escape")
    case.display.window_gone(QUESTION_TITLE)
    time.sleep(0.5)
    assert case.display.windows("second window") and launcher.running()
    case.close_with_confirmation("second window")
    case.display.window_gone("second window")
    assert launcher.running()

    # The last window ends the process with 0.
    case.close_with_confirmation(MANAGE_TITLE)
    assert launcher.exit_code() == 0
    assert not [r for r in s.requests("") if r["refused"]], [r for r in s.requests("") if r["refused"]]


def test_configuration_host_down_for_12_seconds_at_start(case):
    case.standin.config_down(12)
    launcher = case.start()
    case.display.window(MAIN_TITLE)
    # No configuration, no log-in: nothing is made ready for a window that
    # cannot be opened yet.
    drive.wait_until(lambda: case.config_requests(refused=True), "the first refused configuration request")
    time.sleep(1.0)
    assert len(web_processes(launcher.proc.pid)) == 1, web_processes(launcher.proc.pid)
    case.standin.wait_request(CONFIG, timeout=12 + 3 * 5 + drive.WAIT)
    refusals = case.config_requests(refused=True)
    assert len(refusals) >= 2, refusals
    # One attempt at a time, each 5 s after the failure before it, until one
    # gets through once the host is up.
    times = [r["time"] for r in refusals] + [case.config_requests()[0]["time"]]
    gaps = [b - a for a, b in zip(times, times[1:])]
    assert all(g >= 4.5 for g in gaps), gaps
    assert times[-1] - times[0] >= 12, times
    case.click_manage_login(case.display.window(MAIN_TITLE))
    case.standin.wait_loaded("manageWindow")
    case.display.window_gone(MAIN_TITLE)
    case.close_with_confirmation(MANAGE_TITLE)
    assert case.launcher.exit_code() == 0


def test_configuration_that_is_not_json_keeps_the_page_loading(case):
    case.standin.set_config("not_json")
    case.start()
    main = case.display.window(MAIN_TITLE)
    case.standin.wait_request(CONFIG, timeout=drive.WAIT, count=2)
    buttons = case.login_buttons(main)
    assert case.loading_shown(main, buttons)
    # The buttons only give a notice: the address is still empty.
    case.click(main, buttons[0])
    case.standin.wait_request(CONFIG, timeout=drive.WAIT, count=3)
    assert case.loading_shown(main, buttons)
    assert not case.standin.requests("/manage/")
    assert case.display.windows(MAIN_TITLE)
    # Once the host answers properly the next retry succeeds.
    case.standin.set_config("json")
    case.click_manage_login(main)
    case.standin.wait_loaded("manageWindow")
    case.close_with_confirmation(MANAGE_TITLE)
    assert case.launcher.exit_code() == 0


REFUSED = [
    ("get_tauri_key", {}),
    ("open_window", {"label": "sneaky", "url": "https://chat.zolvi.example/chat/", "title": "sneaky"}),
    ("open_default_brower", {"url": "https://www.zolvi.example/"}),
    ("plugin:dialog|message", {"message": "sneaky", "title": "sneaky"}),
    ("plugin:opener|open_url", {"url": "https://www.zolvi.example/"}),
    ("plugin:os|hostname", {}),
    ("plugin:event|emit", {"event": "x"}),
    ("plugin:window|get_all_windows", {}),
    ("plugin:webview|create_webview_window", {"options": {"label": "sneaky", "url": "https://chat.zolvi.example/"}}),
]


def test_management_page_from_an_origin_no_pattern_admits(case):
    case.standin.set_config("outsider")
    case.start()
    main = case.display.window(MAIN_TITLE)
    case.standin.wait_request(CONFIG, timeout=drive.WAIT)
    case.click_manage_login(main)
    loaded = case.standin.wait_loaded("manageWindow")
    assert loaded["href"].startswith("https://outsider.example/manage/?time="), loaded
    for cmd, args in REFUSED:
        answer = case.standin.call("manageWindow", "invoke", cmd=cmd, args=args)
        assert answer == dict(answer, ok=False, error=f"Command {cmd} not allowed by ACL"), (cmd, answer)
    # Nothing was opened: no window, no program, no dialog.
    time.sleep(1)
    assert not case.display.windows("sneaky")
    assert service.opened_addresses(os.path.join(case.home, "user")) == []
    assert not case.standin.requests("/chat/")
    case.close_with_confirmation(MANAGE_TITLE)
    assert case.launcher.exit_code() == 0


def main():
    return drive.run_cases(globals(), Case, "road")


if __name__ == "__main__":
    sys.exit(main())
