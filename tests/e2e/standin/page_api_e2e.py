#!/usr/bin/env python3
"""The page API from a remote page, through the real launcher (a test build)
under Xvfb: what the access list grants changes the real X window and answers
what X reports; what it does not grant, and every call of a page no pattern
admits, is refused and changes nothing; the path area answers the folders of
a throwaway home; bad input gets the argument error text and changes nothing.

Each case starts its own X server, window manager, stand-in and launcher (the
road's Case), bounds every wait and ends everything it started.
"""
import os
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import launcher_driver as drive  # noqa: E402
import road_e2e as road  # noqa: E402
import standin as service  # noqa: E402

MANAGE = "manageWindow"
IDENTIFIER = "com.zolvipc2.app"
USER_DIRS = {"MUSIC": "Sounds", "DOCUMENTS": "Papers", "DOWNLOAD": "Incoming", "DESKTOP": "Top",
             "PICTURES": "Pics", "PUBLICSHARE": "Shared", "TEMPLATES": "Forms", "VIDEOS": "Films"}


class Case(road.Case):
    extra_env = {}  # a value of None takes the variable away

    def start(self):
        user = os.path.join(self.home, "user")
        env = service.launcher_env(self.standin, user)
        for name, value in self.extra_env.items():
            if value is None:
                env.pop(name, None)
            else:
                env[name] = value
        self.launcher = drive.Launcher(self.args.zolvi, env, self.display)
        return self.launcher

    # --- the page's calls --------------------------------------------------------

    def own(self, method, *args, size=None, label=None):
        extra = {"size": size} if size else {}
        if label is not None:
            extra["label"] = label
        return self.standin.call(MANAGE, "window_call", method=method, args=list(args), **extra)

    def area(self, area, method, *args):
        return self.standin.call(MANAGE, "area_call", area=area, method=method, args=list(args))

    def invoke(self, cmd, args):
        return self.standin.call(MANAGE, "invoke", cmd=cmd, args=args)

    # --- what X says -------------------------------------------------------------

    def x_state(self, wid):
        """Size, place, mapping, title and window-manager state, as X has them."""
        info = {}
        for line in self.display.run("xwininfo", "-id", str(wid)).splitlines():
            key, _, value = line.strip().partition(":")
            info[key.strip()] = value.strip()
        extents = self.display.run("xprop", "-id", str(wid), "_NET_FRAME_EXTENTS")
        left, right, top, bottom = ([int(v) for v in extents.split("=")[1].split(",")]
                                    if "=" in extents else [0, 0, 0, 0])
        return {"x": int(info["Absolute upper-left X"]), "y": int(info["Absolute upper-left Y"]),
                "width": int(info["Width"]), "height": int(info["Height"]), "map": info["Map State"],
                "frame": (left, right, top, bottom),
                "title": self.display.run("xprop", "-id", str(wid), "_NET_WM_NAME").split("=", 1)[-1].strip(),
                "wm_state": self.display.run("xprop", "-id", str(wid), "_NET_WM_STATE").strip()}


def ok(answer):
    assert answer["ok"], answer
    return answer["value"]


def refused(answer, text):
    assert answer == dict(answer, ok=False, error=text), (text, answer)


def plain_size(value):
    return {"width": value["width"], "height": value["height"]}


