#!/usr/bin/env python3
"""New windows from the service's pages against the real launcher (a test
build) under Xvfb, every request of its web views answered by the stand-in
service: a popup of the page's own origin opened by a real click, with
window.opener, postMessage both ways, its own bridge and window.close(); an
address of another origin handed to the default program; window features far
outside the window limits; window.open in a loop without a user's gesture, and with one.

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
MANAGE_ORIGIN = "https://manage.zolvi.example"
ARMED = (255, 0, 170)  # the fill of pages/popup.js's button
POPUP_TITLE = "stand-in page"  # the title of the stand-in's /page/
PRINT_TITLE = "Print"  # GtkPrintUnixDialog's own title


def value_of(answer):
    assert answer["ok"], answer
    return answer["value"]


def click_armed(case, page, arm="arm_popup", **popup):
    """Puts popup.js's button (or link, with arm="arm_link") over the page and
    clicks it for real: the window is opened from a user's gesture. Gives the
    page's report."""
    assert value_of(case.standin.call(page, arm, **popup))
    wid = case.display.window(road.MANAGE_TITLE)
    shot = os.path.join(case.home, "armed.png")

    def armed():
        blocks = drive.find_blocks(case.display.screenshot(wid, shot), ARMED, min_width=200, min_height=100)
        return blocks[0] if blocks else None

    button = drive.wait_until(armed, "the button is painted", step=0.3)
    before = len(case.standin.reports(lambda r: r.get("kind") == "popup_opened"))
    case.click(wid, button)
    return drive.wait_until(
        lambda: (case.standin.reports(lambda r: r.get("kind") == "popup_opened")[before:] or [None])[0],
        "the page reports the click")


def window_labels(case, page):
    return sorted(value_of(case.standin.call(page, "invoke", cmd="plugin:window|get_all_windows")))


def message_to(case, page, data):
    return case.standin.wait_report(lambda r: r.get("kind") == "message" and r.get("page") == page
                                    and r.get("data") == data, what=f"the message {data!r} to {page}")


def test_a_popup_of_the_pages_own_origin_talks_both_ways_has_its_own_bridge_and_closes_unasked(case):
    case.welcome_to_management()
    opened = click_armed(case, MANAGE, url="/page/?page=popup1", features="width=420,height=330,left=60,top=70")
    assert opened["opened"] == 1, opened
    loaded = case.standin.wait_loaded("popup1")
    assert loaded["href"] == MANAGE_ORIGIN + "/page/?page=popup1", loaded
    assert loaded["shell"] and loaded["api"], loaded
    wid = case.display.window(POPUP_TITLE)
    frame = case.display.geometry(wid)
    assert (frame["width"], frame["height"]) == (420, 330), frame
    assert abs(frame["x"] - 60) <= 40 and abs(frame["y"] - 70) <= 60, frame

    # window.opener and postMessage, both ways.
    assert value_of(case.standin.call("popup1", "has_opener")) is True
    assert value_of(case.standin.call("popup1", "post_to_opener", message="ping"))
    assert message_to(case, MANAGE, "ping")["origin"] == MANAGE_ORIGIN
    assert value_of(case.standin.call(MANAGE, "post_to_popup", index=0, message="pong"))
    assert message_to(case, "popup1", "pong")["origin"] == MANAGE_ORIGIN

    # The popup's bridge is its own: the host judges its calls by its own
    # label, so an event sent to that label reaches it and not its opener.
    key = case.standin.call("popup1", "get_key")
    assert key == dict(key, ok=True, value=case.args.client_key), key
    assert window_labels(case, "popup1") == sorted([MANAGE, "popup-1"])
    assert value_of(case.standin.call("popup1", "listen", event="to-popup", target={"kind": "Any"}))
    assert value_of(case.standin.call(MANAGE, "listen", event="to-popup", target={"kind": "Any"}))
    assert case.standin.call(MANAGE, "emit_to", target={"kind": "WebviewWindow", "label": "popup-1"},
                             event="to-popup", payload=5)["ok"]
    heard = case.standin.wait_report(lambda r: r.get("kind") == "event" and r.get("event") == "to-popup")
    assert heard["page"] == "popup1" and heard["payload"] == 5, heard
    time.sleep(0.5)
    assert len(case.standin.reports(lambda r: r.get("kind") == "event" and r.get("event") == "to-popup")) == 1

    # Its window.print() reaches the shell through its opener's handler; the
    # popup the user is in is the one that prints.
    case.display.activate(wid)
    assert value_of(case.standin.call("popup1", "print_again", times=1))
    dialog = case.display.window(PRINT_TITLE)
    owner = case.display.run("xprop", "-id", str(dialog), "WM_TRANSIENT_FOR").split("#")[-1].strip()
    assert int(owner, 16) == int(wid), (owner, wid)
    case.display.key(dialog, "Escape")
    case.display.window_gone(PRINT_TITLE)

    # window.close() from the popup: it goes, and nobody is asked.
    asked = case.launcher.out.count(road.CLOSE_LINE)
    assert value_of(case.standin.call("popup1", "close_self"))
    case.display.window_gone(POPUP_TITLE)
    assert value_of(case.standin.call(MANAGE, "popup_closed", index=0)) is True
    assert case.launcher.out.count(road.CLOSE_LINE) == asked
    assert window_labels(case, MANAGE) == [MANAGE]

    # window.open() with no address, written by its opener.
    written = "<title>written popup</title><p>written</p><script>opener.postMessage('written', '*')</script>"
    assert click_armed(case, MANAGE, url="", write=written)["opened"] == 1
    assert message_to(case, MANAGE, "written")["origin"] == MANAGE_ORIGIN
    blank = case.display.window("written popup")
    # The user closes it: nobody is asked either.
    drive.close_request(case.display, case.args.close, blank)
    case.display.window_gone("written popup")
    time.sleep(0.5)
    assert case.launcher.out.count(road.CLOSE_LINE) == asked
    assert not case.display.windows(road.QUESTION_TITLE)

    # A link to the page's own origin aimed at a new window opens one too.
    click_armed(case, MANAGE, arm="arm_link", href="/page/?page=linked")
    assert case.standin.wait_loaded("linked")["href"] == MANAGE_ORIGIN + "/page/?page=linked"
    # As in a browser, such a link opens without an opener (noopener is implied).
    assert value_of(case.standin.call("linked", "has_opener")) is False
    case.display.window(POPUP_TITLE)
    assert case.launcher.running()


