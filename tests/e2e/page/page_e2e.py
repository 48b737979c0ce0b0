#!/usr/bin/env python3
"""The page scripts in a real WebKitGTK web view under Xvfb.

Starts its own X server and the stand-in host, bounds every wait and ends
every process it started.
"""
import json
import os
import subprocess
import sys
import tempfile

WAIT = 60

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import loopback_e2e  # noqa: E402


def start_display():
    return loopback_e2e.start_display("1024x768x24", WAIT)


def main():
    parser = loopback_e2e.harness_parser()
    args = parser.parse_args()

    xvfb, display = start_display()
    try:
        with tempfile.TemporaryDirectory() as home:
            env = dict(os.environ, DISPLAY=display, NO_AT_BRIDGE="1", HOME=home, XDG_RUNTIME_DIR=home,
                       XDG_DATA_HOME=os.path.join(home, "data"), XDG_CACHE_HOME=os.path.join(home, "cache"),
                       XDG_CONFIG_HOME=os.path.join(home, "config"))
            try:
                done = subprocess.run([args.harness, "--pages", args.pages], env=env, capture_output=True,
                                      text=True, timeout=WAIT)
            except subprocess.TimeoutExpired as timeout:
                print("the page did not report in time; output:", timeout.stdout, timeout.stderr, sep="\n")
                return 1
    finally:
        xvfb.terminate()
        try:
            xvfb.wait(10)
        except subprocess.TimeoutExpired:
            xvfb.kill()
            xvfb.wait()

    lines = [json.loads(line) for line in done.stdout.splitlines() if line.startswith("{")]
    requests = [line["request"] for line in lines if line.get("event") == "page"]
    reports = [line["results"] for line in lines if line.get("event") == "report"]
    failures = []
    if not reports:
        failures.append("no report from the page; stderr: " + done.stderr[-2000:])
    else:
        failures += [f"{r['name']}: {r['detail']}" for r in reports[0] if not r["ok"]]
        print("\n".join(f"{'ok  ' if r['ok'] else 'FAIL'} {r['name']}" for r in reports[0]))
    opened = [r["payload"] for r in requests if r["cmd"] == "plugin:opener|open_url"]
    if opened != [{"url": "https://chat.zolvi.example/x"}]:
        failures.append(f"opener received {opened}")
    boxes = [(r["cmd"], r["payload"]) for r in requests if r["cmd"].startswith("plugin:dialog|")]
    if boxes != [("plugin:dialog|message", {"message": "hello"}), ("plugin:dialog|confirm", {"message": "sure?"})]:
        failures.append(f"dialog requests {boxes}")
    if not all(r["key_ok"] for r in requests):
        failures.append("a request that shows this run's key to the router")
    for failure in failures:
        print("FAIL", failure)
    passed = len(reports[0]) - sum(not r["ok"] for r in reports[0]) if reports else 0
    print(f"{passed} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
