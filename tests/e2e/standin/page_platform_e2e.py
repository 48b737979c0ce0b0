#!/usr/bin/env python3
"""What a browser gives a page, through the real launcher (a test build) under
Xvfb with the stand-in service: the print dialog whenever the page asks (also
with one of its requests still loading) and a print to a PDF file through it;
files dropped from another program read by the page; H.264/AAC and the other
common media playing; a sibling host's cookie kept and sent back; and what
pages had before: a WebSocket through the proxy, prompt(), the clipboard and
fullscreen.

Each case starts its own X server, window manager, stand-in and launcher (the
road's Case), bounds every wait and ends everything it started.
"""
import os
import subprocess
import sys
import urllib.parse

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import launcher_driver as drive  # noqa: E402
import road_e2e as road  # noqa: E402
import standin as service  # noqa: E402

MANAGE = "manageWindow"
PRINT_TITLE = "Print"  # GtkPrintUnixDialog's own title, in the C locale of the tests
CHOOSER_TITLE = "Select Files"  # WebKit's file chooser for a multiple file input
API_HOST = "api.zolvi.example"


class Case(road.Case):
    extra_hosts = (API_HOST,)

    def management_window(self):
        self.welcome_to_management()
        return self.display.window(road.MANAGE_TITLE)

    def ok(self, action, timeout=30, **args):
        answer = self.standin.call(MANAGE, action, timeout=timeout, **args)
        assert answer["ok"], answer
        return answer["value"]

    def no_print_dialog(self):
        """Whether no print dialog is open, once the page has answered a
        call: the page's and the keys' requests of the window have all been
        handled by then."""
        self.ok("location")
        return not self.display.windows(PRINT_TITLE)

    def drop(self, wid, *uris):
        # The drop helper is built beside the close helper.
        tool = os.path.join(os.path.dirname(self.args.close), "zs_x11_drop")
        out = subprocess.run([tool, str(wid), "300", "300", *uris], env=self.display.env(), capture_output=True,
                             text=True, timeout=drive.WAIT)
        assert out.returncode == 0, f"the drop was not taken: {out.stderr}"

    def wait_drop(self, count):
        drive.wait_until(lambda: len(self.standin.reports(lambda r: r.get("kind") == "drop")) >= count,
                         f"{count} drop(s) reported")
        return self.standin.reports(lambda r: r.get("kind") == "drop")[count - 1]


# --- printing -------------------------------------------------------------------


def test_print_dialog_while_a_request_is_loading(case):
    s = case.standin
    wid = case.management_window()
    answer = case.ok("print_while_loading", hold="slow")
    assert answer["ready"] == "complete", answer
    dialog = case.display.window(PRINT_TITLE)
    # The request is still out while the dialog is there: the print was not
    # put off until it ended.
    assert s.holding("slow")
    # A page that asks again and again still has the one dialog.
    case.ok("print_again", times=100)
    case.ok("location")
    assert case.display.windows(PRINT_TITLE) == [dialog]
    case.display.key(dialog, "Escape")
    case.display.window_gone(PRINT_TITLE)
    s.release("slow")
    s.wait_report(lambda r: r.get("kind") == "held-answered" and r.get("name") == "slow")

    # Ctrl+P opens it too, unless the page takes the key itself.
    case.display.key(wid, "ctrl+p")
    dialog = case.display.window(PRINT_TITLE)
    case.display.key(dialog, "Escape")
    case.display.window_gone(PRINT_TITLE)
    case.ok("take_print_key")
    case.display.key(wid, "ctrl+p")
    s.wait_report(lambda r: r.get("kind") == "print-key-taken")
    assert case.no_print_dialog()
    assert case.launcher.running()


def test_print_to_file_writes_a_pdf(case):
    s = case.standin
    user = os.path.join(case.home, "user")
    papers = os.path.join(user, "Papers")
    os.makedirs(os.path.join(user, "config"), exist_ok=True)
    os.makedirs(papers)
    # GTK's "Print to File" writes into the user's documents folder.
    with open(os.path.join(user, "config", "user-dirs.dirs"), "w") as f:
        f.write('XDG_DOCUMENTS_DIR="$HOME/Papers"\n')
    case.management_window()
    case.ok("print_while_loading", hold="slow")
    dialog = case.display.window(PRINT_TITLE)
    # "Print to File" is the one printer here: pick it and print.
    case.display.key(dialog, "Down")
    case.display.key(dialog, "Return")
    case.display.window_gone(PRINT_TITLE)
    output = os.path.join(papers, "output.pdf")

    def complete():
        try:
            with open(output, "rb") as f:
                data = f.read()
        except FileNotFoundError:
            return None
        return data if data.rstrip().endswith(b"%%EOF") else None

    data = drive.wait_until(complete, f"a whole PDF in {output}")
    assert data.startswith(b"%PDF-"), data[:16]
    assert b"/Type /Page" in data or b"/Type/Page" in data, "no page in the PDF"
    # The page heard it print, as in a browser.
    for kind in ("beforeprint", "afterprint"):
        s.wait_report(lambda r: r.get("kind") == "print-event" and r.get("type") == kind)
    assert s.holding("slow")
    s.release("slow")
    assert case.launcher.running()


