"""A headless Chromium driven through its DevTools protocol, in Python's standard
library alone: the browser is started with a fresh profile on a free port, and one
page target is spoken to over a WebSocket (RFC 6455, text frames, client-masked).

    with Browser(chromium, width=1000) as b:
        b.go("http://127.0.0.1:8000/")
        b.wait("window.pageReady === true")
        b.key("ArrowRight"); b.click(".method .forward"); b.value("1 + 1")
        b.screenshot("page.png")
"""

import base64
import json
import os
import shutil
import socket
import struct
import subprocess
import tempfile
import time
import urllib.request


class Failed(Exception):
    """The browser or the page did not do what was asked."""


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


# How long the browser may take to answer: to start, to reply on its socket, or for
# a condition of the page to hold. A quiet machine takes well under a second for any
# of them, and under a load of three times its cores seconds; but CI runs its steps
# at once, fifteen plants' copies among them, and there a page took more than a
# minute to be ready. A wall limit: the browser's waits use no processor time to
# cap. It is also what a plant that breaks the page costs for each wait of its
# check, so five minutes here made the plants step wait a quarter of an hour on one
# plant; two and a half is the compromise.
WAIT_S = 150
# the most a wait for a page at work may take: a hang's guard, by minutes
WORK_S = 1800


class Socket:
    def __init__(self, url):
        host, rest = url[len("ws://") :].split("/", 1)
        name, port = host.split(":")
        self.sock = socket.create_connection((name, int(port)), timeout=WAIT_S)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall(
            (
                f"GET /{rest} HTTP/1.1\r\nHost: {host}\r\nUpgrade: websocket\r\n"
                f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                "Sec-WebSocket-Version: 13\r\n\r\n"
            ).encode()
        )
        head = b""
        while b"\r\n\r\n" not in head:
            chunk = self.sock.recv(1)
            if not chunk:
                raise Failed("the browser closed the DevTools socket")
            head += chunk
        if b" 101 " not in head.split(b"\r\n")[0]:
            raise Failed(f"no WebSocket: {head[:80]!r}")

    def send(self, text):
        data = text.encode()
        mask = os.urandom(4)
        n = len(data)
        if n < 126:
            head = struct.pack("!BB", 0x81, 0x80 | n)
        elif n < 1 << 16:
            head = struct.pack("!BBH", 0x81, 0x80 | 126, n)
        else:
            head = struct.pack("!BBQ", 0x81, 0x80 | 127, n)
        self.sock.sendall(head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))

    def exactly(self, n):
        out = bytearray()
        while len(out) < n:
            chunk = self.sock.recv(n - len(out))
            if not chunk:
                raise Failed("the browser closed the DevTools socket")
            out += chunk
        return bytes(out)

    def receive(self):
        message = b""
        while True:
            b0, b1 = self.exactly(2)
            n = b1 & 0x7F
            if n == 126:
                (n,) = struct.unpack("!H", self.exactly(2))
            elif n == 127:
                (n,) = struct.unpack("!Q", self.exactly(8))
            payload = self.exactly(n)
            message += payload
            if b0 & 0x80:
                return message.decode()


