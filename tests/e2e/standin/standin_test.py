#!/usr/bin/env python3
"""The stand-in service on its own: what it tunnels, what it refuses, its
configuration knobs, its control channel and the launcher's environment."""
import http.client
import json
import os
import shutil
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import traceback

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import standin as service  # noqa: E402


def get(s, host, path, method="GET", body=None):
    """One request through the proxy, verifying the stand-in's certificate for host."""
    context = ssl.create_default_context(cafile=s.cert)
    connection = http.client.HTTPSConnection("127.0.0.1", s.port, context=context, timeout=20)
    connection.set_tunnel(host, 443)
    try:
        connection.request(method, path, body=body, headers={"Content-Type": "application/json"} if body else {})
        response = connection.getresponse()
        return response.status, response.read(), dict(response.getheaders())
    finally:
        connection.close()


def proxy_status(s, request_line):
    with __import__("socket").create_connection(("127.0.0.1", s.port), timeout=20) as sock:
        sock.sendall(request_line.encode() + b"\r\n\r\n")
        return sock.recv(1024).split(b"\r\n", 1)[0].decode()


def test_known_hosts_are_tunnelled_with_a_certificate_naming_each(s, folder):
    for host in ["config.zolvi.example", *service.SERVICE_HOSTS, service.OUTSIDER_HOST]:
        status, body, headers = get(s, host, "/manage/?time=1")
        assert status == 200 and b"standin_start" in body, (host, status)
        assert headers["Cache-Control"] == "no-store", headers
    seen = s.requests("/manage/", host="chat.zolvi.example")
    assert seen and seen[0]["query"] == "time=1" and seen[0]["method"] == "GET", seen


def test_other_hosts_and_plain_http_get_502_and_are_recorded(s, folder):
    cases = [("CONNECT example.com:443 HTTP/1.1", "example.com:443"),
             ("CONNECT config.zolvi.example:8443 HTTP/1.1", "config.zolvi.example:8443"),
             ("CONNECT 10.0.0.1:443 HTTP/1.1", "10.0.0.1:443"),
             ("GET http://manage.zolvi.example/manage/ HTTP/1.1\r\nHost: manage.zolvi.example",
              "manage.zolvi.example")]
    for line, host in cases:
        assert proxy_status(s, line).startswith("HTTP/1.1 502"), line
        assert [r for r in s.requests("") if r["host"] == host and r["refused"]], (host, s.requests(""))


def test_a_host_taken_down_is_refused_until_it_is_up_and_the_untrusted_host_is_served_but_not_trusted(s, folder):
    s.host_down("www.zolvi.example")
    assert proxy_status(s, "CONNECT www.zolvi.example:443 HTTP/1.1").startswith("HTTP/1.1 502")
    assert get(s, "chat.zolvi.example", "/page/")[0] == 200  # the others stay up
    s.host_down("www.zolvi.example", False)
    assert get(s, "www.zolvi.example", "/page/")[0] == 200
    # The certificate names the untrusted host, so only a client that trusts
    # the stand-in for it would load it; the launcher's environment does not.
    assert get(s, service.UNTRUSTED_HOST, "/page/")[0] == 200
    env = service.launcher_env(s, os.path.join(folder, "home"))
    assert service.UNTRUSTED_HOST not in env["ZOLVI_TEST_CA_HOSTS"].split(","), env["ZOLVI_TEST_CA_HOSTS"]
    assert "www.zolvi.example" in env["ZOLVI_TEST_CA_HOSTS"].split(",")


def test_configuration_answers_by_mode(s, folder):
    status, body, headers = get(s, "config.zolvi.example", service.CONFIG_PATH + "?time=5")
    assert status == 200 and headers["Access-Control-Allow-Origin"] == "*", headers
    assert json.loads(body) == {"manage_url": "https://manage.zolvi.example/manage/",
                                "chat_url": "https://chat.zolvi.example/chat/",
                                "registe_url": "https://www.zolvi.example/signup/"}
    s.set_config("outsider")
    assert json.loads(get(s, "config.zolvi.example", service.CONFIG_PATH)[1])["manage_url"] == \
        "https://outsider.example/manage/"
    s.set_config("not_json")
    status, body, _ = get(s, "config.zolvi.example", service.CONFIG_PATH)
    assert status == 200
    try:
        json.loads(body)
        raise AssertionError("the not-JSON answer parses")
    except ValueError:
        pass
    # The configuration lives on its own host only.
    s.set_config("json")
    assert b"standin_start" in get(s, "manage.zolvi.example", service.CONFIG_PATH)[1]


def test_configuration_host_down_then_up(s, folder):
    for from_first_attempt in (True, False):
        s.config_down(1.5, from_first_attempt)
        if from_first_attempt:
            time.sleep(1.6)  # the time only starts with the first attempt
        assert proxy_status(s, "CONNECT config.zolvi.example:443 HTTP/1.1").startswith("HTTP/1.1 502")
        assert get(s, "manage.zolvi.example", "/manage/")[0] == 200  # only that host is down
        time.sleep(1.6)
        assert get(s, "config.zolvi.example", service.CONFIG_PATH)[0] == 200