# --- dropped files ----------------------------------------------------------------


def test_dropped_files_are_read_by_the_page(case):
    folder = os.path.join(case.home, "files to drop")
    os.makedirs(folder)
    texts = {"语音 note.txt": "第一行\nsecond line\n", "plain.csv": "a,b\n1,2\n"}
    uris = []
    for name, text in texts.items():
        path = os.path.join(folder, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        uris.append("file://" + urllib.parse.quote(path))
    wid = case.management_window()

    # A file input under the point takes the files by itself, as in a browser.
    case.ok("add_file_input")
    case.drop(wid, uris[1])
    taken = case.standin.wait_report(lambda r: r.get("kind") == "file-input")
    assert taken["files"] == [{"name": "plain.csv", "text": texts["plain.csv"]}], taken
    case.ok("remove_file_input")

    case.ok("watch_drops")
    case.drop(wid, *uris)
    drop = case.wait_drop(1)
    assert drop["types"] == ["Files"], drop
    got = {f["name"]: (f["text"], f["size"]) for f in drop["files"]}
    assert got == {name: (text, len(text.encode())) for name, text in texts.items()}, drop
    assert drop["files"][0]["type"] == "text/plain", drop

    # A folder and a missing file give no File, and the list's other files
    # still arrive.
    case.drop(wid, "file://" + urllib.parse.quote(folder), "file://" + urllib.parse.quote(folder) + "/gone.txt",
              uris[1])
    drop = case.wait_drop(2)
    assert [f["name"] for f in drop["files"]] == ["plain.csv"], drop

    # A link dropped from another program stays a link, as WebKit gives it.
    case.drop(wid, "https://chat.zolvi.example/some/page")
    drop = case.wait_drop(3)
    assert drop["files"] == [] and "text/uri-list" in drop["types"], drop
    assert drop["uri_list"].strip() == "https://chat.zolvi.example/some/page", drop
    assert case.launcher.running()


def choose_file(case, chooser, path):
    """Types a path into GTK's file chooser and takes it. Keys that arrive
    while the chooser is still building its location entry (a busy machine)
    are lost or land in the file list, so an attempt that leaves the chooser
    open is made again, over whatever the entry holds by then."""
    for _ in range(3):
        case.display.key(chooser, "ctrl+l")
        case.display.key(chooser, "ctrl+a")
        case.display.run("xdotool", "type", "--delay", "20", path, check=True)
        case.display.key(chooser, "Return")
        try:
            case.display.window_gone(CHOOSER_TITLE, timeout=10)
            return
        except AssertionError:
            pass
    raise AssertionError(f"the file chooser did not take {path} in three attempts")


def test_file_input_still_opens_the_file_chooser(case):
    path = os.path.join(case.home, "chosen.txt")
    with open(path, "w") as f:
        f.write("picked by hand\n")
    wid = case.management_window()
    case.ok("add_file_input")
    case.display.click(wid, 300, 300)
    choose_file(case, case.display.window(CHOOSER_TITLE), path)
    taken = case.standin.wait_report(lambda r: r.get("kind") == "file-input")
    assert taken["files"] == [{"name": "chosen.txt", "text": "picked by hand\n"}], taken
    assert case.launcher.running()


# --- media ----------------------------------------------------------------------------

SECONDS = 2
VIDEO = (f"videotestsrc num-buffers={15 * SECONDS} ! video/x-raw,width=64,height=48,framerate=15/1 ! "
         "videoconvert")
AUDIO = f"audiotestsrc num-buffers={43 * SECONDS} ! audioconvert"  # 1024 samples a buffer at 44.1 kHz

# name, element, content type, the type canPlayType is asked about, the
# pipeline that makes the file (gst-launch-1.0, "OUT" for the file).
H264_AAC = [
    ("h264_aac.mp4", "video", "video/mp4", 'video/mp4; codecs="avc1.42E01E, mp4a.40.2"',
     f"{VIDEO} ! openh264enc ! h264parse ! mp4mux name=mux faststart=true ! filesink location=OUT "
     f"{AUDIO} ! avenc_aac ! mux."),
    ("voice.m4a", "audio", "audio/mp4", 'audio/mp4; codecs="mp4a.40.2"',
     f"{AUDIO} ! avenc_aac ! mp4mux faststart=true ! filesink location=OUT"),
]
EARLIER_FORMATS = [
    ("sound.mp3", "audio", "audio/mpeg", "audio/mpeg", f"{AUDIO} ! lamemp3enc ! filesink location=OUT"),
    ("sound.wav", "audio", "audio/wav", "audio/wav", f"{AUDIO} ! wavenc ! filesink location=OUT"),
    ("sound.ogg", "audio", "audio/ogg", 'audio/ogg; codecs="vorbis"',
     f"{AUDIO} ! vorbisenc ! oggmux ! filesink location=OUT"),
    ("film.webm", "video", "video/webm", 'video/webm; codecs="vp8, vorbis"',
     f"{VIDEO} ! vp8enc ! webmmux name=mux ! filesink location=OUT {AUDIO} ! vorbisenc ! mux."),
]


def make_media(folder, name, pipeline):
    path = os.path.join(folder, name)
    command = ["gst-launch-1.0", "-q", *pipeline.replace("OUT", path).split()]
    out = subprocess.run(command, capture_output=True, text=True, timeout=drive.WAIT)
    assert out.returncode == 0 and os.path.getsize(path) > 0, f"could not make {name}: {out.stderr}"
    with open(path, "rb") as f:
        return f.read()


def plays(case, table):
    folder = os.path.join(case.home, "media")
    os.makedirs(folder)
    for name, _, content_type, _, pipeline in table:
        case.standin.serve("/media/" + name, make_media(folder, name, pipeline), content_type)
    case.management_window()
    for name, element, _, asked, _ in table:
        # A loaded machine can take long to decode; the page gives up before the harness does.
        played = case.ok("play_media", kind=element, type=asked, url="/media/" + name, timeout_ms=60000, timeout=90)
        assert played["can_play"] in ("probably", "maybe"), (name, played)
        assert played["how"] == "ended" and played["error"] is None, (name, played)
        assert abs(played["current_time"] - SECONDS) < 0.5, (name, played)
        if element == "video":
            assert played["video_width"] == 64, (name, played)
    assert case.launcher.running()


def test_h264_and_aac_play(case):
    plays(case, H264_AAC)


def test_the_formats_that_played_before_still_play(case):
    plays(case, EARLIER_FORMATS)


# --- cookies ---------------------------------------------------------------------------


def test_sibling_site_cookie_is_sent_back(case):
    s = case.standin
    case.management_window()
    api = f"https://{API_HOST}/standin/cookie/"
    answer = case.ok("credentialed_fetch", url=api + "set?name=zs_session&value=s1")
    assert answer["status"] == 200, answer
    echoed = case.ok("credentialed_fetch", url=api + "echo")
    assert echoed["body"] == '{"cookie": "zs_session=s1"}', echoed
    sent = s.requests("/standin/cookie/echo", host=API_HOST)
    assert sent[-1]["cookie"] == "zs_session=s1", sent

    # No wider: another site's cookie that is not SameSite=None does not go
    # back to it from the service's page.
    other = f"https://{service.OUTSIDER_HOST}/standin/cookie/"
    case.ok("credentialed_fetch", url=other + "set?name=zs_lax&value=l1&same_site=Lax")
    echoed = case.ok("credentialed_fetch", url=other + "echo")
    assert echoed["body"] == '{"cookie": ""}', echoed
    # Nor does the sibling's cookie reach the page's own host.
    echoed = case.ok("credentialed_fetch", url="/standin/cookie/echo")
    assert "zs_session" not in echoed["body"], echoed
    assert case.launcher.running()


# --- what pages had before ----------------------------------------------------------


def test_websocket_through_the_proxy_echoes(case):
    case.management_window()
    answer = case.ok("websocket_echo", message="消息 over wss")
    assert answer == {"echo": "消息 over wss", "protocol": ""}, answer
    assert case.standin.requests("/standin/echo", host="manage.zolvi.example")[-1]["method"] == "WEBSOCKET"
    assert case.launcher.running()


def fullscreen(case, wid):
    return "_NET_WM_STATE_FULLSCREEN" in case.display.run("xprop", "-id", str(wid), "_NET_WM_STATE")


def test_prompt_clipboard_and_fullscreen_still_work(case):
    s = case.standin
    wid = case.management_window()

    # prompt() asks in the window and gives the page what the user typed.
    case.ok("ask_prompt", question="称呼?", default_value="guest")

    def answered():
        # Keys that come before the question is up reach the page, which
        # takes none of them; they are typed again until the page hears.
        case.display.key(wid, "ctrl+a")
        case.display.run("xdotool", "type", "--delay", "20", "answer", check=True)
        case.display.key(wid, "Return")
        return (s.reports(lambda r: r.get("kind") == "prompt") or [None])[0]

    assert drive.wait_until(answered, "the page hears the prompt's answer", step=1)["value"] == "answer"

    # Copy and paste with the keys, through the clipboard.
    text = "剪贴板 clipboard"
    assert case.ok("text_area", text=text) is True
    case.display.key(wid, "ctrl+c")
    assert case.ok("text_area", text="") is True
    case.display.key(wid, "ctrl+v")
    assert s.wait_report(lambda r: r.get("kind") == "pasted")["text"] == text
    assert s.wait_report(lambda r: r.get("kind") == "pasted-value")["value"] == text

    # Fullscreen from a click, and back.
    at = case.ok("arm_fullscreen")
    case.display.click(wid, at["x"], at["y"])
    entered = s.wait_report(lambda r: r.get("kind") == "fullscreen")
    assert entered.get("on") is True, entered
    drive.wait_until(lambda: fullscreen(case, wid), "the window is fullscreen")
    assert case.ok("exit_fullscreen") is True
    drive.wait_until(lambda: not fullscreen(case, wid), "the window is fullscreen no more")
    assert case.launcher.running()


def main():
    return drive.run_cases(globals(), Case, "page platform")


if __name__ == "__main__":
    sys.exit(main())
