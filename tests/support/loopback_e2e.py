"""What the web-view end-to-end tests share: the harness's command line, a
throwaway certificate authority, an https file server on loopback, and an X
server of their own."""
import argparse
import functools
import http.server
import json
import os
import ssl
import subprocess
import threading
import time


def harness_parser():
    """The command line every harness driver takes: the harness program and
    the folder of its test pages. Drivers add their own options to it."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--harness", required=True)
    parser.add_argument("--pages", required=True)
    return parser


def window(label, url, **options):
    """The harness arguments that open one window: its options as one JSON
    object, in the window settings' own names."""
    return ["--window", json.dumps(dict(label=label, url=url, **options), ensure_ascii=False)]


def make_certificates(folder, authority_name):
    """A CA and a leaf for 127.0.0.1 and localhost signed by it; gives the
    leaf's certificate and key files."""
    def run(*args):
        subprocess.run(["openssl", *args], check=True, cwd=folder,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
    run("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem",
        "-days", "2", "-subj", "/CN=" + authority_name)
    run("req", "-newkey", "rsa:2048", "-nodes", "-keyout", "leaf.key", "-out", "leaf.csr",
        "-subj", "/CN=127.0.0.1")
    with open(os.path.join(folder, "leaf.ext"), "w") as ext:
        ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n")
    run("x509", "-req", "-in", "leaf.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
        "-out", "leaf.pem", "-days", "2", "-extfile", "leaf.ext")
    return os.path.join(folder, "leaf.pem"), os.path.join(folder, "leaf.key")


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def start_server(pages, cert, key):
    """Serves the folder over https on a free loopback port, on a thread."""
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=pages))
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def start_display(screen="1280x1024x24", wait=30):
    """An Xvfb on a display it picks itself; gives the process and the display name."""
    read_end, write_end = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen,
                             "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.time() + wait
    while not number.endswith(b"\n") and time.time() < deadline:
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    if not number.endswith(b"\n"):
        proc.kill()
        proc.wait()
        raise RuntimeError("Xvfb did not report its display")
    return proc, ":" + number.decode().strip()


def stop(proc):
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
