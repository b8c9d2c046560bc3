#!/usr/bin/env python3
"""The plot asked for on a terminal that answers no query: velm on a pseudo
terminal of its own, no display. A click on the top row sends the device-
attributes query, waits at most its 100 ms for an answer that never comes,
and shows the no-display notice; a second click asks nothing more (the query
goes out once per run). Escape then ends the program with 0.

    silent_terminal.py VELM
"""
import os
import pty
import select
import shutil
import sys
import tempfile
import time

QUERY = b"\x1b[c"
NOTICE = b"No graphics display available"


def main():
    work = tempfile.mkdtemp()
    try:
        shutil.copy(sys.argv[1], os.path.join(work, "velm"))
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env["TERM"] = "xterm"
        env["LINES"], env["COLUMNS"] = "24", "80"
        pid, fd = pty.fork()
        if pid == 0:
            os.chdir(work)
            os.execve("./velm", ["./velm"], env)
        seen = bytearray()

        def read_until(pattern, seconds, start=0):
            deadline = time.monotonic() + seconds
            while pattern not in seen[start:]:
                left = deadline - time.monotonic()
                if left <= 0:
                    return False
                ready, _, _ = select.select([fd], [], [], left)
                if ready:
                    try:
                        seen.extend(os.read(fd, 65536))
                    except OSError:
                        return False
            return True

        def fail(what):
            print("FAIL:", what)
            os.kill(pid, 9)
            sys.exit(1)

        if not read_until(b"Inductance", 10):
            fail("the main screen did not appear")
        time.sleep(0.2)
        before = len(seen)
        clicked = time.monotonic()
        os.write(fd, b"\x1b[<0;10;1M\x1b[<0;10;1m")  # left press and release on the top row
        if not read_until(NOTICE, 5, before):
            fail("no notice after the click")
        waited = time.monotonic() - clicked
        print(f"notice after {waited * 1000:.0f} ms")
        if seen[before:].count(QUERY) != 1:
            fail("the first click did not send the device-attributes query once")
        if waited > 1.0:
            fail("the click waited for an answer that never comes")

        # Off the notice and back: a second click asks nothing.
        os.write(fd, b"\x1b[B")
        time.sleep(0.3)
        second = len(seen)
        os.write(fd, b"\x1b[<0;10;1M\x1b[<0;10;1m")
        time.sleep(0.5)
        select.select([fd], [], [], 0.2)
        try:
            seen.extend(os.read(fd, 65536))
        except OSError:
            pass
        if QUERY in seen[second:]:
            fail("the second click asked again")

        os.write(fd, b"\x1b")
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            done, status = os.waitpid(pid, os.WNOHANG)
            if done:
                break
            select.select([fd], [], [], 0.05)
            try:
                os.read(fd, 65536)
            except OSError:
                pass
        else:
            fail("Escape did not end the program")
        if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
            fail("the program did not end with 0")
        print("notice without an answer, one query per run, exit 0")
    finally:
        shutil.rmtree(work, ignore_errors=True)


main()