def test_control_channel_hands_out_actions_in_order_and_collects_reports(s, folder):
    s.poll_hold = 0.3
    assert get(s, "manage.zolvi.example", "/control/next?page=p1")[0] == 204
    first = s.command("p1", "open_window", label="x", url="https://chat.zolvi.example/chat/", title="t")
    second = s.command("p1", "get_key")
    s.command("p2", "get_key")
    items = [json.loads(get(s, "manage.zolvi.example", "/control/next?page=p1")[1]) for _ in range(2)]
    assert [i["seq"] for i in items] == [first, second], items
    assert items[0] == {"seq": first, "action": "open_window",
                        "args": {"label": "x", "url": "https://chat.zolvi.example/chat/", "title": "t"}}
    assert get(s, "manage.zolvi.example", "/control/next?page=p1")[0] == 204

    # A long poll is answered as soon as an action is queued.
    s.poll_hold = 10
    got = {}
    poll = threading.Thread(target=lambda: got.update(answer=get(s, "chat.zolvi.example", "/control/next?page=p3")))
    poll.start()
    time.sleep(0.3)
    third = s.command("p3", "location")
    poll.join(20)
    assert json.loads(got["answer"][1])["seq"] == third, got

    # call() waits for the page's result; bad reports are refused.
    def page_side():
        item = json.loads(get(s, "manage.zolvi.example", "/control/next?page=p4")[1])
        get(s, "manage.zolvi.example", "/control/report", "POST",
            json.dumps({"kind": "result", "seq": item["seq"], "ok": True, "value": 42, "page": "p4"}))
    threading.Thread(target=page_side).start()
    assert s.call("p4", "get_key", timeout=20)["value"] == 42
    assert get(s, "manage.zolvi.example", "/control/report", "POST", "not json")[0] == 400
    assert get(s, "manage.zolvi.example", "/control/report", "POST", "[1]")[0] == 400

    # A poll the page left behind when it reloaded takes nothing once the new
    # load has reported: the action waits for the new load's poll.
    def loaded(load):
        report = {"kind": "loaded", "page": "p5", "load": load}
        assert get(s, "manage.zolvi.example", "/control/report", "POST", json.dumps(report))[0] == 204
    loaded("first")
    s.poll_hold = 1.5
    left_behind = {}
    poll = threading.Thread(target=lambda: left_behind.update(
        answer=get(s, "manage.zolvi.example", "/control/next?page=p5&load=first")))
    poll.start()
    time.sleep(0.3)
    loaded("second")
    fourth = s.command("p5", "get_key")
    poll.join(20)
    assert left_behind["answer"][0] == 204, left_behind
    answer = get(s, "manage.zolvi.example", "/control/next?page=p5&load=second")
    assert json.loads(answer[1])["seq"] == fourth, answer


def test_launcher_environment_makes_the_test_program_the_default_handler(s, folder):
    home = os.path.join(folder, "home")
    env = s.launcher_env(home, base={"PATH": os.environ.get("PATH", ""), "DISPLAY": ":99"})
    assert "DISPLAY" not in env and env["NO_AT_BRIDGE"] == "1", env
    assert env["ZOLVI_TEST_PROXY"] == s.proxy and env["ZOLVI_TEST_CA_FILE"] == s.cert
    assert env["ZOLVI_TEST_CA_HOSTS"].split(",") == s.hosts
    assert os.stat(env["XDG_RUNTIME_DIR"]).st_mode & 0o777 == 0o700
    if shutil.which("gio"):
        out = subprocess.run(["gio", "mime", "x-scheme-handler/mailto"], env=env, capture_output=True, text=True,
                             timeout=20).stdout
        assert "zolvi-test-open.desktop" in out, out
    program = os.path.join(home, "bin", "zolvi-test-open")
    subprocess.run([program, "mailto:a@example.com"], env=env, check=True, timeout=20)
    subprocess.run([program, "tel:+1 555"], env=env, check=True, timeout=20)
    assert service.opened_addresses(home) == ["mailto:a@example.com", "tel:+1 555"]


def main():
    cases = [(n, f) for n, f in globals().items() if n.startswith("test_")]
    failed = 0
    for name, fn in cases:
        folder = tempfile.mkdtemp(prefix="zolvi-standin-")
        s = None
        try:
            s = service.Standin(folder)
            fn(s, folder)
            print(f"PASS {name}", flush=True)
        except Exception:
            failed += 1
            print(f"FAIL {name}\n{traceback.format_exc()}", flush=True)
        finally:
            if s:
                s.close()
            shutil.rmtree(folder, ignore_errors=True)
    print(f"{len(cases) - failed} of {len(cases)} stand-in cases passed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
