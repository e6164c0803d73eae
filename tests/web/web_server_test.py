"""The page's web server, against servers this test starts on 127.0.0.1 at a free port: only
regular files inside the folder, no listings, a time-out for a client that sends nothing or
trickles, a bounded number of connections, 400 for a path no file can have, one line for a bad
port or a missing folder, and a default port of its own.
   python3 tests/web/web_server_test.py"""

import contextlib
import io
import os
import pathlib
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

# Nothing is written into the source tree.
sys.dont_write_bytecode = True
TOOLS = pathlib.Path(__file__).resolve().parents[2] / "tools"
sys.path.insert(0, str(TOOLS))
import web_server  # noqa: E402

WAIT_S = 30  # for what must come; a loaded machine is slow, never otherwise


def request(port, raw):
    """The status of the answer to a raw request, or None when the server closed at once."""
    with socket.create_connection(("127.0.0.1", port), timeout=WAIT_S) as client:
        client.sendall(raw)
        answer = b""
        with contextlib.suppress(ConnectionResetError):
            while chunk := client.recv(65536):
                answer += chunk
    if not answer:
        return None, b""
    head, _, body = answer.partition(b"\r\n\r\n")
    return int(head.split()[1]), body


def get(port, path):
    return request(port, f"GET {path} HTTP/1.0\r\n\r\n".encode())


class WebServer(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(self.enterContext(tempfile.TemporaryDirectory()))
        self.site = self.folder / "site"
        (self.site / "sub").mkdir(parents=True)
        (self.site / "index.html").write_text("the page")
        (self.site / "kolumbra.wasm").write_bytes(b"\0asm")
        (self.site / "sub" / "note.txt").write_text("inside")
        (self.folder / "secret.txt").write_text("outside")
        (self.site / "etclink").symlink_to("/etc")
        (self.site / "secretlink").symlink_to(self.folder / "secret.txt")
        (self.site / "innerlink").symlink_to(self.site / "sub" / "note.txt")
        self.said = io.StringIO()
        self.enterContext(contextlib.redirect_stderr(self.said))

    def serve(self, **limits):
        server = web_server.start(self.site, 0, **limits)
        self.addCleanup(server.server_close)
        self.addCleanup(server.shutdown)
        return server.server_address[1]

    def test_serves_only_regular_files_inside_the_folder(self):
        port = self.serve()
        cases = [
            ("/", 200, b"the page"),
            ("/kolumbra.wasm", 200, b"\0asm"),
            ("/sub/note.txt", 200, b"inside"),
            ("/innerlink", 200, b"inside"),
            ("/etclink/passwd", 404, None),
            ("/secretlink", 404, None),
            ("/../secret.txt", 404, None),
            ("/sub/", 404, None),  # a folder without index.html: no listing
            ("/sub", 404, None),
            ("/missing", 404, None),
            ("/%00", 400, None),
            ("/sub/%00/x", 400, None),
        ]
        for path, status, body in cases:
            with self.subTest(path=path):
                got_status, got_body = get(port, path)
                self.assertEqual(got_status, status)
                if body is not None:
                    self.assertEqual(got_body, body)
        self.assertEqual(get(port, "/")[0], 200, "still serving after the bad requests")
        self.assertEqual(self.said.getvalue(), "", "nothing said on stderr")

    def test_drops_a_client_that_sends_nothing(self):
        port = self.serve(timeout_s=0.5)
        with socket.create_connection(("127.0.0.1", port), timeout=WAIT_S) as client:
            client.sendall(b"GET / HTTP/1.0\r\n")  # and never the end of the request
            self.assertEqual(client.recv(65536), b"", "the server closed the connection")
        self.assertEqual(self.said.getvalue(), "")

    def test_clients_trickling_their_headers_do_not_lock_others_out(self):
        # Each byte comes well within the time-out of a read; only a bound on the whole request
        # frees the slots that the trickling clients hold.
        port = self.serve(timeout_s=1, max_connections=4)
        stop = threading.Event()

        def trickle():
            with socket.create_connection(("127.0.0.1", port), timeout=WAIT_S) as client:
                client.sendall(b"GET / HTTP/1.0\r\n")
                with contextlib.suppress(OSError):  # the server dropped it
                    while not stop.wait(0.3):
                        client.sendall(b"X")

        tricklers = [threading.Thread(target=trickle) for _ in range(4)]
        for trickler in tricklers:
            trickler.start()
        try:
            deadline = time.monotonic() + WAIT_S
            while get(port, "/")[0] != 200:
                self.assertLess(time.monotonic(), deadline, "the trickling clients kept every slot")
                time.sleep(0.05)
        finally:
            stop.set()
            for trickler in tricklers:
                trickler.join()
        self.assertEqual(self.said.getvalue(), "")

    def test_closes_connections_beyond_its_limit_at_once(self):
        port = self.serve(max_connections=3)
        held = [socket.create_connection(("127.0.0.1", port), timeout=WAIT_S) for _ in range(3)]
        self.assertEqual(get(port, "/")[0], None, "a fourth connection is closed")
        for client in held:
            client.close()
        deadline = time.monotonic() + WAIT_S
        while get(port, "/")[0] != 200:
            self.assertLess(time.monotonic(), deadline, "the slots never came free")
            time.sleep(0.01)


class Command(unittest.TestCase):
    def test_one_line_for_what_cannot_be_served(self):
        with tempfile.TemporaryDirectory() as folder:
            cases = [
                ([folder, "99999"], "is not a port"),
                ([folder, "port"], "is not a port"),
                ([folder, "0"], "is not a port"),  # would take any free port
                ([folder, "\u00b2"], "is not a port"),  # superscript two
                ([folder, "\u0668\u0660\u0668\u0661"], "is not a port"),  # Arabic-Indic 8081
                ([folder, "65536"], "is not a port"),
                ([os.path.join(folder, "missing")], "there is no folder"),
            ]
            for arguments, reason in cases:
                with self.subTest(arguments=arguments):
                    run = subprocess.run([sys.executable, str(TOOLS / "web_server.py"), *arguments],
                                         capture_output=True, text=True, timeout=WAIT_S)
                    self.assertNotEqual(run.returncode, 0)
                    self.assertEqual(run.stdout, "")
                    lines = run.stderr.splitlines()
                    self.assertEqual(len(lines), 1, run.stderr)
                    self.assertTrue(lines[0].startswith("kolumbra: "), lines[0])
                    self.assertIn(reason, lines[0])

    def test_serves_on_a_port_of_its_own_unless_given_one(self):
        # Either it serves there, or the port is taken on this machine and it says so: both
        # name the port it chose.
        with tempfile.TemporaryDirectory() as folder:
            with subprocess.Popen([sys.executable, str(TOOLS / "web_server.py"), folder],
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                  text=True) as server:
                try:
                    said = server.stdout.readline()
                finally:
                    server.terminate()
        self.assertIn(f"127.0.0.1:{web_server.DEFAULT_PORT}", said)
        self.assertNotEqual(web_server.DEFAULT_PORT, 8000, "the port every other server takes")


if __name__ == "__main__":
    unittest.main()
