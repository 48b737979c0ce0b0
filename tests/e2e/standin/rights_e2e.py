#!/usr/bin/env python3
"""What a browser gives a page, through the real launcher (a test build)
under Xvfb: the notification question answered both ways and remembered
after a restart, granted notifications arriving at a stand-in notification
service on the case's private session bus (and a click on one coming back to
the window and the page), a flood of notifications, a corrupt permission
store; downloads through the save dialog arriving byte for byte, one whose
name is taken keeping the old file, one from a page no pattern admits writing
nothing.

Each case starts its own X server, window manager, session bus, stand-in,
notification service and launcher (the road's Case), bounds every wait and
ends everything it started.
"""
import json
import os
import queue
import stat
import subprocess
import sys
import threading
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import launcher_driver as drive  # noqa: E402
import road_e2e as road  # noqa: E402
import standin as service  # noqa: E402

MANAGE = "manageWindow"
IDENTIFIER = "com.zolvipc2.app"
QUESTION_TITLE = "提示信息"
SAVE_TITLE = "保存文件"
ORIGIN = "https://manage.zolvi.example"


class Notifications:
    """zs_notification_standin on the display's session bus: every call it gets, as records."""

    def __init__(self, binary, display):
        self.records = []
        self._lock = threading.Condition()
        self.proc = subprocess.Popen([binary], env=display.env(), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, text=True)
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        self.wait(lambda r: r["event"] == "ready", "the notification service owns its name")

    def _read(self):
        for line in self.proc.stdout:
            with self._lock:
                self.records.append(json.loads(line))
                self._lock.notify_all()

    def wait(self, test, what, timeout=drive.WAIT):
        deadline = time.monotonic() + timeout
        with self._lock:
            while True:
                found = [r for r in self.records if test(r)]
                if found:
                    return found[0]
                left = deadline - time.monotonic()
                if left <= 0:
                    raise AssertionError(f"timed out waiting until {what}; seen {self.records[-10:]}")
                self._lock.wait(left)

    def notifies(self):
        with self._lock:
            return [r for r in self.records if r["event"] == "notify"]

    def play(self, verb, id):
        self.proc.stdin.write(f"{verb} {id}\n")
        self.proc.stdin.flush()
        self.wait(lambda r: r["event"] == "done" and r["id"] == id and r["verb"] == verb, f"{verb} {id} is sent")

    def close(self):
        if self.proc.poll() is None:
            self.proc.stdin.close()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


class Case(road.Case):
    def __init__(self, args):
        super().__init__(args)
        self.notifications = None
        self.user = os.path.join(self.home, "user")
        self.downloads = os.path.join(self.user, "Incoming")
        try:
            binary = os.path.join(os.path.dirname(os.path.abspath(args.close)), "zs_notification_standin")
            self.notifications = Notifications(binary, self.display)
        except BaseException:
            self.close()
            raise

    def start(self):
        env = service.launcher_env(self.standin, self.user)
        os.makedirs(self.downloads, exist_ok=True)
        with open(os.path.join(self.user, "config", "user-dirs.dirs"), "w") as f:
            f.write('XDG_DOWNLOAD_DIR="$HOME/Incoming"\n')
        self.launcher = drive.Launcher(self.args.zolvi, env, self.display)
        return self.launcher

    def close(self):
        if self.notifications:
            self.notifications.close()
        super().close()

    @property
    def store(self):
        return os.path.join(self.user, "data", IDENTIFIER, "permissions.json")

    def ok(self, action, **args):
        answer = self.standin.call(MANAGE, action, **args)
        assert answer["ok"], (action, answer)
        return answer["value"]

    def question(self):
        return self.display.window(QUESTION_TITLE)

    def no_question(self, seconds=1.5):
        time.sleep(seconds)
        assert not self.display.windows(QUESTION_TITLE), "a question was asked"

    def restart(self):
        """Closes the launcher as the user would, then starts it again up to the management page."""
        self.close_with_confirmation(road.MANAGE_TITLE)
        assert self.launcher.exit_code() == 0
        with self.standin._lock:
            # The next start's page and requests are told from this one's.
            self.standin._reports.clear()
            self.standin._requests.clear()
        self.welcome_to_management()


def click_request(case):
    """Clicks the page's button that asks for the notification permission;
    gives how many permission reports there were before."""
    box = case.ok("arm_notification_request")
    before = len(case.standin.reports(lambda r: r.get("kind") == "permission"))
    wid = case.display.window(road.MANAGE_TITLE)
    case.display.click(wid, box["x"] + box["width"] / 2, box["y"] + box["height"] / 2)
    return before


def permission_answer(case, before):
    drive.wait_until(lambda: len(case.standin.reports(lambda r: r.get("kind") == "permission")) > before,
                     "the page hears the permission's answer")
    return case.standin.reports(lambda r: r.get("kind") == "permission")[before]["value"]


def ask_and_answer(case, key):
    before = click_request(case)
    question = case.question()
    shot = case.display.screenshot(question, os.path.join(case.home, "question.png"))
    width, height, _ = drive.read_image(shot)
    assert width > 150 and height > 60, (width, height)
    case.display.key(question, key)
    case.display.window_gone(QUESTION_TITLE)
    return permission_answer(case, before)


