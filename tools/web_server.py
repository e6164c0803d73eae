#!/usr/bin/env python3
"""Serves a folder over HTTP on 127.0.0.1 only: the page that plays in a browser.

    tools/web_server.py FOLDER [PORT]     prints the address, serves until Ctrl+C

Only regular files inside the folder are served (a symlink that leads out of it is not), never
a folder's listing; a connection is dropped once it has taken TIMEOUT_S, however slowly its
client trickles, and only so many are served at once. The browser test and the benchmark start the same server inside their own
process."""

import functools
import http
import http.server
import os
import re
import socket
import sys
import threading

TIMEOUT_S = 10
MAX_CONNECTIONS = 64
# Not the 8000 that every other project's server takes: the page's worker keeps an address.
DEFAULT_PORT = 6174


class _Handler(http.server.SimpleHTTPRequestHandler):
    # Browsers compile WebAssembly while it downloads only when it comes with its own type.
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def end_headers(self):
        # A page reloaded after a new build must not run an old kolumbra.wasm.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        pass

    def setup(self):
        # The socket's time-out bounds each read alone: a client sending a byte now and then
        # would hold its connection for ever. The whole exchange gets the time-out too.
        self._expired = False
        self._deadline = threading.Timer(self.timeout, self._drop)
        self._deadline.daemon = True
        self._deadline.start()
        super().setup()

    def finish(self):
        self._deadline.cancel()
        super().finish()

    def _drop(self):
        self._expired = True
        try:
            self.request.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass  # already closed

    def parse_request(self):
        # A request cut short by the deadline is no request: nothing is answered.
        return not self._expired and super().parse_request()

    def served_file(self):
        """The regular file inside the folder that the request names, or None; raises
        ValueError for a path no file can have (a NUL byte)."""
        wanted = self.translate_path(self.path)
        if "\0" in wanted:
            raise ValueError("a NUL byte in the path")
        if os.path.isdir(wanted):
            wanted = os.path.join(wanted, "index.html")
        root = os.path.realpath(self.directory)
        resolved = os.path.realpath(wanted)
        if os.path.commonpath([root, resolved]) != root or not os.path.isfile(resolved):
            return None
        return resolved

    def send_head(self):
        try:
            path = self.served_file()
        except ValueError:
            self.send_error(http.HTTPStatus.BAD_REQUEST, "Bad path")
            return None
        if path is None:
            self.send_error(http.HTTPStatus.NOT_FOUND, "File not found")
            return None
        try:
            served = open(path, "rb")
        except OSError:
            self.send_error(http.HTTPStatus.NOT_FOUND, "File not found")
            return None
        try:
            self.send_response(http.HTTPStatus.OK)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Length", str(os.fstat(served.fileno()).st_size))
            self.end_headers()
        except OSError:
            served.close()  # the client went away
            raise
        return served


class _Server(http.server.ThreadingHTTPServer):
    """A thread for each connection, up to a limit: further connections are closed at once."""
    daemon_threads = True

    def __init__(self, address, handler, max_connections):
        self._free = threading.BoundedSemaphore(max_connections)
        super().__init__(address, handler)

    def process_request(self, request, client_address):
        if not self._free.acquire(blocking=False):
            self.shutdown_request(request)
            return
        super().process_request(request, client_address)

    def process_request_thread(self, request, client_address):
        try:
            super().process_request_thread(request, client_address)
        finally:
            self._free.release()

    def handle_error(self, request, client_address):
        pass  # a client that went away, or sent nonsense: nothing for the person serving


def start(folder, port=0, timeout_s=TIMEOUT_S, max_connections=MAX_CONNECTIONS):
    """Starts serving `folder` on 127.0.0.1:`port` (0: any free port) in a background thread;
    returns the server, whose server_address holds the port. Stop it with shutdown()."""
    handler = functools.partial(type("_TimedHandler", (_Handler,), {"timeout": timeout_s}),
                                directory=str(folder))
    server = _Server(("127.0.0.1", port), handler, max_connections)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: tools/web_server.py FOLDER [PORT]")
    folder = sys.argv[1]
    if not os.path.isdir(folder):
        sys.exit(f"kolumbra: there is no folder {folder} to serve; build the page first, as "
                 "./build.sh web does")
    port_text = sys.argv[2] if len(sys.argv) == 3 else str(DEFAULT_PORT)
    # isdigit() and int() also take other scripts' digits and superscripts; 0 is any free port.
    if not re.fullmatch(r"[0-9]{1,5}", port_text) or not 1 <= int(port_text) <= 65535:
        sys.exit(f"kolumbra: {port_text} is not a port; give a number from 1 to 65535, as in "
                 "./build.sh web 8080")
    port = int(port_text)
    try:
        server = start(folder, port)
    except OSError as error:
        sys.exit(f"kolumbra: cannot listen on 127.0.0.1:{port} ({error.strerror}); "
                 "give another port, as in ./build.sh web 8080")
    print(f"Kolumbra is served at http://127.0.0.1:{server.server_address[1]}/ "
          "(Ctrl+C stops)", flush=True)
    try:
        threading.Event().wait()
    except KeyboardInterrupt:
        server.shutdown()


if __name__ == "__main__":
    main()
