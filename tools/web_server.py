#!/usr/bin/env python3
"""Serves a folder over HTTP on 127.0.0.1 only: the page that plays in a browser.

    tools/web_server.py FOLDER [PORT]     prints the address, serves until Ctrl+C

The browser test and the benchmark start the same server inside their own process."""

import functools
import http.server
import sys
import threading


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    # Browsers compile WebAssembly while it downloads only when it comes with its own type.
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def end_headers(self):
        # A page reloaded after a new build must not run an old kolumbra.wasm.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        pass


def start(folder, port=0):
    """Starts serving `folder` on 127.0.0.1:`port` (0: any free port) in a background thread;
    returns the server, whose server_address holds the port. Stop it with shutdown()."""
    handler = functools.partial(_QuietHandler, directory=str(folder))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    if len(sys.argv) not in (2, 3) or not (len(sys.argv) == 2 or sys.argv[2].isdigit()):
        sys.exit("usage: tools/web_server.py FOLDER [PORT]")
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 8000
    try:
        server = start(sys.argv[1], port)
    except OSError as error:
        sys.exit(f"web_server: cannot listen on 127.0.0.1:{port} ({error.strerror}); "
                 "give another port, as in ./build.sh web 8080")
    print(f"Kolumbra is served at http://127.0.0.1:{server.server_address[1]}/ "
          "(Ctrl+C stops)", flush=True)
    try:
        threading.Event().wait()
    except KeyboardInterrupt:
        server.shutdown()


if __name__ == "__main__":
    main()