def test_granted_window_commands_change_the_x_window_and_answer_what_x_reports(case):
    case.welcome_to_management()
    wid = case.display.window(road.MANAGE_TITLE)
    assert ok(case.standin.call(MANAGE, "own_label")) == MANAGE

    # Scale 1 on this X server: logical and physical pixels are the same.
    assert ok(case.own("scale_factor")) == 1

    x = case.x_state(wid)
    inner = ok(case.own("inner_size"))
    assert inner["kind"] == "physical_size" and plain_size(inner) == {"width": x["width"], "height": x["height"]}, \
        (inner, x)
    left, right, top, bottom = x["frame"]
    assert ok(case.own("outer_size")) == dict(kind="physical_size", width=x["width"] + left + right,
                                              height=x["height"] + top + bottom), x
    assert ok(case.own("outer_position")) == dict(kind="physical_position", x=x["x"] - left, y=x["y"] - top), x
    assert ok(case.own("title")) == road.MANAGE_TITLE and x["title"] == f'"{road.MANAGE_TITLE}"', x
    assert ok(case.own("is_visible")) is True and x["map"] == "IsViewable", x

    # A new size reaches X, and the queries follow it (GTK lays the window
    # out once X has told it the new size, so the answers may trail X a bit).
    assert ok(case.own("set_size", size={"kind": "logical", "width": 700, "height": 500})) is None
    drive.wait_until(lambda: (case.x_state(wid)["width"], case.x_state(wid)["height"]) == (700, 500),
                     f"the window is 700 x 500 ({case.x_state(wid)})")
    drive.wait_until(lambda: plain_size(ok(case.own("inner_size"))) == {"width": 700, "height": 500},
                     "the inner size answers 700 x 500")
    webview = ok(case.own("webview_size"))
    assert webview["kind"] == "physical_size" and plain_size(webview) == {"width": 700, "height": 500}, webview
    assert ok(case.own("set_size", size={"kind": "physical", "width": 640, "height": 420})) is None
    drive.wait_until(lambda: (case.x_state(wid)["width"], case.x_state(wid)["height"]) == (640, 420),
                     f"the window is 640 x 420 ({case.x_state(wid)})")
    drive.wait_until(lambda: plain_size(ok(case.own("inner_size"))) == {"width": 640, "height": 420},
                     "the inner size answers 640 x 420")

    # Hidden: unmapped in X and not visible to the page; shown again.
    assert ok(case.own("hide")) is None
    drive.wait_until(lambda: case.x_state(wid)["map"] == "IsUnMapped", "the window is unmapped")
    assert ok(case.own("is_visible")) is False
    assert ok(case.own("show")) is None
    drive.wait_until(lambda: case.x_state(wid)["map"] == "IsViewable", "the window is mapped again")
    assert ok(case.own("is_visible")) is True

    # A zoom shows in the CSS size of the page's view: at zoom 1 it is as wide
    # as the window (once the page has seen the last resize), at zoom 2 half.
    view = lambda: ok(case.standin.call(MANAGE, "viewport"))["width"]
    drive.wait_until(lambda: view() == 640, "the page's view is 640 CSS pixels wide")
    assert ok(case.own("set_webview_zoom", 2)) is None
    drive.wait_until(lambda: abs(view() - 320) <= 1, "the page's view is 320 CSS pixels wide")

    # Not granted: refused, and X has the window as it was.
    settled = case.x_state(wid)
    refused(case.own("set_title", "renamed"), "Command plugin:window|set_title not allowed by ACL")
    refused(case.own("maximize"), "Command plugin:window|maximize not allowed by ACL")
    time.sleep(1)
    after = case.x_state(wid)
    assert after == settled and "MAXIMIZED" not in after["wm_state"], (settled, after)
    assert ok(case.own("title")) == road.MANAGE_TITLE
    assert case.launcher.running()


