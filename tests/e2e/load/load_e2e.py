#!/usr/bin/env python3
"""The real launcher (a test build) under load and faults, under Xvfb, with
the stand-in service answering every request of its web views: thousands of
commands in bursts, fifty windows opened and closed, a web view's content
process killed (once, and again and again), and a standard output whose
reader has gone.

Each case starts its own X server, window manager, session bus, stand-in and
launcher (the road's case and driver), bounds every wait and ends everything
it started.
"""
import json
import os
import signal
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "standin"))
import launcher_driver as drive  # noqa: E402
import road_e2e as road  # noqa: E402
import standin as service  # noqa: E402

PAGE_SIZE = os.sysconf("SC_PAGE_SIZE")
MIB = 2**20
MANAGE = "manageWindow"


# --- the processes of one run ------------------------------------------------------


def _stat_fields(pid):
    try:
        with open(f"/proc/{pid}/stat", "rb") as f:
            stat = f.read()
    except OSError:
        return None
    return stat[stat.rindex(b")") + 2:].split()


def resident(pid):
    try:
        with open(f"/proc/{pid}/statm", "rb") as f:
            return int(f.read().split()[1]) * PAGE_SIZE
    except (OSError, IndexError, ValueError):
        return 0


def command_name(pid):
    try:
        with open(f"/proc/{pid}/comm") as f:
            return f.read().strip()
    except OSError:
        return ""


class marked_processes:
    """The processes that carry this run's variable in their environment:
    whatever the launcher or the bus start inherits it, nothing else has it."""

    def __init__(self):
        self.name = "ZOLVI_LOAD_RUN"
        self.value = os.urandom(8).hex()
        self._marker = f"{self.name}={self.value}".encode()

    def pids(self):
        found = []
        for name in os.listdir("/proc"):
            if not name.isdigit():
                continue
            try:
                with open(f"/proc/{name}/environ", "rb") as f:
                    if self._marker in f.read().split(b"\0"):
                        found.append(int(name))
            except OSError:
                continue
        return found

    def end(self):
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            alive = [pid for pid in self.pids() if (_stat_fields(pid) or [b"Z"])[0] != b"Z"]
            if not alive:
                return
            for pid in alive:
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            time.sleep(0.05)


def web_processes(launcher_pid):
    """The launcher's WebKitWebProcess children (by parent, then name)."""
    found = []
    for name in os.listdir("/proc"):
        if name.isdigit():
            fields = _stat_fields(int(name))
            if fields and int(fields[1]) == launcher_pid and command_name(int(name)).startswith("WebKitWebProces"):
                found.append(int(name))
    return found


class Case(road.Case):
    """The road's case, with every process of the launcher marked, so that
    the case can measure them and end each by id."""

    def __init__(self, args):
        self.run = marked_processes()
        super().__init__(args)

    def start(self, stdout=subprocess.PIPE):
        env = service.launcher_env(self.standin, os.path.join(self.home, "user"))
        env[self.run.name] = self.run.value
        self.launcher = drive.Launcher(self.args.zolvi, env, self.display, stdout=stdout)
        return self.launcher

    def close(self):
        self.run.end()
        super().close()

    def open_window(self, label, title, page=None):
        """open_window from the management page, then the new page's first report."""
        url = f"https://chat.zolvi.example/page/?page={page or label}"
        answer = self.standin.call(MANAGE, "open_window", label=label, url=url, title=title)
        assert answer == dict(answer, ok=True, value=None), answer
        return self.standin.wait_loaded(page or label)

    def confirm_close(self, title):
        """A real close request; the question comes, Return answers it and
        the window goes."""
        # The question of the close before must be gone, or it would be
        # taken for this one.
        self.display.window_gone(road.QUESTION_TITLE)
        wid = self.display.window(title)
        drive.close_request(self.display, self.args.close, wid)
        question = self.display.window(road.QUESTION_TITLE)
        assert self.display.windows(title), f"{title} closed before it was confirmed"
        self.display.key(question, "Return")
        self.display.window_gone(title)

    def still_working(self):
        """The launcher runs and the management page still gets answers."""
        assert self.launcher.running(), self.launcher.err[-20:]
        key = self.standin.call(MANAGE, "get_key")
        assert key == dict(key, ok=True, value=self.args.client_key), key


# --- the cases --------------------------------------------------------------------------

BURSTS = 10
PER_BURST_ACTION = 1000
BURST_SIZE = 250
# Memory after the last thousand calls against after the first: the host must
# not keep anything per call. The bounds are generous against the noise of a
# web engine's own caches; a host that kept even 2 KiB per call would pass
# 16 MiB over the 9,000 calls in between.
UI_GROWTH_LIMIT = 16 * MIB
TREE_GROWTH_LIMIT = 96 * MIB


def expected_answers(args):
    return {
        "key": {f'{{"body": "{args.client_key}", "ok": true}}'},
        "emit": {'{"body": null, "ok": true}'},
        "refused": {'{"body": "Command plugin:load|nothing not allowed by ACL", "ok": false}'},
    }


