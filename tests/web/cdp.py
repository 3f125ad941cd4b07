"""A small client of the browser's remote debugging protocol over Debian's websocket client:
launch headless Chromium, open a page, send commands, wait for events, read screenshots."""
import base64
import json
import os
import shutil
import subprocess
import tempfile
import time
import zlib

import websocket  # python3-websocket


class BrowserError(RuntimeError):
    pass


class Browser:
    """Headless Chromium with WebGL 2 through SwiftShader, debugged on the loopback address."""

    def __init__(self, width=1280, height=720):
        self.profile = tempfile.mkdtemp(prefix="recess-chromium-")
        exe = shutil.which("chromium") or shutil.which("chromium-browser")
        if not exe:
            raise BrowserError("chromium is not installed (scripts/web-setup installs it)")
        args = [
            exe, "--headless=new", "--disable-gpu", "--use-angle=swiftshader",
            "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist", "--no-first-run",
            "--no-default-browser-check", "--disable-background-timer-throttling",
            # Nothing but the page on the loopback address goes over the network.
            "--disable-quic", "--disable-background-networking", "--disable-component-update",
            "--disable-sync",
            "--disable-renderer-backgrounding", "--disable-backgrounding-occluded-windows",
            "--autoplay-policy=user-gesture-required",
            f"--window-size={width},{height}", "--remote-debugging-address=127.0.0.1",
            "--remote-debugging-port=0", f"--user-data-dir={self.profile}", "about:blank",
        ]
        if os.geteuid() == 0:
            args.insert(2, "--no-sandbox")  # Chromium's sandbox refuses to run as root
        self.log = open(os.path.join(self.profile, "chromium.log"), "wb")
        self.proc = subprocess.Popen(args, stdout=self.log, stderr=subprocess.STDOUT)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.time() + 30
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            if self.proc.poll() is not None or time.time() > deadline:
                raise BrowserError("chromium did not start its debugging port")
            time.sleep(0.1)
        time.sleep(0.1)
        port, path = open(port_file).read().split("\n")[:2]
        self.ws = websocket.create_connection(f"ws://127.0.0.1:{port}{path}", timeout=60,
                                              suppress_origin=True)
        self.next_id = 0
        self.events = []

    def close(self):
        try:
            self.ws.close()
        except Exception:
            pass
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def _receive(self):
        msg = json.loads(self.ws.recv())
        if "id" not in msg:
            self.events.append(msg)
        return msg

    def send(self, method, params=None, session=None, timeout=60):
        self.next_id += 1
        mid = self.next_id
        msg = {"id": mid, "method": method, "params": params or {}}
        if session:
            msg["sessionId"] = session
        self.ws.send(json.dumps(msg))
        deadline = time.time() + timeout
        while time.time() < deadline:
            reply = self._receive()
            if reply.get("id") == mid:
                if "error" in reply:
                    raise BrowserError(f"{method}: {reply['error'].get('message')}")
                return reply.get("result", {})
        raise BrowserError(f"{method}: no answer in {timeout} s")

    def new_page(self, context=None):
        """A new tab; `context` (from new_context) gives it storage of its own."""
        params = {"url": "about:blank"}
        if context:
            params["browserContextId"] = context
        target = self.send("Target.createTarget", params)["targetId"]
        session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True})
        return Page(self, session["sessionId"], target)

    def new_context(self):
        """Storage, cache and service workers of their own, as a browser used for the first time."""
        return self.send("Target.createBrowserContext", {})["browserContextId"]