def test_granted_window_queries_answer_what_x_reports(case):
    case.welcome_to_management()
    wid = case.display.window(road.MANAGE_TITLE)
    x = case.x_state(wid)
    assert ok(case.own("inner_position")) == {"kind": "physical_position", "x": x["x"], "y": x["y"]}, x
    assert ok(case.own("get_all_windows")) == [MANAGE]
    flags = {"is_fullscreen": False, "is_minimized": False, "is_maximized": False, "is_decorated": True,
             "is_resizable": True, "is_maximizable": True, "is_minimizable": True, "is_closable": True,
             "is_enabled": True, "is_visible": True, "theme": "light"}
    assert {name: ok(case.own(name)) for name in flags} == flags

    # The one screen of this X server, 1280 x 1024 (launcher_driver.Display).
    screen = {"name": "screen", "position": {"x": 0, "y": 0}, "scaleFactor": 1,
              "size": {"width": 1280, "height": 1024},
              "workArea": {"position": {"x": 0, "y": 0}, "size": {"width": 1280, "height": 1024}}}
    assert ok(case.own("current_monitor")) == screen
    assert ok(case.own("primary_monitor")) == screen
    assert ok(case.own("available_monitors")) == [screen]
    assert ok(case.own("monitor_from_point", 10, 10)) == screen
    assert ok(case.own("monitor_from_point", 5000, 5000)) is None

    case.display.run("xdotool", "mousemove", "123", "234", check=True)
    assert ok(case.own("cursor_position")) == {"kind": "physical_position", "x": 123, "y": 234}

    # The maximise toggle the list grants: X has the window maximised, and back.
    state = lambda: case.x_state(wid)["wm_state"]
    assert ok(case.own("internal_toggle_maximize")) is None
    drive.wait_until(lambda: "_NET_WM_STATE_MAXIMIZED_HORZ" in state(), "the window is maximised")
    drive.wait_until(lambda: ok(case.own("is_maximized")) is True, "the page sees it maximised")
    assert ok(case.own("internal_toggle_maximize")) is None
    drive.wait_until(lambda: "MAXIMIZED" not in state(), "the window is no longer maximised")
    drive.wait_until(lambda: ok(case.own("is_maximized")) is False, "the page sees it so")

    case.display.run("xdotool", "windowminimize", str(wid), check=True)
    drive.wait_until(lambda: "_NET_WM_STATE_HIDDEN" in state(), "the window is minimised")
    drive.wait_until(lambda: ok(case.own("is_minimized")) is True, "the page sees it minimised")

    # close asks first, as the close button does, and leaves the window open
    # until the question is answered.
    assert ok(case.own("close")) is None
    case.launcher.wait_line(road.CLOSE_LINE)
    question = case.display.window(road.QUESTION_TITLE)
    assert case.x_state(wid) and case.launcher.running(), "the window closed before it was confirmed"
    case.display.key(question, "Return")
    assert case.launcher.exit_code() == 0


def test_app_and_web_view_commands_answer_or_say_why_not(case):
    case.welcome_to_management()
    s = case.standin
    assert ok(case.area("app", "name")) == "ZOLVI"
    assert ok(case.area("app", "version")) == "1.0.0"
    assert ok(case.area("app", "shell_version")) == "0.1.0"
    refused(case.area("app", "app_hide"), "Command plugin:app|app_hide not allowed by ACL")

    assert ok(case.area("webview", "get_all_webviews")) == [MANAGE]
    assert ok(case.own("webview_position")) == {"kind": "physical_position", "x": 0, "y": 0}
    refused(case.own("internal_toggle_devtools"), "Command plugin:webview|internal_toggle_devtools not allowed by ACL")
    # A window holds exactly one web view: a second one is refused, saying why.
    second = case.invoke("plugin:webview|create_webview",
                         {"windowLabel": MANAGE, "options": {"label": "inner", "url": "https://chat.zolvi.example/"}})
    refused(second, f"window `{MANAGE}` already holds its web view; a window holds exactly one")

    # The web view's size is its window's size.
    wid = case.display.window(road.MANAGE_TITLE)
    assert ok(case.own("set_webview_size", size={"kind": "logical", "width": 720, "height": 480})) is None
    drive.wait_until(lambda: (case.x_state(wid)["width"], case.x_state(wid)["height"]) == (720, 480),
                     f"the window is 720 x 480 ({case.x_state(wid)})")
    drive.wait_until(lambda: plain_size(ok(case.own("webview_size"))) == {"width": 720, "height": 480},
                     "the web view's size answers 720 x 480")

    # A window with its web view made from the page, then closed through its
    # web view: at once, without the close question.
    made = case.invoke("plugin:webview|create_webview_window",
                       {"options": {"label": "extra", "url": "https://chat.zolvi.example/chat/?page=extra",
                                    "title": "extra window", "width": 500, "height": 300}})
    assert made["ok"] and made["value"] is None, made
    s.wait_loaded("extra")
    extra = case.display.window("extra window")
    drive.wait_until(lambda: (case.x_state(extra)["width"], case.x_state(extra)["height"]) == (500, 300),
                     f"the new window is 500 x 300 ({case.x_state(extra)})")
    assert sorted(ok(case.area("webview", "get_all_webviews"))) == ["extra", MANAGE]
    assert ok(case.own("webview_close", label="extra")) is None
    case.display.window_gone("extra window")
    assert road.CLOSE_LINE not in case.launcher.out and not case.display.windows(road.QUESTION_TITLE)
    assert ok(case.area("webview", "get_all_webviews")) == [MANAGE]
    assert case.launcher.running()


