#!/usr/bin/env python3
"""Runs one command on an X server and a session bus of its own: for test
programs that open GTK windows themselves. Gives the command's exit status;
ends the X server and the bus whatever happens."""
import os
import subprocess
import sys
import threading

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from loopback_e2e import start_display, stop  # noqa: E402

WAIT = 30


def start_session_bus():
    # Without a bus of its own GIO would start one (dbus-launch) that
    # outlives the test; ending this one ends what it started.
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    got = {}
    reader = threading.Thread(target=lambda: got.update(line=bus.stdout.readline()), daemon=True)
    reader.start()
    reader.join(WAIT)
    if not got.get("line", "").strip():
        stop(bus)
        raise RuntimeError("the session bus did not report its address")
    return bus, got["line"].strip()


def main(command):
    if not command:
        print("usage: with_display.py COMMAND [ARGUMENT...]", file=sys.stderr)
        return 2
    xvfb, name = start_display(wait=WAIT)
    bus = None
    try:
        bus, address = start_session_bus()
        env = dict(os.environ, DISPLAY=name, DBUS_SESSION_BUS_ADDRESS=address, NO_AT_BRIDGE="1")
        return subprocess.run(command, env=env).returncode
    finally:
        if bus:
            stop(bus)
        stop(xvfb)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
