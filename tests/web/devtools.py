"""Headless Chromium driven through its DevTools protocol, by a small WebSocket client of our
own on Python's standard library (no browser download, no packages)."""

import base64
import hashlib
import http.client
import json
import os
import shutil
import signal
import socket
import struct
import subprocess
import time
import urllib.parse
from collections import deque
from pathlib import Path


class DevToolsError(RuntimeError):
    pass


class WebSocket:
    """A client WebSocket (RFC 6455) for text messages: enough to speak the DevTools protocol."""

    _ACCEPT_GUID = b"258EAFA5-E914-47DA-95CA-C5AB0DC85B11"
    _TEXT, _CLOSE, _PING, _PONG = 0x1, 0x8, 0x9, 0xA

    def __init__(self, url, timeout_s):
        address = urllib.parse.urlsplit(url)
        if address.scheme != "ws":
            raise DevToolsError(f"not a ws:// address: {url}")
        self._socket = socket.create_connection((address.hostname, address.port), timeout_s)
        key = base64.b64encode(os.urandom(16))
        path = address.path + (f"?{address.query}" if address.query else "")
        self._socket.sendall(
            f"GET {path} HTTP/1.1\r\nHost: {address.netloc}\r\nUpgrade: websocket\r\n"
            f"Connection: Upgrade\r\nSec-WebSocket-Key: {key.decode()}\r\n"
            "Sec-WebSocket-Version: 13\r\n\r\n".encode())
        response = b""
        while b"\r\n\r\n" not in response:
            chunk = self._socket.recv(4096)
            if not chunk:
                raise DevToolsError("the browser closed the connection during the handshake")
            response += chunk
        head, self._pending = response.split(b"\r\n\r\n", 1)
        lines = head.decode("latin-1").split("\r\n")
        if " 101 " not in lines[0] + " ":
            raise DevToolsError(f"the browser refused the WebSocket: {lines[0]}")
        headers = dict(line.split(": ", 1) for line in lines[1:] if ": " in line)
        accept = {name.lower(): value for name, value in headers.items()}.get("sec-websocket-accept")
        expected = base64.b64encode(hashlib.sha1(key + self._ACCEPT_GUID).digest()).decode()
        if accept != expected:
            raise DevToolsError("the browser's WebSocket handshake did not answer our key")

    def settimeout(self, timeout_s):
        self._socket.settimeout(timeout_s)

    def send_text(self, text):
        self._send_frame(self._TEXT, text.encode())

    def receive_text(self):
        """The next text message; answers pings meanwhile."""
        message = b""
        while True:
            final, opcode, payload = self._receive_frame()
            if opcode == self._PING:
                self._send_frame(self._PONG, payload)
            elif opcode == self._CLOSE:
                raise DevToolsError("the browser closed the DevTools connection")
            elif opcode != self._PONG:
                message += payload
                if final:
                    return message.decode()

    def close(self):
        try:
            self._send_frame(self._CLOSE, b"")
        except OSError:
            pass
        self._socket.close()

    def _send_frame(self, opcode, payload):
        header = bytes([0x80 | opcode])
        size = len(payload)
        if size < 126:
            header += bytes([0x80 | size])
        elif size < 1 << 16:
            header += bytes([0x80 | 126]) + struct.pack("!H", size)
        else:
            header += bytes([0x80 | 127]) + struct.pack("!Q", size)
        # A client masks what it sends.
        mask = os.urandom(4)
        repeated = (mask * (size // 4 + 1))[:size]
        masked = (int.from_bytes(payload, "big") ^ int.from_bytes(repeated, "big")).to_bytes(
            size, "big")
        self._socket.sendall(header + mask + masked)

    def _receive_exactly(self, size):
        while len(self._pending) < size:
            chunk = self._socket.recv(max(65536, size - len(self._pending)))
            if not chunk:
                raise DevToolsError("the browser closed the DevTools connection")
            self._pending += chunk
        data, self._pending = self._pending[:size], self._pending[size:]
        return data

    def _receive_frame(self):
        first, second = self._receive_exactly(2)
        size = second & 0x7F
        if size == 126:
            (size,) = struct.unpack("!H", self._receive_exactly(2))
        elif size == 127:
            (size,) = struct.unpack("!Q", self._receive_exactly(8))
        mask = self._receive_exactly(4) if second & 0x80 else None
        payload = self._receive_exactly(size)
        if mask:
            repeated = (mask * (size // 4 + 1))[:size]
            payload = (int.from_bytes(payload, "big") ^ int.from_bytes(repeated, "big")).to_bytes(
                size, "big")
        return bool(first & 0x80), first & 0x0F, payload


class DevTools:
    """One DevTools session over a WebSocket: commands with their answers, events kept in order."""

    def __init__(self, url, timeout_s=10):
        self._socket = WebSocket(url, timeout_s)
        self._timeout_s = timeout_s
        self._next_id = 0
        self.events = deque()

    def close(self):
        self._socket.close()

    def call(self, method, params=None, timeout_s=None):
        self._next_id += 1
        command_id = self._next_id
        self._socket.send_text(json.dumps({"id": command_id, "method": method,
                                           "params": params or {}}))
        deadline = time.monotonic() + (timeout_s or self._timeout_s)
        while True:
            message = self._receive(deadline, method)
            if message.get("id") == command_id:
                if "error" in message:
                    raise DevToolsError(f"{method}: {message['error'].get('message')}")
                return message.get("result", {})
            if "method" in message:
                self.events.append(message)

    def wait_for_event(self, method, timeout_s):
        deadline = time.monotonic() + timeout_s
        while True:
            for event in list(self.events):
                if event["method"] == method:
                    self.events.remove(event)
                    return event.get("params", {})
            message = self._receive(deadline, method)
            if "method" in message:
                self.events.append(message)

    def evaluate(self, expression, await_promise=False):
        """The value of a JavaScript expression in the page."""
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": await_promise})
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise DevToolsError(f"the page threw: {text}")
        return result["result"].get("value")

    def _receive(self, deadline, waiting_for):
        left_s = deadline - time.monotonic()
        if left_s <= 0:
            raise DevToolsError(f"no answer from the browser for {waiting_for} in time")
        self._socket.settimeout(left_s)
        try:
            return json.loads(self._socket.receive_text())
        except socket.timeout:
            raise DevToolsError(f"no answer from the browser for {waiting_for} in time") from None


def find_chromium():
    """Chromium from KOLUMBRA_CHROMIUM or the PATH; raises with the mend when there is none."""
    named = os.environ.get("KOLUMBRA_CHROMIUM")
    found = named or shutil.which("chromium") or shutil.which("chromium-browser")
    if not found or not shutil.which(found):
        raise DevToolsError("no Chromium found: install Debian's chromium (apt-get install "
                            "chromium) or name one in KOLUMBRA_CHROMIUM")
    return found


class Chromium:
    """A headless Chromium whose home and profile lie in `folder`, so that it writes nothing
    elsewhere; as a context manager it is shut down, with all its processes, at the end."""

    def __init__(self, folder, extra_flags=(), start_timeout_s=20):
        self.folder = Path(folder)
        profile = self.folder / "profile"
        home = self.folder / "home"
        profile.mkdir(parents=True)
        home.mkdir()
        flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--mute-audio", f"--user-data-dir={profile}",
                 "--remote-debugging-port=0", "--window-size=1280,1024", *extra_flags]
        # Chromium refuses to run as root inside its sandbox.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            flags.append("--no-sandbox")
        self._log = open(self.folder / "chromium.log", "wb")
        environment = {**os.environ, "HOME": str(home), "XDG_CONFIG_HOME": str(home / ".config"),
                       "XDG_CACHE_HOME": str(home / ".cache")}
        self.process = subprocess.Popen([find_chromium(), *flags, "about:blank"],
                                        stdin=subprocess.DEVNULL, stdout=self._log,
                                        stderr=subprocess.STDOUT, env=environment,
                                        start_new_session=True)
        try:
            self.port = self._wait_for_port(profile / "DevToolsActivePort", start_timeout_s)
        except BaseException:
            self.close()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()

    def _wait_for_port(self, port_file, timeout_s):
        deadline = time.monotonic() + timeout_s
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise DevToolsError(f"Chromium ended at start (status {self.process.returncode}); "
                                    f"see {self.folder / 'chromium.log'}")
            if port_file.exists():
                lines = port_file.read_text().split()
                if lines:
                    return int(lines[0])
            time.sleep(0.02)
        raise DevToolsError(f"Chromium did not open its DevTools port in {timeout_s} s")

    def log_tail(self, lines):
        """The last lines Chromium wrote to its standard output and error."""
        self._log.flush()
        text = (self.folder / "chromium.log").read_text(errors="replace")
        return text.splitlines()[-lines:]

    def targets(self):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        try:
            connection.request("GET", "/json/list")
            return json.loads(connection.getresponse().read())
        finally:
            connection.close()

    def open_page(self, timeout_s=10):
        """A DevTools session with the browser's first page."""
        page = next(target for target in self.targets() if target["type"] == "page")
        return DevTools(page["webSocketDebuggerUrl"], timeout_s)

    def open_browser(self, timeout_s=10):
        """A DevTools session with the browser itself (its processes, its windows)."""
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        try:
            connection.request("GET", "/json/version")
            version = json.loads(connection.getresponse().read())
        finally:
            connection.close()
        return DevTools(version["webSocketDebuggerUrl"], timeout_s)

    def close(self):
        if self.process.poll() is None:
            # The whole process group is ours: the browser and the helpers it started.
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
        try:
            os.killpg(self.process.pid, signal.SIGKILL)  # helpers that outlived the browser
        except ProcessLookupError:
            pass
        self._log.close()