BAD_CALLS = [
    ("plugin:window|set_size", {"label": MANAGE, "value": {"Logical": {"width": "1e400", "height": 500}}},
     "invalid args `value` for command `set_size`: invalid type: string \"1e400\", expected f64"),
    ("plugin:window|set_size", {"label": MANAGE, "value": {"Logical": {"width": -5, "height": 500}}},
     "invalid args `value` for command `set_size`: invalid value: integer `-5`, expected a size *"),
    ("plugin:window|set_size", {"value": {"Logical": {"width": 300, "height": 200}}},
     "invalid args `label` for command `set_size`: command set_size missing required key label"),
    ("plugin:window|set_size", {"label": MANAGE, "value": {"Logical": {"width": 300}}},
     "invalid args `value` for command `set_size`: missing field `height`"),
    ("plugin:window|set_size", {"label": "nobody", "value": {"Logical": {"width": 300, "height": 200}}},
     "window not found"),
    ("plugin:window|hide", {"label": 5}, "invalid args `label` for command `hide`: invalid type: integer `5`, "
     "expected a string"),
    ("plugin:window|hide", {"label": "nobody"}, "window not found"),
    ("plugin:window|inner_size", {}, "invalid args `label` for command `inner_size`: command inner_size missing "
     "required key label"),
    ("plugin:webview|set_webview_zoom", {"label": MANAGE, "value": "1e400"},
     "invalid args `value` for command `set_webview_zoom`: invalid type: string \"1e400\", expected f64"),
    ("plugin:webview|set_webview_zoom", {"label": MANAGE, "value": -1},
     "invalid args `value` for command `set_webview_zoom`: invalid value: integer `-1`, expected a zoom factor *"),
    ("plugin:webview|set_webview_size", {"label": MANAGE, "value": {"Physical": {"width": 300, "height": -1}}},
     "invalid args `value` for command `set_webview_size`: invalid value: integer `-1`, expected a size *"),
    ("plugin:webview|webview_close", {"label": "nobody"}, "window not found"),
    ("plugin:webview|create_webview_window", {"options": {"label": MANAGE, "url": "https://chat.zolvi.example/"}},
     f"a window with label `{MANAGE}` already exists"),
    ("plugin:path|join", {"paths": ["a", 1]},
     "invalid args `paths` for command `join`: invalid type: integer `1`, expected a string"),
    ("plugin:path|resolve_directory", {"directory": "Nowhere"},
     "invalid args `directory` for command `resolve_directory`: unknown variant `Nowhere`, expected one of `Audio`, *"),
]


def matches(text, expected):
    """An error text against its expected form; a form that ends in "*" gives
    only the start (what a range refusal expected is the limits' to say)."""
    return text.startswith(expected[:-1]) if expected.endswith("*") else text == expected