def check_burst(summary, args):
    assert summary["sent"] == PER_BURST_ACTION, summary
    assert summary["answered_once"] == PER_BURST_ACTION, summary
    assert summary["unanswered"] == 0 and summary["answered_twice"] == 0, summary
    kinds = summary["kinds"]
    for kind, allowed in expected_answers(args).items():
        values = {json.dumps(json.loads(v), sort_keys=True) for v in kinds[kind]}
        assert values == allowed, (kind, kinds[kind])
    # The list of windows has one value throughout: nothing opened or closed.
    windows = [json.loads(v) for v in kinds["windows"]]
    assert len(windows) == 1 and windows[0]["ok"] and MANAGE in windows[0]["body"], kinds["windows"]


def test_ten_thousand_commands_in_bursts(case):
    launcher = case.welcome_to_management()
    pid = launcher.proc.pid
    readings = []
    for n in range(BURSTS):
        result = case.standin.call(MANAGE, "burst", timeout=180, count=PER_BURST_ACTION, size=BURST_SIZE)
        assert result["ok"], result
        check_burst(result["value"], case.args)
        time.sleep(0.5)
        readings.append((resident(pid), sum(resident(p) for p in case.run.pids())))
        print(f"  burst {n + 1}: {result['value']['ms']:.0f} ms, launcher {readings[-1][0] / MIB:.1f} MiB, "
              f"all processes {readings[-1][1] / MIB:.1f} MiB", flush=True)
    ui_growth = readings[-1][0] - readings[0][0]
    tree_growth = readings[-1][1] - readings[0][1]
    assert ui_growth < UI_GROWTH_LIMIT, [r[0] / MIB for r in readings]
    assert tree_growth < TREE_GROWTH_LIMIT, [r[1] / MIB for r in readings]
    case.still_working()
    case.close_with_confirmation(road.MANAGE_TITLE)
    assert launcher.exit_code() == 0


WINDOWS = 50


def test_fifty_windows_opened_and_closed(case):
    launcher = case.welcome_to_management()
    for n in range(1, WINDOWS + 1):
        label, title = f"load{n}", f"load window {n}"
        case.open_window(label, title)
        case.display.window(title)
        case.confirm_close(title)
    # Every one went through the launcher's own command and its question.
    assert launcher.out.count(road.NOT_FOUND_LINE) >= WINDOWS, launcher.out[-5:]
    assert launcher.out.count(road.CLOSE_LINE) == WINDOWS, launcher.out.count(road.CLOSE_LINE)
    case.still_working()
    # A label that was closed can be opened again.
    case.open_window("load1", "load window 1 again", page="load1-again")
    case.confirm_close("load window 1 again")
    case.close_with_confirmation(road.MANAGE_TITLE)
    assert launcher.exit_code() == 0


