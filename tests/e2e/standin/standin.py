#!/usr/bin/env python3
"""A stand-in for the Zolvi service, on loopback only, for end-to-end tests.

It is an HTTP proxy: the launcher of a test build sends every request of its
web views here (ZOLVI_TEST_PROXY). A CONNECT to one of the known hosts gets a
TLS tunnel ended with our own throwaway certificate, on which HTTP/1.1 is
served; any other host gets 502 and is recorded. Nothing is forwarded.

Pages under /manage/ and /chat/ use the page interface the way the service's
pages do. Each runs a fixed table of named actions (standin/page.js plus every
pages/*.js file) that the test asks for over a control channel:
  GET  /control/next?page=ID&load=L   long poll; answers the next queued action
  POST /control/report                a JSON record from the page
L is drawn afresh by each load of a page: once a later load of the page has
reported, a poll the page that went left behind takes nothing.
Python side: command(page, action, **args), wait_report(test, timeout),
call(page, action, timeout, **args), requests(path_prefix).
"""
import argparse
import base64
import hashlib
import json
import os
import socket
import socketserver
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler

HERE = os.path.dirname(os.path.abspath(__file__))
PAGES = os.path.join(HERE, "pages")
CONFIG_PATH = "/configs/zolviconfig_g8d6g68g.js"
SERVICE_HOSTS = ("manage.zolvi.example", "chat.zolvi.example", "www.zolvi.example")
OUTSIDER_HOST = "outsider.example"
# Served like the service's hosts, but a launcher started by launcher_env()
# does not trust the stand-in's certificate for it.
UNTRUSTED_HOST = "untrusted.zolvi.example"
DEFAULT_CONFIG_HOST = "config.zolvi.example"
POLL_HOLD = 5.0  # seconds a long poll is held open when nothing is queued


def _authority(host):
    return host if ":" in host else host + ":443"


def make_certificate(folder, hosts):
    """A self-signed certificate naming every host; returns (cert, key) paths."""
    cert, key = os.path.join(folder, "standin.pem"), os.path.join(folder, "standin.key")
    names = ",".join("DNS:" + h.split(":")[0] for h in hosts)
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                    "-days", "2", "-subj", "/CN=zolvi stand-in", "-addext", "subjectAltName=" + names,
                    "-addext", "basicConstraints=critical,CA:FALSE"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
    return cert, key


class _Server(socketserver.ThreadingMixIn, socketserver.TCPServer):
    daemon_threads = True
    allow_reuse_address = True
    standin = None