def test_bad_input_gets_the_argument_error_and_changes_nothing(case):
    case.welcome_to_management()
    wid = case.display.window(road.MANAGE_TITLE)
    before = case.x_state(wid)
    zoom = ok(case.standin.call(MANAGE, "viewport"))
    for cmd, args, text in BAD_CALLS:
        answer = case.invoke(cmd, args)
        assert not answer["ok"], (cmd, args, answer)
        assert matches(answer["error"], text), (cmd, args, answer)
    # The same through the page API's own values: a negative size, a label no
    # window has.
    negative = case.own("set_size", size={"kind": "logical", "width": -200, "height": 100})
    assert not negative["ok"] and matches(
        negative["error"],
        "invalid args `value` for command `set_size`: invalid value: integer `-200`, expected a size *"), negative
    refused(case.own("inner_size", label="nobody"), "window not found")
    refused(case.own("hide", label="nobody"), "window not found")
    time.sleep(1)
    assert case.x_state(wid) == before, (before, case.x_state(wid))
    assert ok(case.standin.call(MANAGE, "viewport")) == zoom
    assert case.display.windows(road.MANAGE_TITLE) and case.launcher.running()
    assert not [line for line in case.launcher.err if "stopped" in line], case.launcher.err[-10:]
    # Still answering.
    assert ok(case.own("is_visible")) is True


def test_a_page_no_pattern_admits_is_refused_everything(case):
    case.standin.set_config("outsider")
    case.start()
    main = case.display.window(road.MAIN_TITLE)
    case.standin.wait_request(road.CONFIG, timeout=drive.WAIT)
    case.click_manage_login(main)
    loaded = case.standin.wait_loaded(MANAGE)
    assert loaded["href"].startswith("https://outsider.example/manage/?time="), loaded
    wid = case.display.window(road.MANAGE_TITLE)
    before = case.x_state(wid)
    zoom = ok(case.standin.call(MANAGE, "viewport"))
    calls = [
        ("set_size", {"size": {"kind": "logical", "width": 400, "height": 300}}),
        ("hide", {}), ("show", {}), ("inner_size", {}), ("outer_size", {}), ("outer_position", {}),
        ("scale_factor", {}), ("title", {}), ("is_visible", {}), ("webview_size", {}),
        ("set_webview_zoom", {"args": [3]}), ("set_title", {"args": ["renamed"]}), ("maximize", {}),
        ("close", {}),
    ]
    for method, extra in calls:
        answer = case.standin.call(MANAGE, "window_call", method=method, args=extra.get("args", []),
                                   **({"size": extra["size"]} if "size" in extra else {}))
        area = "webview" if method in ("webview_size", "set_webview_zoom") else "window"
        refused(answer, f"Command plugin:{area}|{method} not allowed by ACL")
    for area, method, args in [("path", "join", ["a", "b"]), ("path", "resolve_directory", ["Home"]),
                               ("app", "name", []), ("app", "version", []), ("webview", "get_all_webviews", [])]:
        refused(case.area(area, method, *args), f"Command plugin:{area}|{method} not allowed by ACL")
    time.sleep(1)
    assert case.x_state(wid) == before, (before, case.x_state(wid))
    assert ok(case.standin.call(MANAGE, "viewport")) == zoom
    assert road.CLOSE_LINE not in case.launcher.out and case.launcher.running()


