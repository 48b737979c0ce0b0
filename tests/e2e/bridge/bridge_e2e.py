#!/usr/bin/env python3
"""The command bridge end to end: a page on the program's own origin, one on a
loopback https origin that the remote pattern admits and one on an https
origin it does not admit call the host and report what they got."""
import json
import os
import shutil
import subprocess
import sys
import tempfile

WAIT = 90

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from loopback_e2e import harness_parser, make_certificates, start_display, start_server, stop, window  # noqa: E402


def main():
    parser = harness_parser()
    args = parser.parse_args()

    home = tempfile.mkdtemp(prefix="zolvi-bridge-e2e-")
    display = server = harness = None
    failures = []
    try:
        cert, key = make_certificates(home, "zolvi bridge test CA")
        server = start_server(args.pages, cert, key)
        port = server.server_address[1]
        display, name = start_display()
        env = dict(os.environ, DISPLAY=name, NO_AT_BRIDGE="1", HOME=home,
                   XDG_DATA_HOME=os.path.join(home, "data"), XDG_CACHE_HOME=os.path.join(home, "cache"),
                   XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_RUNTIME_DIR=home,
                   ZOLVI_TEST_CA_FILE=cert, ZOLVI_TEST_CA_HOSTS="127.0.0.1,localhost")
        harness = subprocess.Popen(
            [args.harness, "--pages", args.pages, "--remote-pattern", f"https://127.0.0.1:{port}",
             *window("main", "e2e/calls.html"),
             *window("manageWindow", f"https://127.0.0.1:{port}/calls.html"),
             *window("chatwindow", f"https://localhost:{port}/calls.html")],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env, text=True)
        try:
            out, err = harness.communicate(timeout=WAIT)
        except subprocess.TimeoutExpired:
            harness.kill()
            out, err = harness.communicate()
            failures.append("the harness did not finish in time")
        reports = {}
        for line in out.splitlines():
            try:
                record = json.loads(line)
            except ValueError:
                continue
            if record.get("event") == "report":
                reports[record["caller"]] = record["report"]["results"]

        def expect(what, got, want):
            if got != want:
                failures.append(f"{what}: got {json.dumps(got)}, want {json.dumps(want)}")

        acl = lambda key: {"ok": False, "body": f"Command {key} not allowed by ACL"}
        for label in ("main", "manageWindow", "chatwindow"):
            if label not in reports:
                failures.append(f"{label}: no report")
                continue
            r = reports[label]
            admitted = label != "chatwindow"
            expect(f"{label} set_title", r["set_title"], acl("plugin:window|set_title"))
            expect(f"{label} unknown", r["unknown"], {"ok": False, "body": "Command nothing_here not found"})
            expect(f"{label} message handler in the page's world", r["page_world_handler"], False)
            if admitted:
                expect(f"{label} windows", sorted(r["windows"]["body"]), ["chatwindow", "main", "manageWindow"])
                expect(f"{label} app name", r["app_name"], {"ok": True, "body": "ZOLVI"})
                expect(f"{label} bad args", r["bad_args"], {"ok": False, "body":
                       "invalid args `label` for command `close`: command close missing required key label"})
                expect(f"{label} listen ok", r["listen"]["ok"], True)
                expect(f"{label} visible", r["visible"], {"ok": True, "body": True})
                expect(f"{label} resize", r["resize"], {"ok": True, "body": None})
                expect(f"{label} size", r["size"], {"ok": True, "body": {"width": 500, "height": 400}})
                expect(f"{label} huge size", [r["resize_huge"], r["webview_resize_huge"], r["size_after_huge"]], [
                    {"ok": False, "body": "invalid args `value` for command `set_size`: invalid value: "
                                          "integer `40000`, expected a size from 0 to 16384"},
                    {"ok": False, "body": "invalid args `value` for command `set_webview_size`: invalid value: "
                                          "integer `1000000000`, expected a size from 0 to 16384"},
                    {"ok": True, "body": {"width": 500, "height": 400}}])
                expect(f"{label} webview resize", r["webview_resize"], {"ok": True, "body": None})
                expect(f"{label} webview size", r["webview_size"], {"ok": True, "body": {"width": 520, "height": 380}})
                expect(f"{label} webview position", r["webview_position"], {"ok": True, "body": {"x": 0, "y": 0}})
                expect(f"{label} zoom", [r["zoom"], r["zoomed_width"]], [{"ok": True, "body": None}, 260])
                expect(f"{label} zero zoom", r["zoom_bad"], {"ok": False, "body":
                       "invalid args `value` for command `set_webview_zoom`: invalid value: integer `0`, "
                       "expected a zoom factor from 0.1 to 10"})
                expect(f"{label} huge zoom", [r["zoom_huge"], r["huge_zoom_width"]], [{"ok": False, "body":
                       "invalid args `value` for command `set_webview_zoom`: invalid value: floating point `1e+308`, "
                       "expected a zoom factor from 0.1 to 10"}, 260])
                expect(f"{label} unzoom", [r["unzoom"], r["unzoomed_width"]], [{"ok": True, "body": None}, 520])
                expect(f"{label} second web view", r["second_webview"], {"ok": False, "body":
                       f"window `{label}` already holds its web view; a window holds exactly one"})
                delivered = r["delivered"] or {}
                expect(f"{label} delivered", [delivered.get("event"), delivered.get("id"), delivered.get("payload")],
                       ["ping-" + label, r["listen"]["body"], {"from": label}])
            else:
                expect(f"{label} windows", r["windows"], acl("plugin:window|get_all_windows"))
                expect(f"{label} app name", r["app_name"], acl("plugin:app|name"))
                expect(f"{label} listen", r["listen"], acl("plugin:event|listen"))
                expect(f"{label} visible", r["visible"], acl("plugin:window|is_visible"))
                expect(f"{label} webview size", r["webview_size"], acl("plugin:webview|webview_size"))
                expect(f"{label} zoom", r["zoom"], acl("plugin:webview|set_webview_zoom"))
                expect(f"{label} delivered", r["delivered"], None)
        expect("main address", reports.get("main", {}).get("address"), "zolvi://localhost/e2e/calls.html")
        expect("refusals on stderr", err.count("page call refused"), 0)
        if failures:
            sys.stderr.write(err[-4000:])
    finally:
        if harness:
            stop(harness)
        if display:
            stop(display)
        if server:
            server.shutdown()
        shutil.rmtree(home, ignore_errors=True)
    for f in failures:
        print("FAIL", f)
    if failures:
        return 1
    print("bridge e2e: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