class Browser:
    def __init__(self, chromium, width=1000, height=900, mobile=False):
        self.chromium, self.width, self.height, self.mobile = chromium, width, height, mobile
        self.id = 0

    def __enter__(self):
        self.profile = tempfile.mkdtemp(prefix="web-chromium-")
        port = free_port()
        command = [
            self.chromium,
            "--headless",
            "--disable-gpu",
            "--no-first-run",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            f"--user-data-dir={self.profile}",
            f"--remote-debugging-port={port}",
            f"--window-size={self.width},{self.height}",
            "about:blank",
        ]
        if os.geteuid() == 0:
            command.insert(1, "--no-sandbox")
        self.process = subprocess.Popen(
            command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL
        )
        deadline = time.monotonic() + WAIT_S
        while True:
            try:
                # one try of many: a try that times out is made again until the deadline
                with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=2) as r:
                    pages = [t for t in json.load(r) if t["type"] == "page"]
                if pages:
                    break
            except OSError:
                pass
            if time.monotonic() > deadline or self.process.poll() is not None:
                self.__exit__(None, None, None)
                raise Failed(f"{self.chromium} gave no DevTools page on port {port}")
            time.sleep(0.1)
        self.socket = Socket(pages[0]["webSocketDebuggerUrl"])
        self.call("Runtime.enable")
        self.call("Page.enable")
        self.call(
            "Emulation.setDeviceMetricsOverride",
            width=self.width,
            height=self.height,
            deviceScaleFactor=1,
            mobile=self.mobile,
        )
        return self

    def __exit__(self, *exc):
        if hasattr(self, "socket"):  # not yet there when __enter__ gives up
            self.socket.sock.close()
        self.process.terminate()
        try:  # asked to end, then made to: no verdict waits on this
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def call(self, method, until=None, **params):
        """method's result; with until, an event's name, returned once that event has
        come too, before the reply or after it."""
        self.id += 1
        ident = self.id
        self.socket.send(json.dumps({"id": ident, "method": method, "params": params}))
        result, came = None, until is None
        while result is None or not came:
            message = json.loads(self.socket.receive())
            if message.get("id") == ident:
                if "error" in message:
                    raise Failed(f"{method}: {message['error']}")
                result = message["result"]
            elif until is not None and message.get("method") == until:
                came = True
        return result

    def pause_time(self):
        """Stops the page's clock (Emulation.setVirtualTimePolicy): from now on its
        timers fire only as advance() lets its virtual time run, however busy the
        machine. Nothing undoes it: a browser of its own for the test that needs it."""
        self.call("Emulation.setVirtualTimePolicy", policy="pause")

    def advance(self, ms):
        """Lets the page's virtual time run ms further, every timer that falls due in
        them fired in order, and returns once it has, the clock paused again (the
        event Emulation.virtualTimeBudgetExpired, which may come before the reply)."""
        self.call(
            "Emulation.setVirtualTimePolicy",
            until="Emulation.virtualTimeBudgetExpired",
            policy="advance",
            budget=ms,
        )

    def value(self, expression):
        """The value of a JavaScript expression in the page, awaited if a promise."""
        result = self.call(
            "Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True
        )
        if "exceptionDetails" in result:
            raise Failed(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def go(self, url):
        self.call("Page.navigate", url=url)

    def wait(self, condition, timeout=WAIT_S, working=False):
        """Until condition holds, or timeout seconds pass. With working (a run that
        takes the page minutes on a busy machine: 10^5 forest-worst edges), the
        timeout counts only the time the browser spends idle, at most WORK_S in all:
        while its processes spend processor time, the page is still at work."""
        start = last = time.monotonic()
        spent = self.processor() if working else 0
        idle_since = start
        while True:
            try:
                if self.value(condition):
                    return
            except Failed:
                pass
            now = time.monotonic()
            if working and now - last >= 5:
                used = self.processor()
                if used - spent >= 0.1:
                    idle_since = now
                last, spent = now, used
            if now - idle_since > timeout or now - start > WORK_S:
                raise Failed(f"the page never had {condition}")
            time.sleep(0.02)

    def processor(self):
        """The processor time, in seconds, the browser's processes have spent."""
        tick = os.sysconf("SC_CLK_TCK")
        parent, spent = {}, {}
        for name in os.listdir("/proc"):
            if name.isdigit():
                try:
                    with open(f"/proc/{name}/stat") as f:
                        fields = f.read().rsplit(")", 1)[1].split()
                except OSError:  # gone between the listing and the reading
                    continue
                parent[int(name)] = int(fields[1])
                spent[int(name)] = (int(fields[11]) + int(fields[12])) / tick
        mine = {self.process.pid}
        for pid in sorted(parent):
            chain, p = [], pid
            while p in parent and p not in mine and p > 1:
                chain.append(p)
                p = parent[p]
            if p in mine:
                mine.update(chain)
        return sum(spent.get(pid, 0) for pid in mine)

    def key(self, key):
        """A key pressed and released, as the keyboard sends it."""
        codes = {
            "ArrowRight": 39,
            "ArrowLeft": 37,
            "Home": 36,
            "End": 35,
            "PageDown": 34,
            "PageUp": 33,
            " ": 32,
            "Enter": 13,
        }
        code = codes.get(key, ord(key.upper()[0]))
        text = key if len(key) == 1 else ""
        for kind in ("keyDown", "keyUp"):
            self.call(
                "Input.dispatchKeyEvent",
                type=kind,
                key=key,
                code="Space" if key == " " else key,
                windowsVirtualKeyCode=code,
                text=text if kind == "keyDown" else "",
            )

    def click(self, selector):
        """A mouse click at the middle of the element, as a user makes it."""
        box = self.value(
            f"(() => {{ const e = document.querySelector({json.dumps(selector)});"
            "e.scrollIntoView({block: 'center'}); const r = e.getBoundingClientRect();"
            "return [r.x + r.width / 2, r.y + r.height / 2]; })()"
        )
        for kind in ("mousePressed", "mouseReleased"):
            self.call(
                "Input.dispatchMouseEvent",
                type=kind,
                x=box[0],
                y=box[1],
                button="left",
                clickCount=1,
            )

    def screenshot(self, path, full=True):
        params = {"format": "png"}
        if full:
            # what the page lays out only near the window (content-visibility: auto,
            # as comp_dfs's long lists) laid out too, for the picture of the whole
            self.value(
                "(() => { const s = document.createElement('style'); s.id = 'shot-all';"
                " s.textContent = '* { content-visibility: visible !important; }';"
                " document.head.append(s); })()"
            )
            size = self.value(
                # the whole page is laid out at once, with no scroll bar: the window's width
                "[window.innerWidth, document.documentElement.scrollHeight]"
            )
            params["clip"] = {"x": 0, "y": 0, "width": size[0], "height": size[1], "scale": 1}
            params["captureBeyondViewport"] = True
        data = self.call("Page.captureScreenshot", **params)["data"]
        if full:
            self.value("document.getElementById('shot-all').remove()")
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))