class _Site(BaseHTTPRequestHandler):
    """HTTP/1.1 inside a tunnel: self.server is the Standin."""
    protocol_version = "HTTP/1.1"
    host = ""

    def log_message(self, *args):
        pass

    def _send(self, status, body=b"", content_type="text/plain; charset=utf-8", headers=()):
        if isinstance(body, str):
            body = body.encode()
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        if not any(name.lower() == "access-control-allow-origin" for name, _ in headers):
            self.send_header("Access-Control-Allow-Origin", "*")
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def _route(self):
        standin = self.server
        parts = urllib.parse.urlsplit(self.path)
        if parts.path == "/standin/echo" and (self.headers.get("Upgrade") or "").lower() == "websocket":
            standin._record("WEBSOCKET", self.host, parts.path, parts.query, self.headers.get("Origin"))
            return self._echo_websocket()
        body = b""
        if self.command == "POST":
            length = int(self.headers.get("Content-Length") or 0)
            body = self.rfile.read(length) if length else b""
        standin._record(self.command, self.host, parts.path, parts.query, self.headers.get("Origin"),
                        cookie=self.headers.get("Cookie"))
        answer = standin._answer(self.host, self.command, parts.path, urllib.parse.parse_qs(parts.query), body,
                                 self.headers)
        self._send(*answer)

    do_GET = do_HEAD = do_POST = _route

    def _echo_websocket(self):
        """A WebSocket (RFC 6455) that sends every text or binary message back,
        answers a ping and ends on a close."""
        key = (self.headers.get("Sec-WebSocket-Key") or "").strip()
        accept = base64.b64encode(hashlib.sha1((key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11").encode()).digest())
        self.send_response(101, "Switching Protocols")
        self.send_header("Upgrade", "websocket")
        self.send_header("Connection", "Upgrade")
        self.send_header("Sec-WebSocket-Accept", accept.decode())
        self.end_headers()
        self.wfile.flush()
        self.close_connection = True

        def read(count):
            data = b""
            while len(data) < count:
                part = self.rfile.read(count - len(data))
                if not part:
                    raise EOFError
                data += part
            return data

        def send(opcode, payload):
            size = len(payload)
            head = bytes([0x80 | opcode])
            if size < 126:
                head += bytes([size])
            elif size < 1 << 16:
                head += bytes([126]) + size.to_bytes(2, "big")
            else:
                head += bytes([127]) + size.to_bytes(8, "big")
            self.wfile.write(head + payload)
            self.wfile.flush()

        try:
            while True:
                first, second = read(2)
                opcode, size = first & 0x0F, second & 0x7F
                if size == 126:
                    size = int.from_bytes(read(2), "big")
                elif size == 127:
                    size = int.from_bytes(read(8), "big")
                mask = read(4) if second & 0x80 else b"\0\0\0\0"
                payload = bytes(b ^ mask[i % 4] for i, b in enumerate(read(size)))
                if opcode == 0x8:
                    send(0x8, payload[:2])
                    return
                send(0xA if opcode == 0x9 else opcode, payload)
        except (EOFError, OSError, ValueError):
            return

    def do_OPTIONS(self):
        self.server._record("OPTIONS", self.host, urllib.parse.urlsplit(self.path).path, "", self.headers.get("Origin"))
        self._send(204, headers=(("Access-Control-Allow-Methods", "GET, POST"),
                                 ("Access-Control-Allow-Headers", "Content-Type")))


class _Proxy(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_CONNECT(self):
        standin = self.server.standin
        target = self.path.strip().lower()
        if not standin._tunnel_allowed(target):
            standin._record("CONNECT", target, "", "", None, refused=True)
            self.send_response(502)
            self.send_header("Content-Length", "0")
            self.send_header("Connection", "close")
            self.end_headers()
            self.close_connection = True
            return
        standin._record("CONNECT", target, "", "", None)
        self.send_response(200, "Connection established")
        self.end_headers()
        self.wfile.flush()
        try:
            tls = standin._tls.wrap_socket(self.connection, server_side=True)
        except (ssl.SSLError, OSError):
            self.close_connection = True
            return
        site = type("_TunnelSite", (_Site,), {"host": target.split(":")[0]})
        try:
            site(tls, self.client_address, standin)
        except (ssl.SSLError, OSError):
            pass
        finally:
            try:
                tls.close()
            except OSError:
                pass
        self.close_connection = True

    def _refuse(self):
        # Plain http through the proxy: never forwarded.
        parts = urllib.parse.urlsplit(self.path)
        self.server.standin._record(self.command, parts.netloc, parts.path, parts.query, None, refused=True)
        self.send_response(502)
        self.send_header("Content-Length", "0")
        self.end_headers()

    do_GET = do_HEAD = do_POST = do_PUT = do_DELETE = do_OPTIONS = _refuse


class Standin:
    def __init__(self, folder, config_host=DEFAULT_CONFIG_HOST, extra_hosts=()):
        self.folder = folder
        os.makedirs(folder, exist_ok=True)
        self.config_host = config_host
        self.hosts = [config_host, *SERVICE_HOSTS, OUTSIDER_HOST, *extra_hosts]
        self._known = {_authority(h).lower() for h in self.hosts + [UNTRUSTED_HOST]}
        self.cert, self.key = make_certificate(folder, self.hosts + [UNTRUSTED_HOST])
        self._tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        self._tls.load_cert_chain(self.cert, self.key)
        self._lock = threading.Condition()
        self._requests = []
        self._reports = []
        self._queues = {}
        self._latest_load = {}  # page id -> the load that reported last
        self._seq = 0
        self._config_down_until = 0.0
        self._config_down_for = None
        self._down = set()  # hosts whose tunnel is refused, as a proxy refuses one it cannot reach
        self._config_mode = "json"
        self._manage_host = SERVICE_HOSTS[0]
        self._config_body = None
        self._files = {}  # path -> (bytes, content type)
        self._held = set()  # names of held requests still open
        self._released = set()
        self.poll_hold = POLL_HOLD
        self._server = _Server(("127.0.0.1", 0), _Proxy)
        self._server.standin = self
        self.port = self._server.server_address[1]
        self.proxy = f"http://127.0.0.1:{self.port}"
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)
        self._thread.start()

    # --- knobs ---------------------------------------------------------------

    def config_down(self, seconds, from_first_attempt=True):
        """Refuse the configuration host's tunnel (502) for `seconds`, counted
        from the first attempt to reach it (so a slow start of the launcher
        does not eat into the time), or from now."""
        with self._lock:
            if from_first_attempt:
                self._config_down_for, self._config_down_until = seconds, 0.0
            else:
                self._config_down_for, self._config_down_until = None, time.monotonic() + seconds

    def host_down(self, host, down=True):
        """Refuse the tunnel to one of the known hosts (502, as a proxy
        answers for a host it cannot reach) until host_down(host, False)."""
        with self._lock:
            authority = _authority(host).lower()
            if down:
                self._down.add(authority)
            else:
                self._down.discard(authority)

    def set_config(self, mode="json", body=None):
        """mode: "json" (the normal answer), "not_json" (an HTML page with
        status 200), "outsider" (manage_url on a host no pattern admits) or
        "body" (the given text as it stands)."""
        with self._lock:
            self._config_mode, self._config_body = mode, body

    def config(self):
        manage = OUTSIDER_HOST if self._config_mode == "outsider" else self._manage_host
        return {"manage_url": f"https://{manage}/manage/", "chat_url": f"https://{SERVICE_HOSTS[1]}/chat/",
                "registe_url": f"https://{SERVICE_HOSTS[2]}/signup/"}

    def serve(self, path, data, content_type):
        """Answers GET `path` on every host with these bytes (ranges too, as
        media elements ask for them)."""
        with self._lock:
            self._files[path] = (data, content_type)

    def release(self, name):
        """Ends the held request /standin/hold?name=NAME (now or when it comes)."""
        with self._lock:
            self._released.add(name)
            self._lock.notify_all()

    def holding(self, name):
        """Whether the request /standin/hold?name=NAME is open now."""
        with self._lock:
            return name in self._held

    # --- what was seen ---------------------------------------------------------

    def requests(self, path_prefix="", host=None):
        with self._lock:
            return [r for r in self._requests if r["path"].startswith(path_prefix)
                    and (host is None or r["host"] == host)]

    def reports(self, test=lambda r: True):
        with self._lock:
            return [r for r in self._reports if test(r)]

    def wait_report(self, test, timeout=30, what="a report"):
        deadline = time.monotonic() + timeout
        with self._lock:
            while True:
                for report in self._reports:
                    if test(report):
                        return report
                left = deadline - time.monotonic()
                if left <= 0:
                    raise AssertionError(f"timed out waiting for {what}; reports {self._reports[-20:]}")
                self._lock.wait(left)

    def wait_request(self, path_prefix, timeout=30, host=None, count=1):
        deadline = time.monotonic() + timeout
        with self._lock:
            while True:
                seen = [r for r in self._requests if r["path"].startswith(path_prefix)
                        and (host is None or r["host"] == host)]
                if len(seen) >= count:
                    return seen
                left = deadline - time.monotonic()
                if left <= 0:
                    raise AssertionError(f"timed out waiting for {count} request(s) of {path_prefix}; "
                                         f"seen {self._requests[-20:]}")
                self._lock.wait(left)

    def wait_loaded(self, page, timeout=30):
        return self.wait_report(lambda r: r.get("kind") == "loaded" and r.get("page") == page, timeout,
                                f"page {page} to load")

    # --- the control channel ---------------------------------------------------

    def command(self, page, action, **args):
        """Queues a named action for a page; returns its sequence number."""
        with self._lock:
            self._seq += 1
            self._queues.setdefault(page, []).append({"seq": self._seq, "action": action, "args": args})
            self._lock.notify_all()
            return self._seq

    def call(self, page, action, timeout=30, **args):
        """Runs an action and gives its report ({ok, value} or {ok, error})."""
        seq = self.command(page, action, **args)
        return self.wait_report(lambda r: r.get("kind") == "result" and r.get("seq") == seq, timeout,
                                f"{action} on {page}")

    def launcher_env(self, home, base=None):
        """The environment for build/zolvi pointed at this stand-in (see launcher_env below)."""
        return launcher_env(self, home, base)

    def close(self):
        self._server.shutdown()
        self._server.server_close()

    # --- inside ------------------------------------------------------------------

    def _record(self, method, host, path, query, origin, refused=False, cookie=None):
        with self._lock:
            self._requests.append({"method": method, "host": host, "path": path, "query": query,
                                   "origin": origin, "refused": refused, "cookie": cookie,
                                   "time": time.monotonic()})
            self._lock.notify_all()

    def _tunnel_allowed(self, target):
        with self._lock:
            if target in self._down:
                return False
        if target not in self._known:
            return False
        if target != _authority(self.config_host).lower():
            return True
        with self._lock:
            now = time.monotonic()
            if self._config_down_for is not None:
                self._config_down_until = now + self._config_down_for
                self._config_down_for = None
            return now >= self._config_down_until

    def _next_action(self, page, hold, load=None):
        deadline = time.monotonic() + hold
        with self._lock:
            while True:
                queue = self._queues.get(page)
                # A poll of a load that a later one replaced is still held
                # here after its page went; what it took would be lost.
                if queue and (load is None or self._latest_load.get(page, load) == load):
                    return queue.pop(0)
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self._lock.wait(left)

    def _hold(self, name, limit=120):
        """Keeps a request open until release(name), or `limit` seconds."""
        deadline = time.monotonic() + limit
        with self._lock:
            self._held.add(name)
            self._lock.notify_all()
            try:
                while name not in self._released:
                    left = deadline - time.monotonic()
                    if left <= 0:
                        return 504, "not released"
                    self._lock.wait(left)
                return 200, "released"
            finally:
                self._held.discard(name)
                self._lock.notify_all()

    def _answer(self, host, method, path, query, body, headers=None):
        """(status, body, content type[, headers]) for one request inside a tunnel."""
        headers = headers or {}
        if path == "/standin/hold":
            return self._hold((query.get("name") or [""])[0])
        if path.startswith("/standin/cookie/"):
            return _cookie_answer(path, query, headers)
        with self._lock:
            served = self._files.get(path)
        if served and method in ("GET", "HEAD"):
            return _ranged(served[0], served[1], headers.get("Range"))
        if host == self.config_host.split(":")[0] and path == CONFIG_PATH:
            with self._lock:
                mode, text = self._config_mode, self._config_body
            if mode == "not_json":
                return 200, "<!doctype html><title>busy</title><p>not a configuration</p>", "text/html"
            if mode == "body":
                return 200, text or "", "application/javascript"
            return 200, json.dumps(self.config()), "application/javascript; charset=utf-8"
        if path == "/control/next" and method == "GET":
            page = (query.get("page") or [""])[0]
            action = self._next_action(page, self.poll_hold, (query.get("load") or [None])[0])
            return (200, json.dumps(action), "application/json") if action else (204, b"", "text/plain")
        if path == "/control/report" and method == "POST":
            try:
                report = json.loads(body)
            except ValueError:
                return 400, "not JSON"
            if not isinstance(report, dict):
                return 400, "not an object"
            with self._lock:
                report["host"] = host
                if report.get("kind") == "loaded" and isinstance(report.get("load"), str):
                    self._latest_load[report.get("page")] = report["load"]
                self._reports.append(report)
                self._lock.notify_all()
            return 204, b""
        if path == "/standin/page.js":
            return _file(os.path.join(HERE, "page.js"), "text/javascript")
        if path.startswith("/standin/pages/"):
            name = path[len("/standin/pages/"):]
            if name in _page_files(".js") or name in _page_files(".html"):
                kind = "text/javascript" if name.endswith(".js") else "text/html; charset=utf-8"
                return _file(os.path.join(PAGES, name), kind)
            return 404, "no such page"
        if path in ("/manage/", "/chat/", "/page/"):
            return 200, _page_html(path.strip("/")), "text/html; charset=utf-8"
        if path == "/standin/download":
            name = (query.get("name") or ["download.bin"])[0]
            size = int((query.get("size") or ["0"])[0])
            # The name goes in the form that carries any character.
            disposition = "attachment; filename*=UTF-8''" + urllib.parse.quote(name, safe="")
            return 200, download_bytes(size), "application/octet-stream", (("Content-Disposition", disposition),)
        if path == "/favicon.ico":
            return 404, ""
        return 200, _page_html("plain"), "text/html; charset=utf-8"


def _credentialed(headers):
    """CORS headers that let the page's origin read a credentialed answer."""
    return (("Access-Control-Allow-Origin", headers.get("Origin") or "null"),
            ("Access-Control-Allow-Credentials", "true"), ("Vary", "Origin"))


def _cookie_answer(path, query, headers):
    """/standin/cookie/set?name=N&value=V[&same_site=Lax] sets a cookie as a
    sibling host's API does (SameSite=None; Secure unless same_site says
    otherwise); /standin/cookie/echo gives back the Cookie header it got. Both
    answer a credentialed request of any origin."""
    cors = _credentialed(headers)
    if path == "/standin/cookie/set":
        name = (query.get("name") or ["zs_sibling"])[0]
        value = (query.get("value") or ["1"])[0]
        same_site = (query.get("same_site") or ["None"])[0]
        cookie = f"{name}={value}; Path=/; Max-Age=3600; SameSite={same_site}; Secure"
        return 200, json.dumps({"set": cookie}), "application/json", (*cors, ("Set-Cookie", cookie))
    if path == "/standin/cookie/echo":
        return 200, json.dumps({"cookie": headers.get("Cookie") or ""}), "application/json", cors
    return 404, "no such cookie action", "text/plain", cors


def _ranged(data, content_type, wanted):
    """A whole file, or the one byte range asked for (bytes=A-B, A-, -N)."""
    extra = [("Accept-Ranges", "bytes")]
    if not wanted or not wanted.startswith("bytes=") or "," in wanted:
        return 200, data, content_type, extra
    first, _, last = wanted[len("bytes="):].strip().partition("-")
    try:
        if first:
            start, end = int(first), (int(last) if last else len(data) - 1)
        else:
            start, end = max(0, len(data) - int(last)), len(data) - 1
    except ValueError:
        return 200, data, content_type, extra
    end = min(end, len(data) - 1)
    if start > end:
        return 416, b"", content_type, (*extra, ("Content-Range", f"bytes */{len(data)}"))
    return (206, data[start:end + 1], content_type,
            (*extra, ("Content-Range", f"bytes {start}-{end}/{len(data)}")))


def download_bytes(size):
    """The bytes /standin/download?size=N answers: no run repeats within 251 bytes."""
    return bytes((i * 7 + i // 251) % 251 for i in range(size))


def _page_files(ending):
    try:
        return sorted(f for f in os.listdir(PAGES) if f.endswith(ending))
    except FileNotFoundError:
        return []


def _file(path, kind):
    with open(path, "rb") as f:
        return 200, f.read(), kind


def _page_html(role):
    scripts = "".join(f'<script src="/standin/pages/{name}"></script>' for name in _page_files(".js"))
    return ("<!doctype html><html><head><meta charset=\"utf-8\">"
            f"<title>stand-in {role}</title><script src=\"/standin/page.js\"></script>{scripts}</head>"
            f"<body><h1 id=\"role\">{role}</h1><p id=\"status\">starting</p>"
            f"<script>standin_start(\"{role}\")</script></body></html>")


# --- the launcher's environment ------------------------------------------------

OPENER_SCRIPT = """#!/bin/sh
# Stands in for the default browser and mail and phone programs.
for argument in "$@"; do printf '%s\\n' "$argument" >> "$ZOLVI_TEST_OPENED"; done
"""


def opened_log(home):
    """The file the stand-in default program appends every address it is given to."""
    return os.path.join(home, "opened.txt")


def opened_addresses(home):
    try:
        with open(opened_log(home), encoding="utf-8") as f:
            return f.read().splitlines()
    except FileNotFoundError:
        return []


def launcher_env(standin, home, base=None):
    """The environment for build/zolvi (DISPLAY is left to the caller)."""
    env = dict(os.environ if base is None else base)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "http_proxy", "https_proxy",
                 "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "no_proxy"):
        env.pop(name, None)
    data, config = os.path.join(home, "data"), os.path.join(home, "config")
    runtime = os.path.join(home, "runtime")
    for folder in (data, config, os.path.join(home, "cache"), runtime, os.path.join(data, "applications"),
                   os.path.join(home, "bin")):
        os.makedirs(folder, exist_ok=True)
    os.chmod(runtime, 0o700)
    program = os.path.join(home, "bin", "zolvi-test-open")
    with open(program, "w") as f:
        f.write(OPENER_SCRIPT)
    os.chmod(program, 0o755)
    with open(os.path.join(data, "applications", "zolvi-test-open.desktop"), "w") as f:
        f.write("[Desktop Entry]\nType=Application\nName=Zolvi test opener\n"
                f"Exec={program} %u\nNoDisplay=true\nTerminal=false\n"
                "MimeType=x-scheme-handler/https;x-scheme-handler/http;x-scheme-handler/mailto;"
                "x-scheme-handler/tel;\n")
    with open(os.path.join(config, "mimeapps.list"), "w") as f:
        f.write("[Default Applications]\n")
        for scheme in ("https", "http", "mailto", "tel"):
            f.write(f"x-scheme-handler/{scheme}=zolvi-test-open.desktop\n")
    env.update(ZOLVI_TEST_PROXY=standin.proxy, ZOLVI_TEST_CA_FILE=standin.cert,
               ZOLVI_TEST_CA_HOSTS=",".join(h.split(":")[0] for h in standin.hosts),
               ZOLVI_TEST_OPENED=opened_log(home), HOME=home, XDG_DATA_HOME=data, XDG_CONFIG_HOME=config,
               XDG_CACHE_HOME=os.path.join(home, "cache"), XDG_RUNTIME_DIR=runtime, NO_AT_BRIDGE="1",
               GIO_USE_VFS="local")
    return env


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dir", required=True, help="folder for the certificate")
    parser.add_argument("--config-host", default=DEFAULT_CONFIG_HOST)
    parser.add_argument("--config-down", type=float, default=0, help="refuse the configuration host for N seconds")
    parser.add_argument("--config", default="json", choices=("json", "not_json", "outsider"))
    args = parser.parse_args()
    standin = Standin(args.dir, args.config_host)
    standin.set_config(args.config)
    if args.config_down:
        standin.config_down(args.config_down)
    print(json.dumps({"proxy": standin.proxy, "cert": standin.cert, "hosts": standin.hosts}), flush=True)
    try:
        while True:
            time.sleep(3600)
    except KeyboardInterrupt:
        pass
    finally:
        standin.close()


if __name__ == "__main__":
    sys.exit(main())