def test_a_window_of_another_origin_reaches_the_default_program_and_opens_nothing_here(case):
    case.welcome_to_management()
    home = os.path.join(case.home, "user")
    address = "https://outsider.example/elsewhere?x=1"
    assert click_armed(case, MANAGE, url=address)["opened"] == 0
    drive.wait_until(lambda: service.opened_addresses(home) == [address],
                     f"the default program is given the address ({service.opened_addresses(home)})")
    assert click_armed(case, MANAGE, url="mailto:help@zolvi.example")["opened"] == 0
    drive.wait_until(lambda: service.opened_addresses(home) == [address, "mailto:help@zolvi.example"],
                     f"the default program is given the mail address ({service.opened_addresses(home)})")
    # A click on a link to another origin aimed at a new window goes there
    # too, as it always did (the link-click script's).
    click_armed(case, MANAGE, arm="arm_link", href="https://outsider.example/linked")
    drive.wait_until(lambda: service.opened_addresses(home)[-1:] == ["https://outsider.example/linked"],
                     f"the default program is given the link ({service.opened_addresses(home)})")
    # Nothing of it came here: no window, no request to the other host.
    assert window_labels(case, MANAGE) == [MANAGE]
    assert not case.standin.requests("/elsewhere") and not case.standin.requests("/linked")
    # An address that is no web, mail or phone address opens nothing at all.
    assert click_armed(case, MANAGE, url="file:///etc/passwd")["opened"] == 0
    time.sleep(1)
    assert service.opened_addresses(home) == [address, "mailto:help@zolvi.example", "https://outsider.example/linked"]
    assert window_labels(case, MANAGE) == [MANAGE]


def test_window_features_far_outside_the_window_limits_give_a_window_on_the_screen(case):
    case.welcome_to_management()
    opened = click_armed(case, MANAGE, url="/page/?page=huge",
                         features="width=99999999,height=99999999,left=-99999999,top=99999999")
    assert opened["opened"] == 1, opened
    case.standin.wait_loaded("huge")
    frame = case.display.geometry(case.display.window(POPUP_TITLE))
    assert 100 <= frame["width"] <= 1280 and 100 <= frame["height"] <= 1024, frame
    assert 0 <= frame["x"] < 1280 and 0 <= frame["y"] < 1024, frame
    # It covers the page that opened it; it goes before the next click.
    assert value_of(case.standin.call("huge", "close_self"))
    case.display.window_gone(POPUP_TITLE)
    opened = click_armed(case, MANAGE, url="/page/?page=tiny", features="width=1,height=-5,left=NaN,top=abc")
    assert opened["opened"] == 1, opened
    case.standin.wait_loaded("tiny")
    frame = case.display.geometry(case.display.window(POPUP_TITLE))
    assert frame["width"] >= 100 and frame["height"] >= 100, frame
    key = case.standin.call(MANAGE, "get_key")
    assert key == dict(key, ok=True, value=case.args.client_key), key


def test_window_open_in_a_loop_without_a_gesture_opens_nothing_and_with_one_no_more_than_the_bound(case):
    case.welcome_to_management()
    for url in ("/page/?page=flood", "", "https://outsider.example/flood"):
        assert value_of(case.standin.call(MANAGE, "open_loop", url=url, count=200)) == 0, url
    time.sleep(1)
    assert window_labels(case, MANAGE) == [MANAGE]
    assert not case.display.windows(POPUP_TITLE)
    assert not case.standin.requests("/page/")
    assert service.opened_addresses(os.path.join(case.home, "user")) == []
    # One click that runs the loop: WebKit opens a window for every call (a
    # browser one in all), and the launcher stops at its bound.
    opened = click_armed(case, MANAGE, url="/page/?page=many&standin_poll=0", count=40)
    assert opened["opened"] == 16, opened
    labels = window_labels(case, MANAGE)
    assert len(labels) == 17 and labels[-1] == "popup-9", labels
    key = case.standin.call(MANAGE, "get_key")
    assert key == dict(key, ok=True, value=case.args.client_key), key


def main():
    return drive.run_cases(globals(), road.Case, "popup")


if __name__ == "__main__":
    sys.exit(main())
