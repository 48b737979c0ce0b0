#!/usr/bin/env python3
"""Hostile pages against the real launcher (a test build) under Xvfb, every
request of its web views answered by the stand-in service: a page of an origin
no pattern admits hunts for the page-call key, a frame of that origin inside an
admitted page posts forged raw messages, and an admitted page sends values
too deep to handle and texts with lone surrogates.

Each case starts its own X server, window manager, stand-in and launcher (the
road's case and driver), bounds every wait and ends everything it started.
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
OUTSIDER = "https://outsider.example/page/?page="
CHAT = "https://chat.zolvi.example/page/?page="
# What a frame could ask for with the rights of the page around it.
FORGED = [
    ("get_tauri_key", {}),
    ("plugin:window|get_all_windows", {}),
    ("open_default_brower", {"url": "https://www.zolvi.example/forged"}),
    ("plugin:dialog|message", {"message": "forged", "title": "forged"}),
]


def value_of(answer):
    assert answer["ok"], answer
    return answer["value"]


def no_refusal_lines(case):
    lines = [line for line in case.launcher.err if "page call" in line and "refused" in line]
    assert lines == [], lines


def test_a_page_no_pattern_admits_finds_no_key_whatever_it_replaces(case):
    case.standin.set_config("outsider")
    case.start()
    main = case.display.window(road.MAIN_TITLE)
    case.standin.wait_request(service.CONFIG_PATH, timeout=drive.WAIT)
    case.click_manage_login(main)
    loaded = case.standin.wait_loaded(MANAGE)
    assert loaded["href"].startswith("https://outsider.example/manage/"), loaded
    for cmd, args in (("plugin:event|emit", {"event": "steal"}), ("get_tauri_key", {})):
        seen = value_of(case.standin.call(MANAGE, "steal_key", cmd=cmd, args=args))
        assert seen["keys"] == [], seen
        assert seen["handler_in_page"] is False, seen
    no_refusal_lines(case)


def test_a_frame_of_another_origin_gets_nothing_with_the_rights_of_the_page_around_it(case):
    case.welcome_to_management()
    # A page of the outside origin in a window of its own tries for the key...
    answer = case.standin.call(MANAGE, "open_window", label="thief", url=OUTSIDER + "thief", title="thief")
    assert answer == dict(answer, ok=True, value=None), answer
    case.standin.wait_loaded("thief")
    stolen = value_of(case.standin.call("thief", "steal_key", cmd="get_tauri_key", args={}))
    assert stolen["keys"] == [], stolen
    # ...and a frame of that origin inside the admitted page uses what it has.
    assert value_of(case.standin.call(MANAGE, "add_frame", url=OUTSIDER + "intruder"))
    case.standin.wait_loaded("intruder")
    keys = stolen["keys"] + ["0" * 20]
    for cmd, args in FORGED:
        for key in keys:
            got = value_of(case.standin.call("intruder", "raw_post", cmd=cmd, args=args, key=key))
            assert got == {"posted": False, "why": "no message handler in this world"}, (cmd, got)
    forged = value_of(case.standin.call("intruder", "forge_events"))
    assert forged["own_taken"] is False, forged
    assert forged.get("parent_taken") is not True and forged.get("parent_error") == "SecurityError", forged
    # Nothing was opened: no program, no dialog.
    time.sleep(1)
    assert service.opened_addresses(os.path.join(case.home, "user")) == []
    assert not case.display.windows("forged")
    # The admitted page itself is answered as before.
    key = case.standin.call(MANAGE, "get_key")
    assert key == dict(key, ok=True, value=case.args.client_key), key
    no_refusal_lines(case)


EMIT_BEFORE = '{"cmd":"plugin:event|emit","callback":1,"error":2,"payload":{"event":"deep","payload":'
EMIT_AFTER = '},"raw":false,"headers":{}}'


def test_deep_values_and_lone_surrogates_are_answered_and_the_launcher_goes_on(case):
    case.welcome_to_management()
    assert value_of(case.standin.call(MANAGE, "listen", event="deep", target={"kind": "Any"}))
    assert value_of(case.standin.call(MANAGE, "listen", event="lone", target={"kind": "Any"}))
    for depth in (80_000, 300):
        reply = value_of(case.standin.call(MANAGE, "send_text", timeout=60, depth=depth,
                                           before=EMIT_BEFORE, after=EMIT_AFTER))
        assert reply == {"ok": False, "body": "invalid args `payload` for command `emit`: "
                                              "the value nests deeper than 256 levels"}, (depth, reply)
    reply = value_of(case.standin.call(MANAGE, "send_text", depth=200, before=EMIT_BEFORE, after=EMIT_AFTER))
    assert reply == {"ok": True, "body": None}, reply
    # Text that is not JSON, and an array where the call's object belongs.
    for text in ('{"cmd":', '[1,2]'):
        reply = value_of(case.standin.call(MANAGE, "send_text", text=text))
        assert reply["ok"] is False and reply["body"].startswith("malformed page call: "), (text, reply)
    assert case.launcher.running(), case.launcher.err[-20:]

    answer = case.standin.call(MANAGE, "invoke", cmd="plugin:event|emit", args={"event": "lone", "payload": "a\ud800b"})
    assert answer == dict(answer, ok=True, value=None), answer
    heard = case.standin.wait_report(lambda r: r.get("kind") == "event" and r.get("event") == "lone")
    assert heard["payload"] == "a\ufffdb", heard
    # The same written by hand, the lone half as it is rather than escaped.
    raw = '{"cmd":"plugin:event|emit","callback":1,"error":2,"payload":{"event":"lone","payload":"c\ud800d"}}'
    reply = value_of(case.standin.call(MANAGE, "send_text", text=raw))
    assert reply == {"ok": True, "body": None}, reply
    heard = case.standin.wait_report(lambda r: r.get("kind") == "event" and r.get("payload") == "c\ufffdd")
    # Only the shallow one reached the listener.
    deep_events = case.standin.reports(lambda r: r.get("kind") == "event" and r.get("event") == "deep")
    assert len(deep_events) == 1, deep_events
    key = case.standin.call(MANAGE, "get_key")
    assert key == dict(key, ok=True, value=case.args.client_key), key
    no_refusal_lines(case)


def test_a_reloaded_page_opens_its_channel_afresh(case):
    case.welcome_to_management()
    for n in range(2, 4):
        assert value_of(case.standin.call(MANAGE, "reload"))
        drive.wait_until(lambda: len(case.standin.reports(lambda r: r.get("kind") == "loaded"
                                                           and r.get("page") == MANAGE)) >= n,
                         f"load {n} of the management page")
        key = case.standin.call(MANAGE, "get_key")
        assert key == dict(key, ok=True, value=case.args.client_key), key
    # To another site in the same web view, and to an admitted one again: each
    # new page's calls are answered (by the gate), none is dropped.
    assert value_of(case.standin.call(MANAGE, "go", url=OUTSIDER + "elsewhere"))
    case.standin.wait_loaded("elsewhere")
    answer = case.standin.call("elsewhere", "get_key")
    assert answer == dict(answer, ok=False, error="Command get_tauri_key not allowed by ACL"), answer
    assert value_of(case.standin.call("elsewhere", "go", url="https://chat.zolvi.example/page/?page=back"))
    case.standin.wait_loaded("back")
    key = case.standin.call("back", "get_key")
    assert key == dict(key, ok=True, value=case.args.client_key), key
    no_refusal_lines(case)


def thread_count(pid):
    return len(os.listdir(f"/proc/{pid}/task"))


def test_a_dialog_flood_holds_no_thread_a_dialog_and_the_close_question_is_still_asked(case):
    launcher = case.welcome_to_management()
    pid = launcher.proc.pid
    before = thread_count(pid)
    flood, bound = 300, 16
    answer = case.standin.call(MANAGE, "dialog_flood", timeout=60, count=flood, expect=flood - bound,
                               wait_ms=20000)
    flooded = value_of(answer)
    # The boxes beyond the window's bound are refused at once; the others wait for the user.
    assert flooded == {"answered": flood - bound,
                       "answers": {"too many dialogs of this window are waiting for an answer": flood - bound}}, \
        flooded
    drive.wait_until(lambda: len(case.display.windows("flood")) == bound, f"{bound} boxes on screen")
    time.sleep(1)  # a box shown late would be up by now
    assert len(case.display.windows("flood")) == bound
    during = thread_count(pid)
    # GTK and the web engine may start a worker or two of their own; a thread
    # a box would be hundreds.
    assert during < before + 8, (before, during)
    # The window still asks before it closes, and goes when the user confirms.
    case.close_with_confirmation(road.MANAGE_TITLE)
    case.display.window_gone(road.MANAGE_TITLE)
    assert launcher.exit_code() == 0, launcher.err[-10:]


def test_a_listener_goes_with_its_page_and_the_next_page_hears_nothing(case):
    case.welcome_to_management()
    answer = case.standin.call(MANAGE, "open_window", label="emitter", url=CHAT + "emitter", title="emitter")
    assert answer == dict(answer, ok=True, value=None), answer
    case.standin.wait_loaded("emitter")
    # The emitter hears its own events, so a test knows when one has gone out.
    assert value_of(case.standin.call("emitter", "listen", event="news", target={"kind": "Any"}))

    def emit(payload):
        assert value_of(case.standin.call("emitter", "emit", event="news", payload=payload)) is None
        case.standin.wait_report(lambda r: r.get("kind") == "event" and r.get("page") == "emitter"
                                 and r.get("payload") == payload, what=f"the emitter hearing {payload}")

    def caught(page):
        return [r["record"].get("payload") for r in case.standin.reports(
            lambda r: r.get("kind") == "caught" and r.get("page") == page)]

    # The management page listens under a handler number it chose itself.
    assert value_of(case.standin.call(MANAGE, "catch_handler", id=4242))
    listen = {"event": "news", "target": {"kind": "Any"}, "handler": 4242}
    own = value_of(case.standin.call(MANAGE, "invoke", cmd="plugin:event|listen", args=listen))
    emit("before")
    case.standin.wait_report(lambda r: r.get("kind") == "caught" and r.get("page") == MANAGE,
                             what="the management page hearing its event")
    # Another page's unlisten leaves it in place.
    gone = case.standin.call("emitter", "invoke", cmd="plugin:event|unlisten", args={"event": "news", "eventId": own})
    assert gone == dict(gone, ok=True, value=None), gone
    emit("still")
    drive.wait_until(lambda: caught(MANAGE) == ["before", "still"], f"two events caught ({caught(MANAGE)})")

    # The window goes to a page no pattern admits, which waits where the old
    # page's handler was; events emitted after that reach it no more.
    assert value_of(case.standin.call(MANAGE, "go", url=OUTSIDER + "elsewhere"))
    case.standin.wait_loaded("elsewhere")
    assert value_of(case.standin.call("elsewhere", "catch_handler", id=4242))
    for n in range(3):
        emit(f"after {n}")
    time.sleep(1)  # a delivery that went out anyway would have arrived by now
    assert caught("elsewhere") == [], caught("elsewhere")
    assert caught(MANAGE) == ["before", "still"], caught(MANAGE)
    assert case.launcher.running()
    no_refusal_lines(case)


TWENTY_MB = 20_000_000


def test_texts_past_their_limits_are_answered_and_every_window_stays(case):
    case.welcome_to_management()

    def big(cmd, args, key, size, unit="x"):
        return case.standin.call(MANAGE, "big_call", timeout=120, cmd=cmd, args=args, key=key, bytes=size, unit=unit)

    too_long = "invalid length 20000000, expected a text of at most "
    refusals = [
        (("open_window", {"label": "huge", "url": CHAT + "huge"}, "title"),
         "invalid args `title` for command `open_window`: " + too_long + "4096 bytes"),
        (("open_window", {"url": CHAT + "huge", "title": "huge"}, "label"),
         "invalid args `label` for command `open_window`: invalid length 20000000, expected a label of 1 to 1024 bytes"),
        (("plugin:webview|create_webview_window", {"options": {"label": "huge", "url": CHAT + "huge"}},
          "options.title"),
         "invalid args `options` for command `create_webview_window`: " + too_long + "4096 bytes"),
        (("plugin:dialog|message", {"message": "m"}, "title"),
         "invalid args `title` for command `message`: " + too_long + "4096 bytes"),
        (("plugin:dialog|confirm", {}, "message"),
         "invalid args `message` for command `confirm`: " + too_long + "65536 bytes"),
    ]
    for (cmd, args, key), error in refusals:
        answer = big(cmd, args, key, TWENTY_MB)
        assert answer == dict(answer, ok=False, error=error), (cmd, key, answer.get("error", answer)[:300])
        assert case.launcher.running(), case.launcher.err[-10:]
    assert not case.display.windows("huge")

    # The longest texts that are taken reach X and GTK, and the launcher goes on.
    title = "长" * (4096 // 3)
    opened = big("open_window", {"label": "longest", "url": CHAT + "longest"}, "title", 4096, unit="长")
    assert opened == dict(opened, ok=True, value=None), opened
    case.display.window(title)
    seq = case.standin.command(MANAGE, "big_call", cmd="plugin:dialog|message", args={"title": "长消息"},
                               key="message", bytes=65536, unit="一行很长的消息\n")
    box = case.display.window("长消息")
    case.display.key(box, "Return")
    answer = case.standin.wait_report(lambda r: r.get("kind") == "result" and r.get("seq") == seq,
                                      what="the long message answered")
    assert answer == dict(answer, ok=True, value=True), answer
    case.display.window_gone("长消息")
    assert case.display.windows(road.MANAGE_TITLE) and case.launcher.running()
    no_refusal_lines(case)


def main():
    return drive.run_cases(globals(), road.Case, "hostile page")


if __name__ == "__main__":
    sys.exit(main())