def asked_without_question(case):
    before = click_request(case)
    answer = permission_answer(case, before)
    case.no_question()
    return answer


def test_notifications_granted_reach_the_desktop_and_the_answer_is_remembered(case):
    # A store that is not one of ours, left from before: it counts as empty.
    os.makedirs(os.path.dirname(case.store), exist_ok=True)
    with open(case.store, "w") as f:
        f.write("{ this is not a permission store")
    case.welcome_to_management()
    case.launcher.wait_line(f"the permission store {case.store} is not one this program wrote; "
                            "it is written anew, empty", stream="err")
    assert case.ok("notification_permission") == "default"
    assert ask_and_answer(case, "Return") == "granted"
    with open(case.store) as f:
        kept = json.load(f)
    assert kept == {"version": 1, "origins": {ORIGIN: {"notification": True}}}, kept
    assert stat.S_IMODE(os.stat(case.store).st_mode) == 0o600, oct(os.stat(case.store).st_mode)
    assert case.ok("query_notifications") == "granted"

    assert case.ok("notify", title="新消息 <b>1</b>", body="你好 & welcome") is True
    shown = case.notifications.wait(lambda r: r["event"] == "notify", "a notification reaches the desktop")
    assert shown["app_name"] == "ZOLVI", shown
    assert shown["summary"] == "新消息 <b>1</b>" and shown["body"] == "你好 & welcome", shown
    assert shown["actions"] == ["default", "打开"], shown
    assert shown["hints"]["desktop-entry"] == IDENTIFIER, shown
    icon = shown["hints"]["image-data"]
    assert 0 < icon["width"] <= 64 and icon["bytes"] >= icon["width"] * icon["height"] * 4, icon

    # A click brings the sending window back and fires the page's handler.
    wid = case.display.window(road.MANAGE_TITLE)
    case.display.run("xdotool", "windowminimize", wid)
    drive.wait_until(lambda: case.display.active_window() != int(wid), "the window is minimised")
    case.notifications.play("click", shown["id"])
    case.standin.wait_report(lambda r: r.get("kind") == "notification_click" and r.get("title") == "新消息 <b>1</b>",
                             what="the page's click handler")
    drive.wait_until(lambda: case.display.active_window() == int(wid), "the window is raised and focused")

    # After a restart: no question, the same answer.
    case.restart()
    assert case.ok("notification_permission") == "granted"
    assert asked_without_question(case) == "granted"
    before = len(case.notifications.notifies())
    case.ok("notify", title="again")
    case.notifications.wait(lambda r: r["event"] == "notify" and r["summary"] == "again", "the notification after restart")
    assert len(case.notifications.notifies()) == before + 1


def test_notifications_refused_stay_off_the_desktop_and_are_not_asked_again(case):
    case.welcome_to_management()
    # Leaving the question (Esc) refuses, as its second button does.
    assert ask_and_answer(case, "Escape") == "denied"
    assert asked_without_question(case) == "denied"
    answer = case.standin.call(MANAGE, "notify", title="unwanted")
    time.sleep(1)
    assert not case.notifications.notifies(), (answer, case.notifications.notifies())
    with open(case.store) as f:
        assert json.load(f)["origins"] == {ORIGIN: {"notification": False}}
    assert case.launcher.running()


def test_a_flood_of_notifications_keeps_a_few_on_the_desktop(case):
    case.welcome_to_management()
    assert ask_and_answer(case, "Return") == "granted"
    count = 2000
    assert case.ok("flood", count=count) == count
    # The latest one reaches the desktop; every one it took the place of was
    # closed for the page.
    case.notifications.wait(lambda r: r["event"] == "notify" and r["summary"] == f"flood {count - 1}",
                            "the latest of the flood on the desktop")
    drive.wait_until(lambda: case.ok("flood_closed") >= count - 3, "the replaced ones are closed for the page")
    time.sleep(1)
    sent = case.notifications.notifies()
    # Never more than three on the desktop: every later one took the place of
    # one of them. The page's notifications come in bursts, and each burst
    # costs at most one call a slot, whatever its size.
    assert len({r["id"] for r in sent}) == 3, [(r["id"], r["summary"]) for r in sent]
    assert all(r["replaces"] in (0, r["id"]) for r in sent), sent
    assert len(sent) < count / 10, len(sent)
    assert case.ok("flood_closed") == count - 3
    assert case.launcher.running()


def test_the_location_is_asked_the_same_way(case):
    case.welcome_to_management()

    def ask():
        box = case.ok("arm_location_request")
        before = len(case.standin.reports(lambda r: r.get("kind") == "location"))
        case.display.click(case.display.window(road.MANAGE_TITLE), box["x"] + box["width"] / 2,
                           box["y"] + box["height"] / 2)
        return before

    def answer(before):
        drive.wait_until(lambda: len(case.standin.reports(lambda r: r.get("kind") == "location")) > before,
                         "the page hears about the location")
        return case.standin.reports(lambda r: r.get("kind") == "location")[before]["value"]

    before = ask()
    case.display.key(case.question(), "Escape")
    case.display.window_gone(QUESTION_TITLE)
    assert answer(before) == 1  # PERMISSION_DENIED
    before = ask()
    assert answer(before) == 1
    case.no_question()
    with open(case.store) as f:
        assert json.load(f)["origins"] == {ORIGIN: {"location": False}}