def marked_web_process(case, before, page, mib=96):
    """The web process of `page`: the one whose memory grows by the block the
    page is asked to hold."""
    pids = web_processes(case.launcher.proc.pid)
    sizes = {p: resident(p) for p in pids}
    held = case.standin.call(page, "hold_memory", mib=mib)
    assert held["ok"], held
    deadline = time.monotonic() + drive.WAIT
    while time.monotonic() < deadline:
        grown = [p for p in pids if resident(p) - sizes[p] > mib * MIB // 2]
        if grown:
            assert len(grown) == 1, grown
            return grown[0]
        time.sleep(0.2)
    raise AssertionError(f"no web process grew by {mib} MiB: before {before}, now {sizes}")


def loaded_count(case, page):
    return len(case.standin.reports(lambda r: r.get("kind") == "loaded" and r.get("page") == page))


def kill_and_wait(case, pid):
    os.kill(pid, signal.SIGKILL)
    drive.wait_until(lambda: pid not in web_processes(case.launcher.proc.pid), "the killed web process is gone")


def ended_lines(case, label, ending):
    """The launcher's lines on standard error about the end of a web process
    of window `label`, each naming the window and why."""
    return [line for line in case.launcher.err
            if line.startswith(f"the web process of window {label} ended (it crashed)") and line.endswith(ending)]


def wait_reloaded(case, page, count, reloads):
    """The stand-in page reports loaded for the `count`th time, after the
    launcher has said `reloads` times that it reloads it."""
    drive.wait_until(lambda: len(ended_lines(case, page, RELOADING)) >= reloads,
                     f"the line that the web process of {page} ended, {reloads} time(s) (stderr "
                     f"{case.launcher.err[-5:]})")
    case.standin.wait_report(lambda r: r.get("kind") == "loaded" and r.get("page") == page
                             and loaded_count(case, page) >= count, what=f"page {page} loaded {count} times")


RELOADING = "; reloading its page"
GAVE_UP = "; showing an error page"
RELOADS = 3  # the launcher reloads a page this often within two minutes
ERROR_PAGE_GROUND = (232, 234, 237)  # the error page's background


def test_web_process_of_a_window_killed(case):
    launcher = case.welcome_to_management()
    case.open_window("victim", "victim window")
    case.open_window("bystander", "bystander window")
    victim = marked_web_process(case, web_processes(launcher.proc.pid), "victim")
    kill_and_wait(case, victim)
    # It is said which window lost its web process, and its page comes back.
    wait_reloaded(case, "victim", count=2, reloads=1)
    assert loaded_count(case, "bystander") == 1
    # The launcher and the other pages carry on.
    case.still_working()
    ping = case.standin.call("bystander", "get_key")
    assert ping == dict(ping, ok=True, value=case.args.client_key), ping
    case.open_window("after", "after window")
    # The window whose page died still closes through its question.
    assert case.display.windows("victim window")
    case.confirm_close("victim window")
    case.still_working()
    for title in ("after window", "bystander window"):
        case.confirm_close(title)
    case.close_with_confirmation(road.MANAGE_TITLE)
    assert launcher.exit_code() == 0, launcher.err[-20:]


def test_web_process_that_keeps_dying(case):
    launcher = case.welcome_to_management()
    case.open_window("victim", "victim window")
    wid = case.display.window("victim window")
    victim = marked_web_process(case, web_processes(launcher.proc.pid), "victim")
    for n in range(1, RELOADS + 1):
        others = set(web_processes(launcher.proc.pid)) - {victim}
        kill_and_wait(case, victim)
        wait_reloaded(case, "victim", count=n + 1, reloads=n)
        # The reloaded page's process is the one that came after the kill
        # (its page is not asked anything: a long poll of the dead page may
        # still be held open by the stand-in and take the question).
        new = set(web_processes(launcher.proc.pid)) - others
        assert len(new) == 1, (new, others)
        victim = new.pop()
    # Once more within the span: no reload now, the window shows an error page.
    kill_and_wait(case, victim)
    killed_at = time.monotonic()
    drive.wait_until(lambda: ended_lines(case, "victim", GAVE_UP), f"the error page line (stderr {launcher.err[-5:]})")
    assert len(ended_lines(case, "victim", RELOADING)) == RELOADS, launcher.err[-10:]

    def error_page_painted():
        shot = case.display.screenshot(wid, os.path.join(case.home, "error-page.png"))
        size = case.display.geometry(wid)
        whole = {"x": 0, "y": 0, "width": size["width"], "height": size["height"]}
        ground = drive.colour_box(shot, ERROR_PAGE_GROUND, whole, tolerance=3)
        text = drive.colour_box(shot, (32, 33, 36), whole, tolerance=40)
        return ground and ground["width"] > size["width"] * 0.9 and ground["height"] > size["height"] * 0.9 and text

    drive.wait_until(error_page_painted, "the error page fills the window", step=0.5)
    assert loaded_count(case, "victim") == RELOADS + 1
    case.still_working()
    # open_window on its label from another window brings it back and loads its page again.
    opened = case.standin.call(MANAGE, "open_window", label="victim",
                               url="https://chat.zolvi.example/page/?page=elsewhere", title="ignored")
    assert opened == dict(opened, ok=True, value=None), opened
    launcher.wait_line("窗口已经打开 victim")
    case.standin.wait_report(lambda r: r.get("kind") == "loaded" and r.get("page") == "victim"
                             and loaded_count(case, "victim") >= RELOADS + 2, what="the victim page loaded again")
    assert not case.standin.reports(lambda r: r.get("page") == "elsewhere")
    # A fresh start: the next end of its web process is reloaded again. The
    # page is asked to mark its process once no long poll of a dead page can
    # be held open any more.
    time.sleep(max(0.0, killed_at + service.POLL_HOLD + 1 - time.monotonic()))
    victim = marked_web_process(case, web_processes(launcher.proc.pid), "victim")
    kill_and_wait(case, victim)
    wait_reloaded(case, "victim", count=RELOADS + 3, reloads=RELOADS + 1)
    case.confirm_close("victim window")
    case.close_with_confirmation(road.MANAGE_TITLE)
    assert launcher.exit_code() == 0, launcher.err[-20:]


def test_standard_output_whose_reader_has_gone(case):
    read_end, write_end = os.pipe()
    os.close(read_end)
    try:
        launcher = case.start(stdout=write_end)
    finally:
        os.close(write_end)
    main = case.display.window(road.MAIN_TITLE)
    case.standin.wait_request(service.CONFIG_PATH, timeout=drive.WAIT)
    # The log-in writes its diagnostic line into the broken pipe.
    case.click_manage_login(main)
    case.standin.wait_loaded(MANAGE)
    case.display.window(road.MANAGE_TITLE)
    case.display.window_gone(road.MAIN_TITLE)
    for n in (1, 2):
        case.open_window(f"piped{n}", f"piped window {n}")
        case.display.window(f"piped window {n}")
    case.confirm_close("piped window 1")
    case.still_working()
    case.confirm_close("piped window 2")
    case.confirm_close(road.MANAGE_TITLE)
    assert launcher.exit_code() == 0, launcher.err[-20:]
    assert not [line for line in launcher.err if "Broken pipe" in line or "SIGPIPE" in line], launcher.err


def main():
    return drive.run_cases(globals(), Case, "load")


if __name__ == "__main__":
    sys.exit(main())