def test_path_area_answers_the_folders_of_a_throwaway_home(case):
    user = os.path.join(case.home, "user")
    config = os.path.join(user, "config")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "user-dirs.dirs"), "w") as f:
        for key, name in USER_DIRS.items():
            f.write(f'XDG_{key}_DIR="$HOME/{name}"\n')
    case.extra_env = {"XDG_BIN_HOME": os.path.join(user, "programs"), "TMPDIR": os.path.join(user, "tmp")}
    case.welcome_to_management()

    data, cache = os.path.join(user, "data"), os.path.join(user, "cache")
    app_data = os.path.join(data, IDENTIFIER)
    expected = {
        "Audio": os.path.join(user, "Sounds"), "Cache": cache, "Config": config, "Data": data, "LocalData": data,
        "Desktop": os.path.join(user, "Top"), "Document": os.path.join(user, "Papers"),
        "Download": os.path.join(user, "Incoming"), "Executable": os.path.join(user, "programs"),
        "Font": os.path.join(data, "fonts"), "Home": user, "Picture": os.path.join(user, "Pics"),
        "Public": os.path.join(user, "Shared"), "Runtime": os.path.join(user, "runtime"),
        "Template": os.path.join(user, "Forms"), "Video": os.path.join(user, "Films"),
        "Resource": os.path.dirname(os.path.realpath(case.args.zolvi)), "Log": os.path.join(app_data, "logs"),
        "Temp": os.path.join(user, "tmp"), "AppConfig": os.path.join(config, IDENTIFIER), "AppData": app_data,
        "AppLocalData": app_data, "AppCache": os.path.join(cache, IDENTIFIER), "AppLog": os.path.join(app_data, "logs"),
    }
    for name, folder in expected.items():
        assert ok(case.area("path", "resolve_directory", name)) == folder, name
    assert ok(case.area("path", "resolve_directory", "AppLog", "today/../now.log")) == \
        os.path.join(app_data, "logs", "now.log")
    # The convenience functions ask for the same folders.
    assert ok(case.area("path", "app_config_dir")) == expected["AppConfig"]
    assert ok(case.area("path", "home_dir")) == user

    assert ok(case.area("path", "sep")) == "/" and ok(case.area("path", "delimiter")) == ":"
    assert ok(case.area("path", "join", "/a/", "b", "../c")) == "/a/c"
    assert ok(case.area("path", "normalize", "a//b/./c/..")) == "a/b"
    assert ok(case.area("path", "basename", "/x/app.conf", ".conf")) == "app"
    assert ok(case.area("path", "basename", "/x/app.conf")) == "app.conf"
    assert ok(case.area("path", "dirname", "/x/app.conf")) == "/x"
    assert ok(case.area("path", "extname", "/x/archive.tar.gz")) == ".gz"
    assert ok(case.area("path", "is_absolute", "x/y")) is False
    # Against the launcher's working directory: this test's, which it inherits.
    assert ok(case.area("path", "resolve", "a", "b")) == os.path.join(os.getcwd(), "a", "b")
    refused(case.area("path", "resolve_directory", "config"),
            "invalid args `directory` for command `resolve_directory`: unknown variant `config`, expected one of "
            "`Audio`, `Cache`, `Config`, `Data`, `LocalData`, `Desktop`, `Document`, `Download`, `Executable`, "
            "`Font`, `Home`, `Picture`, `Public`, `Runtime`, `Template`, `Video`, `Resource`, `Log`, `Temp`, "
            "`AppConfig`, `AppData`, `AppLocalData`, `AppCache`, `AppLog`")


def test_path_area_says_which_folders_the_system_does_not_know(case):
    # No XDG_RUNTIME_DIR, and no user-dirs.dirs naming the user's folders.
    case.extra_env = {"XDG_RUNTIME_DIR": None, "XDG_BIN_HOME": None}
    case.welcome_to_management()
    user = os.path.join(case.home, "user")
    refused(case.area("path", "resolve_directory", "Runtime"),
            "the Runtime folder is not known on this system: XDG_RUNTIME_DIR is not set")
    refused(case.area("path", "runtime_dir"),
            "the Runtime folder is not known on this system: XDG_RUNTIME_DIR is not set")
    refused(case.area("path", "video_dir"),
            "the Video folder is not known on this system: user-dirs.dirs names no videos folder")
    # The desktop is the one user folder GLib names without the file.
    assert ok(case.area("path", "desktop_dir")) == os.path.join(user, "Desktop")
    assert ok(case.area("path", "app_cache_dir")) == os.path.join(user, "cache", IDENTIFIER)
    assert ok(case.area("path", "executable_dir")) == os.path.join(user, ".local", "bin")
    assert case.launcher.running()


def main():
    return drive.run_cases(globals(), Case, "page API")


if __name__ == "__main__":
    sys.exit(main())