def download_url(name, size):
    import urllib.parse
    return "https://manage.zolvi.example/standin/download?" + urllib.parse.urlencode({"name": name, "size": size})


def files_in(folder):
    return sorted(os.listdir(folder)) if os.path.isdir(folder) else []


def test_a_download_goes_through_the_save_dialog_byte_for_byte(case):
    case.welcome_to_management()
    size = 300_000
    case.ok("download", url=download_url("../../.bashrc", size))
    dialog = case.display.window(SAVE_TITLE)
    # The suggested name, cleaned, in the user's download folder.
    case.display.key(dialog, "Return")
    case.display.window_gone(SAVE_TITLE)
    target = os.path.join(case.downloads, "bashrc")
    drive.wait_until(lambda: os.path.exists(target) and os.path.getsize(target) == size, "the download arrives")
    with open(target, "rb") as f:
        assert f.read() == service.download_bytes(size)
    assert not os.path.exists(os.path.join(case.user, ".bashrc"))
    done = case.notifications.wait(lambda r: r["event"] == "notify" and r["summary"] == "下载完成", "the notice")
    assert done["body"] == target and done["app_name"] == "ZOLVI", done
    assert files_in(case.downloads) == ["bashrc"], files_in(case.downloads)

    # A cancelled dialog cancels the download.
    case.ok("download", url=download_url("second.bin", 1000))
    case.display.key(case.display.window(SAVE_TITLE), "Escape")
    case.display.window_gone(SAVE_TITLE)
    time.sleep(1)
    assert files_in(case.downloads) == ["bashrc"], files_in(case.downloads)


def test_a_download_whose_name_is_taken_keeps_the_old_file(case):
    os.makedirs(case.downloads, exist_ok=True)
    old = os.path.join(case.downloads, "report.bin")
    with open(old, "wb") as f:
        f.write(b"the user's own file")
    case.welcome_to_management()

    # The dialog asks before replacing; declining it and then the dialog
    # leaves everything as it was.
    case.ok("download", url=download_url("report.bin", 5000))
    dialog = case.display.window(SAVE_TITLE)
    case.display.key(dialog, "Return")
    drive.wait_until(lambda: len(case.display.windows(SAVE_TITLE)) >= 1 and
                     case.display.active_window() != int(dialog), "the replace question")
    case.display.key(case.display.active_window(), "Escape")
    time.sleep(0.5)
    case.display.key(case.display.window(SAVE_TITLE), "Escape")
    case.display.window_gone(SAVE_TITLE)
    time.sleep(1)
    with open(old, "rb") as f:
        assert f.read() == b"the user's own file"
    assert files_in(case.downloads) == ["report.bin"], files_in(case.downloads)

    # Another name: the download arrives there, and the old file stays.
    case.ok("download", url=download_url("report.bin", 5000))
    dialog = case.display.window(SAVE_TITLE)
    case.display.key(dialog, "ctrl+a")
    case.display.run("xdotool", "type", "--delay", "20", "report-2.bin", check=True)
    case.display.key(dialog, "Return")
    case.display.window_gone(SAVE_TITLE)
    second = os.path.join(case.downloads, "report-2.bin")
    drive.wait_until(lambda: os.path.exists(second) and os.path.getsize(second) == 5000, "the second name arrives")
    with open(second, "rb") as f:
        assert f.read() == service.download_bytes(5000)
    with open(old, "rb") as f:
        assert f.read() == b"the user's own file"
    assert files_in(case.downloads) == ["report-2.bin", "report.bin"], files_in(case.downloads)


def test_a_download_of_a_page_no_pattern_admits_writes_nothing(case):
    case.standin.set_config("outsider")
    case.start()
    main = case.display.window(road.MAIN_TITLE)
    case.standin.wait_request(road.CONFIG, timeout=drive.WAIT)
    case.click_manage_login(main)
    case.standin.wait_loaded(MANAGE)
    url = "https://outsider.example/standin/download?name=evil.desktop&size=100"
    case.ok("download", url=url)
    case.launcher.wait_line("download refused: " + case.standin.wait_loaded(MANAGE)["href"] +
                            " is not a page this application admits", stream="err")
    time.sleep(1)
    assert not case.display.windows(SAVE_TITLE)
    assert files_in(case.downloads) == [], files_in(case.downloads)
    assert not [n for n in os.listdir(case.user) if n.startswith("evil")]
    # Its permission requests are refused the same way, without a question.
    assert asked_without_question(case) == "denied"
    assert not os.path.exists(case.store)


def main():
    return drive.run_cases(globals(), Case, "rights")


if __name__ == "__main__":
    sys.exit(main())