class Page:
    def __init__(self, browser, session, target):
        self.b = browser
        self.session = session
        self.target = target
        self.console = []
        # The browser's own warnings and errors about the page (WebGL's among them), as
        # "level: text".
        self.browser_log = []
        self.scale = 1.0  # screenshot pixels per CSS pixel
        self.wire = 0  # bytes received over the network, with Network enabled
        for domain in ("Page", "Runtime", "Log"):
            self.send(f"{domain}.enable")

    def close(self):
        self.b.send("Target.closeTarget", {"targetId": self.target})

    def send(self, method, params=None, timeout=60):
        result = self.b.send(method, params, self.session, timeout)
        self._drain()
        return result

    def _drain(self):
        mine = [e for e in self.b.events if e.get("sessionId") == self.session]
        # Another page's events wait for that page.
        self.b.events = [e for e in self.b.events if e.get("sessionId") != self.session]
        for e in mine:
            if e["method"] == "Runtime.consoleAPICalled":
                text = " ".join(str(a.get("value", "")) for a in e["params"]["args"])
                self.console.append(text)
                if e["params"]["type"] in ("warning", "error"):
                    self.browser_log.append(f"{e['params']['type']}: {text}")
            elif e["method"] == "Network.loadingFinished":
                self.wire += e["params"].get("encodedDataLength", 0)
            elif e["method"] == "Log.entryAdded":
                entry = e["params"]["entry"]
                if entry["level"] in ("warning", "error"):
                    self.browser_log.append(f"{entry['level']} ({entry['source']}): {entry['text']}")
            elif e["method"] == "Runtime.exceptionThrown":
                d = e["params"]["exceptionDetails"]
                self.console.append("exception: " + d.get("exception", {}).get("description", d.get("text", "")))

    def eval(self, expression, timeout=60):
        r = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                           "awaitPromise": True}, timeout)
        if "exceptionDetails" in r:
            d = r["exceptionDetails"]
            raise BrowserError(f"{expression}: {d.get('exception', {}).get('description', d.get('text'))}")
        return r["result"].get("value")

    def wait_for(self, expression, timeout, what, poll=0.2):
        deadline = time.time() + timeout
        last_error = ""
        while time.time() < deadline:
            try:
                value = self.eval(expression)
            except BrowserError as e:  # the page is between two documents
                value, last_error = None, f" (last: {e})"
            if value:
                return value
            time.sleep(poll)
        raise BrowserError(f"timed out after {timeout} s waiting for {what}{last_error}")

    def navigate(self, url):
        self.send("Page.navigate", {"url": url})

    def reload(self):
        self.send("Page.reload", {"ignoreCache": False})

    def touch(self, kind, points):
        """kind: touchStart, touchMove, touchEnd; points: [(x, y, id), ...] in CSS pixels."""
        tps = [{"x": x, "y": y, "id": i, "radiusX": 8, "radiusY": 8, "force": 1} for x, y, i in points]
        self.send("Input.dispatchTouchEvent", {"type": kind, "touchPoints": tps})

    def tap(self, x, y, hold=0.08):
        self.touch("touchStart", [(x, y, 1)])
        time.sleep(hold)
        self.touch("touchEnd", [])

    def set_screen(self, width, height, density, mobile=True):
        """The page's viewport in CSS pixels at `density` device pixels per CSS pixel."""
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": density, "mobile": mobile,
                   "screenOrientation": {"type": "portraitPrimary" if height > width else "landscapePrimary",
                                         "angle": 0 if height > width else 90}})
        self.scale = density

    def screenshot(self, css_pixels=False):
        """The page as drawn; `css_pixels`: shrunk to one pixel per CSS pixel (quicker to read
        on a dense screen)."""
        params = {"format": "png"}
        if css_pixels and self.scale != 1:
            size = self.eval("[innerWidth, innerHeight]")
            params["clip"] = {"x": 0, "y": 0, "width": size[0], "height": size[1], "scale": 1 / self.scale}
        data = self.send("Page.captureScreenshot", params)["data"]
        image = Image(base64.b64decode(data))
        image.scale = image.width / self.eval("innerWidth")
        return image


class Image:
    """An 8-bit RGB or RGBA PNG, decoded (what Chromium's screenshots are)."""

    def __init__(self, png):
        self.png = png
        pos, chunks, idat = 8, {}, b""
        while pos < len(png):
            n = int.from_bytes(png[pos:pos + 4], "big")
            kind = png[pos + 4:pos + 8]
            body = png[pos + 8:pos + 8 + n]
            if kind == b"IDAT":
                idat += body
            else:
                chunks[kind] = body
            pos += 12 + n
        ihdr = chunks[b"IHDR"]
        self.width = int.from_bytes(ihdr[0:4], "big")
        self.height = int.from_bytes(ihdr[4:8], "big")
        depth, colour, interlace = ihdr[8], ihdr[9], ihdr[12]
        if depth != 8 or colour not in (2, 6) or interlace:
            raise BrowserError(f"unexpected PNG (depth {depth}, colour {colour})")
        self.bpp = 3 if colour == 2 else 4
        self._idat = idat
        self._rows = None  # decoded when a pixel is first read: a saved picture never is

    @property
    def rows(self):
        if self._rows is None:
            self._rows = self._decode()
        return self._rows

    def _decode(self):
        idat = self._idat
        raw = zlib.decompress(idat)
        stride = self.width * self.bpp
        rows, prev = [], bytearray(stride)
        for y in range(self.height):
            f = raw[y * (stride + 1)]
            line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
            for i in range(stride):
                a = line[i - self.bpp] if i >= self.bpp else 0
                b = prev[i]
                c = prev[i - self.bpp] if i >= self.bpp else 0
                if f == 1:
                    line[i] = (line[i] + a) & 255
                elif f == 2:
                    line[i] = (line[i] + b) & 255
                elif f == 3:
                    line[i] = (line[i] + (a + b) // 2) & 255
                elif f == 4:
                    p = a + b - c
                    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                    line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
            rows.append(bytes(line))
            prev = line
        return rows

    scale = 1.0  # pixels per CSS pixel: pixel() and mean() take CSS pixels

    def pixel(self, x, y):
        x = max(0, min(self.width - 1, int(x * self.scale)))
        y = max(0, min(self.height - 1, int(y * self.scale)))
        i = x * self.bpp
        return tuple(self.rows[y][i:i + 3])

    def mean(self, rect):
        """Average colour inside {x, y, w, h}, on a grid of samples."""
        total, n = [0, 0, 0], 0
        for sy in range(1, 8):
            for sx in range(1, 8):
                p = self.pixel(rect["x"] + rect["w"] * sx / 8, rect["y"] + rect["h"] * sy / 8)
                total = [t + c for t, c in zip(total, p)]
                n += 1
        return tuple(t / n for t in total)

    def colours(self, step=16):
        """How many distinct colours (rounded) a coarse grid of the picture holds."""
        seen = set()
        for y in range(0, int(self.height / self.scale), step):
            for x in range(0, int(self.width / self.scale), step):
                seen.add(tuple(c // 16 for c in self.pixel(x, y)))
        return len(seen)
