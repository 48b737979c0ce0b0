#!/usr/bin/env python3
"""Pages that cannot be loaded, against the real launcher (a test build) under
Xvfb, every request of its web views answered by the stand-in service: a host
the proxy cannot reach and a host whose certificate is not trusted each give
the shell's own error page (painted, not blank, with its retry button), and
the retry loads the page once the host answers; the certificate is never
passed over.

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
RETRY_BLUE = (26, 115, 232)  # the error page's retry button


def value_of(answer):
    assert answer["ok"], answer
    return answer["value"]


def dark_pixels(path):
    """How many pixels of the image are dark: text drawn on the page."""
    width, height, pixels = drive.read_image(path)
    return sum(1 for i in range(0, width * height * 3, 3) if pixels[i] + pixels[i + 1] + pixels[i + 2] < 240)


def error_page(case, wid, name):
    """Waits until the window shows the error page; gives its retry button."""
    shot = os.path.join(case.home, name + ".png")

    def painted():
        blocks = drive.find_blocks(case.display.screenshot(wid, shot), RETRY_BLUE, min_width=50, min_height=25)
        return blocks[0] if blocks else None

    button = drive.wait_until(painted, f"the error page with its retry button in {name}", step=0.5)
    # Not a blank window with a button: the headline and the cause are drawn.
    assert dark_pixels(shot) > 1500, dark_pixels(shot)
    return button


def failure_lines(case, address):
    return [line for line in case.launcher.err if line.startswith(f"the page {address} could not be loaded: ")]


def open_page(case, label, address):
    answer = case.standin.call(MANAGE, "open_window", label=label, url=address, title=label)
    assert answer == dict(answer, ok=True, value=None), answer
    return case.display.window(label)


def test_a_host_that_cannot_be_reached_shows_the_error_page_and_the_retry_loads_the_page_once_it_answers(case):
    case.welcome_to_management()
    address = "https://www.zolvi.example/page/?page=helpdesk"
    case.standin.host_down("www.zolvi.example")
    wid = open_page(case, "helpdesk", address)
    button = error_page(case, wid, "unreachable")
    drive.wait_until(lambda: failure_lines(case, address), "the launcher says the page could not be loaded")
    assert not case.standin.requests("/page/", host="www.zolvi.example")
    # The retry while the host is still down gives the page again.
    case.click(wid, button)
    drive.wait_until(lambda: len(failure_lines(case, address)) == 2, "a second failure")
    button = error_page(case, wid, "still-unreachable")
    # Once the host answers, the retry loads the page itself, and its bridge
    # is there as in any window.
    case.standin.host_down("www.zolvi.example", False)
    case.click(wid, button)
    loaded = case.standin.wait_loaded("helpdesk")
    assert loaded["href"] == address and loaded["shell"], loaded
    key = case.standin.call("helpdesk", "get_key")
    assert key == dict(key, ok=True, value=case.args.client_key), key
    refusals = [line for line in case.launcher.err if "refused" in line]
    assert refusals == [], refusals


def test_a_certificate_that_is_not_trusted_shows_the_error_page_and_is_never_passed_over(case):
    case.welcome_to_management()
    address = f"https://{service.UNTRUSTED_HOST}/page/?page=untrusted"
    wid = open_page(case, "untrusted", address)
    button = error_page(case, wid, "untrusted")
    lines = drive.wait_until(lambda: failure_lines(case, address), "the launcher says the page could not be loaded")
    assert lines[0].endswith("TLS certificate: unknown-ca"), lines
    # The retry asks again, and is refused again: no exception is ever made.
    case.click(wid, button)
    drive.wait_until(lambda: len(failure_lines(case, address)) == 2, "a second failure")
    error_page(case, wid, "untrusted-again")
    time.sleep(1)
    assert not case.standin.reports(lambda r: r.get("kind") == "loaded" and r.get("page") == "untrusted")
    assert not case.standin.requests("/page/", host=service.UNTRUSTED_HOST)
    # The window's own page answers as before; the launcher goes on.
    assert value_of(case.standin.call(MANAGE, "get_key")) == case.args.client_key
    assert case.launcher.running()


def main():
    return drive.run_cases(globals(), road.Case, "load failure")


if __name__ == "__main__":
    sys.exit(main())
