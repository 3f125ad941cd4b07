#!/usr/bin/python3
"""The browser build in a real browser: headless Chromium, driven through its remote debugging
protocol, plays the page served on the loopback address.

    tests/web/web_test.py http://127.0.0.1:PORT/ [--shots DIR]

Each check prints one line; the last line counts them ("N passed, N failed").
"""
import argparse
import json
import os
import subprocess
import tempfile
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

WIDTH, HEIGHT = 1280, 720
# Phone screens in CSS pixels, each at a plain and a dense screen; every density the canvas,
# SDL, the GL viewport and the layout must agree at.
PHONE = (844, 390)
PHONE_DENSITIES = (1, 3)
SMALL_PHONE = (568, 320)  # a smaller phone held sideways
DENSITIES = (1, 2, 2.625, 3, 4)
MAX_RENDER_DENSITY = 2  # the page draws at most this many pixels per CSS pixel
# Log lines about the program's surroundings, not the game: the browser's and the desktop's differ.
PLATFORM_LINES = ("browser:", "sound:", "audio:", "render:", "window:", "headless:", "replay:", "record")


class Run:
    def __init__(self, base, shots):
        self.root = base.rstrip("/") + "/"
        self.base = self.root + "test.html"      # the test's page: store setter, ?scene=
        self.release = self.root + "index.html"  # the page players get
        self.shots = shots
        self.passed = 0
        self.failed = 0
        self.figures = {}
        self.pages = []
        self.retired = []  # (console, browser log) of the pages closed on the way
        self.only = ""  # only the checks with one of these (comma-separated) in their name

    def check(self, name, fn):
        if self.only and not any(part in name for part in self.only.split(",")):
            return
        started = time.time()
        try:
            fn()
            self.passed += 1
            print(f"PASS {name} ({time.time() - started:.1f} s)", flush=True)
        except Exception as e:  # a failed check is reported and the next one runs
            self.failed += 1
            print(f"FAIL {name}: {e}", flush=True)
            if not isinstance(e, (AssertionError, cdp.BrowserError)):
                traceback.print_exc()

    def retire(self, page):
        """Closes a page, keeping what it logged for the check of every page's log."""
        page._drain()
        self.retired.append((list(page.console), list(page.browser_log)))
        self.pages.remove(page)
        page.close()

    def save(self, image, name):
        if self.shots:
            with open(os.path.join(self.shots, name + ".png"), "wb") as f:
                f.write(image.png)


# Headless Chromium lets any page play sound; phones' browsers let sound start only from a tap or
# a key, while the page handles it. Before the page's own scripts this holds every page to that
# rule: a new AudioContext starts suspended and resume() does nothing, unless the user is
# interacting with the page at that moment (a context once started may be resumed later, as in
# the browsers).
GESTURE_RULE = """(() => {
    const Real = window.AudioContext || window.webkitAudioContext;
    if (!Real) return;
    const resume = Real.prototype.resume;
    Real.prototype.resume = function () {
        if (!this.__started && !navigator.userActivation.isActive) return Promise.resolve();
        this.__started = true;
        return resume.call(this);
    };
    class Held extends Real {
        constructor(...options) {
            super(...options);
            if (navigator.userActivation.isActive) this.__started = true;
            else this.suspend();
        }
    }
    window.AudioContext = Held;
    if (window.webkitAudioContext) window.webkitAudioContext = Held;
})();"""


def open_phone_page(browser, run, width=WIDTH, height=HEIGHT, density=1, fresh=False):
    """A phone screen with touch; `fresh`: storage of its own, as on a first launch."""
    page = browser.new_page(browser.new_context() if fresh else None)
    page.send("Page.addScriptToEvaluateOnNewDocument", {"source": GESTURE_RULE})
    page.set_screen(width, height, density)
    page.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
    run.pages.append(page)
    return page
def load(page, url=None, timeout=90, reload=True):
    """Opens `url` (or reloads; with reload False the page reloads itself) and waits for the new
    page's first screen."""
    if reload:
        page.eval("window.recessStale = true")
    if url:
        page.navigate(url)
    elif reload:
        page.reload()
    page.wait_for("!window.recessStale && typeof recess !== 'undefined' && "
                  "(recess.firstFrameAt > 0 || recess.failed !== '')", timeout, "the first screen")
    failed = page.eval("recess.failed")
    assert not failed, f"the page failed: {failed}"


def probe(page, question):
    return page.eval(f"recess.probe({question!r})")


def centre(rect):
    return rect["x"] + rect["w"] / 2, rect["y"] + rect["h"] / 2


def log_has(page, text):
    return page.eval(f"recess.log.some(l => l.includes({text!r}))")


def near(a, b, tolerance):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("base")
    ap.add_argument("--shots", default="")
    ap.add_argument("--desktop", default="", help="the desktop program, for the page's replay")
    ap.add_argument("--site", default="", help="the site's folder: a server of its own for the visits")
    ap.add_argument("--wave-timeout", type=float, default=240)
    ap.add_argument("--only", default="", help="only the checks whose name has one of these (a,b) in it")
    a = ap.parse_args()
    if a.shots:
        os.makedirs(a.shots, exist_ok=True)
    run = Run(a.base, a.shots)
    run.only = a.only
    browser = cdp.Browser(WIDTH, HEIGHT)
    try:
        phones(run, browser)
        run.check("844x390@3: GAME OVER's buttons are a fingertip across", lambda: game_over_fits_a_finger(run, browser))
        # The timed visits share the browser with no other game running.
        for page in list(run.pages):
            run.retire(page)
        if a.site:
            run.check("a phone's first visit, a repeat visit and an offline reload open the game",
                      lambda: first_visit_repeat_and_offline(run, browser, a.site))
        if a.desktop:
            run.check("a touch run recorded in the page at 844x390 density 3, turned mid-run, replays the same on the desktop",
                      lambda: page_run_replays_on_desktop(run, browser, a.desktop))
            run.check("a run the desktop recorded replays the same in the page, from its own progress and screen",
                      lambda: desktop_run_replays_in_page(run, browser, a.desktop))
        play(run, browser, a)
        run.check("WATCH on GAME OVER plays the last seconds in the page, and a key or a tap skips them",
                  lambda: watch_in_the_page(run, browser))
        run.check("no WebGL error or warning and no script error in any page", lambda: page_logs_clean(run))
    finally:
        browser.close()
    for k, v in run.figures.items():
        print(f"figure: {k} = {v}")
    print(f"{run.passed} passed, {run.failed} failed")
    return 0 if run.failed == 0 and run.passed > 0 else 1


def page_logs_clean(run):
    problems = []
    logs = run.retired[:]
    for page in run.pages:
        page._drain()
        logs.append((page.console, page.browser_log))
    for console, browser_log in logs:
        problems += [line for line in console if line.startswith("exception:")]
        # Only the test reads the picture back (the particles' check): the driver's note that
        # this stalls is about the test, not the game.
        problems += [line for line in browser_log
                     if ("WebGL" in line or "GL_" in line or "GL ERROR" in line)
                     and "GPU stall due to ReadPixels" not in line]
    assert not problems, f"{len(problems)} problems, first: " + "; ".join(problems[:3])


def audio_state(page):
    return page.eval("Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'")


def sizes_agree(page, density):
    """The canvas's backing store, the GL picture and the UI layout are one size, the page's CSS
    size times the density (at most MAX_RENDER_DENSITY); returns that size."""
    # A few frames for the page to follow a changed screen.
    page.eval("new Promise(done => { let n = 0; (function f() { if (++n > 4) done(); else requestAnimationFrame(f); })(); })")
    got = page.eval("""(() => {
        const c = document.getElementById('canvas');
        const gl = Module.ctx;
        return {css: [c.clientWidth, c.clientHeight], canvas: [c.width, c.height],
                gl: [gl.drawingBufferWidth, gl.drawingBufferHeight],
                viewport: Array.from(gl.getParameter(gl.VIEWPORT)), layout: recess.probe('layout')};
    })()""")
    ratio = min(density, MAX_RENDER_DENSITY)
    want = [round(got["css"][0] * ratio), round(got["css"][1] * ratio)]
    assert got["canvas"] == want, f"at density {density} the canvas is {got}, not {want}"
    assert got["gl"] == want and got["viewport"][2:] == want, f"at density {density} GL draws {got}"
    assert [round(v) for v in got["layout"]] == want, f"at density {density} the layout is {got}"
    return want


def consent_and_first_screen(run, page, width, height, density, label):
    """A first launch on a phone: sound waits for a tap, one tap on the consent panel's button
    closes it, and PLAY is drawn green where the layout puts it (at every density)."""
    load(page, run.release)
    wait_game_seconds(page, 1.0)
    accept = probe(page, "rect:Accept")
    assert accept and accept["shown"], f"no consent panel on a first launch: {accept}"
    run.save(page.screenshot(), f"consent-{label}")
    # The browser's rule: no sound before a gesture (the check can fail: the page must ask).
    assert audio_state(page) == "suspended", f"sound before any tap: {audio_state(page)}"
    page.tap(*centre(accept))
    page.wait_for("!(recess.probe('rect:Accept') || {}).shown", 5, "the consent panel to close after one tap")
    page.wait_for("Module.SDL2.audioContext.state === 'running'", 5, "sound after the first tap")
    wait_game_seconds(page, 0.8)
    # After a tap the hints speak of touches, not keys.
    hint = probe(page, "text:Controls Hint")
    assert hint and "J punch" not in hint and "Stick" in hint, f"the hint after a tap: {hint!r}"
    fingers_fit(page, "the first screen")
    play_at = None
    for d in (density,) + tuple(x for x in DENSITIES if x != density):
        page.set_screen(width, height, d)
        sizes_agree(page, d)
        play_button = probe(page, "rect:Play Button")
        assert play_button and play_button["shown"], "no PLAY button drawn"
        assert 0 < play_button["x"] < width and 0 < play_button["y"] < height, play_button
        if play_at:  # laid out in CSS pixels, the button stays where it was
            assert near([play_button[k] for k in "xywh"], play_at, 1.5), (d, play_button, play_at)
        play_at = [play_button[k] for k in "xywh"]
        shot = page.screenshot(css_pixels=True)
        r, g, b = shot.mean(play_button)
        assert g > r + 40 and g > b + 20, f"at density {d} PLAY is not drawn green at its place ({r:.0f},{g:.0f},{b:.0f})"
    page.set_screen(width, height, density)
    sizes_agree(page, density)
    run.save(page.screenshot(), f"first-screen-{label}")
    return probe(page, "rect:Play Button")


def small_buttons(page, smallest=48):
    """The shown buttons less than `smallest` CSS pixels either way (a fingertip)."""
    return [f"{b['name']} {round(b['rect']['w'])}x{round(b['rect']['h'])}" for b in probe(page, "buttons")
            if b["rect"]["shown"] and min(b["rect"]["w"], b["rect"]["h"]) < smallest]


def fingers_fit(page, where):
    small = small_buttons(page)
    assert not small, f"buttons on {where} smaller than a fingertip: {small}"


def safe_area_kept(page, density):
    """On a phone with a notch the game stays inside the safe area, the HUD with it."""
    insets = {"left": 44, "right": 30, "top": 0, "bottom": 18}
    page.send("Emulation.setSafeAreaInsetsOverride", {"insets": insets})
    try:
        box = page.eval("(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
                        " return [r.left, r.top, r.width, r.height, innerWidth, innerHeight]; })()")
        want = [insets["left"], insets["top"], box[4] - insets["left"] - insets["right"],
                box[5] - insets["top"] - insets["bottom"]]
        assert near(box[:4], want, 0.5), f"the canvas is at {box[:4]}, not inside the safe area {want}"
        sizes_agree(page, density)
    finally:
        page.send("Emulation.setSafeAreaInsetsOverride", {"insets": {}})
    sizes_agree(page, density)


def start_fight(page, play_button, run, label):
    """Taps PLAY and closes an interstitial as a player would; returns the joystick's rect."""
    page.tap(*centre(play_button))
    page.wait_for("!recess.probe('rect:Play Button') || !recess.probe('rect:Play Button').shown",
                  10, "the first screen to close after tapping PLAY")
    deadline = time.time() + 30
    while time.time() < deadline:
        stick = probe(page, "rect:Joystick")
        ad = probe(page, "rect:AdInterstitial")
        if ad and ad["shown"]:
            close = probe(page, "rect:Close")
            if close and close["shown"]:
                run.save(page.screenshot(), f"interstitial-{label}")
                page.tap(*centre(close))
                time.sleep(1.0)
        elif stick and stick["shown"]:
            break
        time.sleep(0.3)
    return page.wait_for(
        "recess.probe('rect:Joystick') && recess.probe('rect:Joystick').shown && recess.probe('rect:Joystick')",
        5, "the touch controls")


def wait_game_seconds(page, seconds):
    """Waits until the game's clock moved on `seconds` (a slow machine draws fewer frames)."""
    t0 = probe(page, "time")
    page.wait_for(f"recess.probe('time') >= {t0 + seconds}", 30 + seconds * 10, f"{seconds} s of game time")


def hud_drawn(page, run, label, height):
    wait_game_seconds(page, 1.2)  # the fade-in
    shot = page.screenshot(css_pixels=True)
    run.save(shot, f"fight-{label}")
    for name, test in (
        ("Punch", lambda c: c[0] > c[1] + 60 and c[0] > c[2] + 60),  # red
        ("Jump", lambda c: c[1] > c[0] + 40 and c[1] > c[2] + 20),   # green
        ("Defend", lambda c: c[2] > c[0] + 60),                      # blue
    ):
        rect = probe(page, "rect:" + name)
        assert rect and rect["shown"], f"no {name} button"
        colour = shot.mean({"x": rect["x"] + rect["w"] * 0.3, "y": rect["y"] + rect["h"] * 0.6,
                            "w": rect["w"] * 0.4, "h": rect["h"] * 0.2})
        assert test(colour), f"the {name} button is not drawn at its place: {colour}"
    # The stick's knob, a white disc in its middle, stands out from the street beside it.
    stick = probe(page, "rect:Joystick")
    knob = shot.mean({"x": stick["x"] + stick["w"] * 0.42, "y": stick["y"] + stick["h"] * 0.42,
                      "w": stick["w"] * 0.16, "h": stick["h"] * 0.16})
    outside = shot.mean({"x": stick["x"] + stick["w"] * 1.2, "y": stick["y"], "w": stick["w"] * 0.3,
                         "h": stick["h"]})
    assert min(knob) > 200 and sum(knob) > sum(outside) + 60, \
        f"the joystick is not drawn (knob {knob}, beside it {outside})"
    health = probe(page, "rect:Player Health")
    assert health and health["shown"] and health["y"] < height / 3, f"no health bar at the top: {health}"


def paused(page):
    return page.eval("!!(recess.probe('rect:Pause') && recess.probe('rect:Pause').shown)")


def game_time_stands(page, seconds=0.6):
    t0 = probe(page, "time")
    time.sleep(seconds)
    return probe(page, "time") == t0


def set_visibility(page, hidden):
    """What the browser does when the phone locks or another app comes up: the page's
    visibility changes and the visibilitychange event fires."""
    page.eval(f"""Object.defineProperty(document, 'visibilityState', {{value: {'"hidden"' if hidden else '"visible"'}, configurable: true}});
                 Object.defineProperty(document, 'hidden', {{value: {str(hidden).lower()}, configurable: true}});
                 document.dispatchEvent(new Event('visibilitychange'));""")


def served(site):
    """A server of the site of its own (a fresh origin: no service worker, nothing cached), and a
    way to stop it."""
    serve = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                         "scripts", "web-serve")
    proc = subprocess.Popen(["/usr/bin/python3", serve, site, "--port", "0"], stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, env={**os.environ, "RECESS_WEB_QUIET": "1"})
    line = proc.stdout.readline().decode()
    address = line.strip().rsplit(" ", 1)[-1]
    assert address.startswith("http://127.0.0.1:"), f"the server did not start: {line!r}"
    return proc, address


def phone_on_a_mobile_network(browser, run, context):
    """A tab as a phone on a mobile network opens it: 9 Mbit/s, 60 ms there and back, a
    processor four times slower."""
    page = browser.new_page(context)
    run.pages.append(page)
    page.set_screen(*PHONE, 3)
    page.send("Network.enable")
    page.send("Network.emulateNetworkConditions",
              {"offline": False, "latency": 60, "downloadThroughput": 9e6 / 8,
               "uploadThroughput": 9e6 / 8})
    page.send("Emulation.setCPUThrottlingRate", {"rate": 4})
    return page


def start_up(page):
    """When the page's files were in, the program's runtime ready, the game started (content
    read, first scene loaded) and the first screen drawn, in s after navigation."""
    return [round(t / 1000, 2) for t in page.eval("[recess.loadedAt, recess.readyAt, recess.startedAt, recess.firstFrameAt]")]


def first_visit_repeat_and_offline(run, browser, site):
    """The page players get on a phone on a mobile network. Reports the bytes on the wire and
    the times of a first visit; then a second visit (a new tab of the same browser: the service
    worker and its cache) and a reload, then a reload with the server gone."""
    server, address = served(site)
    try:
        context = browser.new_context()
        page = phone_on_a_mobile_network(browser, run, context)
        page.wire = 0
        load(page, address + "index.html", timeout=180)
        run.figures["first visit: bytes on the wire (MB; goal 2.5)"] = round(page.wire / 1e6, 2)
        run.figures["first visit: first screen (s, 9 Mbit/s, 60 ms, CPU x4; goal 4)"] = \
            round(page.eval("recess.firstFrameAt") / 1000, 2)
        run.figures["first visit: files in, runtime ready, game started, first screen (s)"] = start_up(page)
        page.wait_for("navigator.serviceWorker.ready.then(r => !!r.active)", 60, "the service worker")
        # The game opened again, as from the home screen.
        again = phone_on_a_mobile_network(browser, run, context)
        load(again, address + "index.html", timeout=120)
        assert again.eval("!!navigator.serviceWorker.controller"), "the second visit is not kept by the service worker"
        run.figures["repeat visit: first screen (s, 9 Mbit/s, 60 ms, CPU x4; goal 1)"] = \
            round(again.eval("recess.firstFrameAt") / 1000, 2)
        run.figures["repeat visit: bytes on the wire (kB)"] = round(again.wire / 1e3, 1)
        times = start_up(again)
        run.figures["repeat visit: files in, runtime ready, game started, first screen (s)"] = times
        run.figures["module start-up on a repeat visit: runtime ready to first screen (s, CPU x4)"] = \
            round(times[3] - times[1], 2)
        run.retire(again)
        # A reload also unloads the page it replaces.
        load(page, timeout=120)
        run.figures["reload: first screen (s, CPU x4)"] = round(page.eval("recess.firstFrameAt") / 1000, 2)
    finally:
        server.terminate()
        server.wait(10)
    page.send("Emulation.setCPUThrottlingRate", {"rate": 1})
    load(page, timeout=120)
    assert probe(page, "scene"), "with the server gone the page does not open the game"
    run.save(page.screenshot(), "offline")
    run.figures["offline reload: first screen (s)"] = round(page.eval("recess.firstFrameAt") / 1000, 2)


def game_lines(lines):
    return [l for l in lines if not l.startswith(PLATFORM_LINES)]


def same_runs(what, store_a, log_a, store_b, log_b):
    """Two runs of one recording: the same store dump and the same game log."""
    assert store_a == store_b, f"{what}: the store differs:\n{store_a}\n---\n{store_b}"
    mine, theirs = game_lines(log_a), game_lines(log_b)
    if mine != theirs:
        diff = next((i for i, (x, y) in enumerate(zip(mine, theirs)) if x != y), min(len(mine), len(theirs)))
        raise AssertionError(f"{what}: the logs part at line {diff}: {mine[diff:diff + 2]} / {theirs[diff:diff + 2]}")
    return len(mine)


def desktop_replay(desktop, recording):
    """The desktop program replays a recording headless: its store dump and game log."""
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "page.jsonl")
        with open(path, "w") as f:
            f.write(recording)
        out = subprocess.run([desktop, "--headless", "--replay", path, "--store", os.path.join(tmp, "store.db"),
                              "--log", os.path.join(tmp, "log.txt"), "--dump-store"],
                             capture_output=True, text=True, timeout=300)
        assert out.returncode == 0, f"the desktop replay failed: {out.stdout[-500:]} {out.stderr[-500:]}"
        with open(os.path.join(tmp, "log.txt")) as f:
            log = f.read().splitlines()
    return "".join(line + "\n" for line in out.stdout.splitlines() if " = " in line), log


def page_run_replays_on_desktop(run, browser, desktop):
    """A touch run on a dense phone screen, recorded in the page (SAVE REPLAY downloads it), plays
    the same on the desktop program: the same store and the same game log. Mid-run the phone is
    held upright and turned back, then the page shrinks to a smaller phone's screen and the
    fight goes on there: the recording carries each screen and the focus it lost."""
    width, height = PHONE
    page = open_phone_page(browser, run, width, height, 3, fresh=True)
    load(page, run.base + "?seed=7")
    wait_game_seconds(page, 1.0)
    page.tap(*centre(probe(page, "rect:Accept")))
    wait_game_seconds(page, 0.8)
    page.tap(*centre(probe(page, "rect:Settings Button")))
    button = page.wait_for("(recess.probe('rect:Save Replay Button') || {}).shown && recess.probe('rect:Save Replay Button')",
                           10, "the settings screen")
    fingers_fit(page, "the settings")
    page.tap(*centre(button))
    page.wait_for("recess.replaysSaved === 1", 10, "SAVE REPLAY to download the run")
    page.tap(*centre(probe(page, "rect:Close")))
    play_button = page.wait_for("(recess.probe('rect:Play Button') || {}).shown && recess.probe('rect:Play Button')",
                                10, "the first screen again")
    start_fight(page, play_button, run, "replay")
    punch = probe(page, "rect:Punch")
    for _ in range(3):
        page.tap(*centre(punch))
        wait_game_seconds(page, 0.4)
    page.set_screen(height, width, 3)
    page.wait_for("recess.probe('layout')[0] < recess.probe('layout')[1]", 10, "the upright layout")
    page.set_screen(*SMALL_PHONE, 2)
    page.wait_for(f"recess.probe('layout')[0] === {SMALL_PHONE[0] * 2}", 10, "the smaller phone's layout")
    resume = page.wait_for("(recess.probe('rect:Resume Button') || {}).shown && recess.probe('rect:Resume Button')",
                           10, "the pause screen")
    page.tap(*centre(resume))
    page.wait_for("!(recess.probe('rect:Pause') || {}).shown", 5, "the game to resume")
    punch = probe(page, "rect:Punch")
    for _ in range(3):
        page.tap(*centre(punch))
        wait_game_seconds(page, 0.4)
    page.eval("Module.pauseMainLoop()")
    recording = page.eval("FS.readFile('/tmp/recess-run.jsonl', {encoding: 'utf8'})")
    store = page.eval("recess.probe('store-dump')")
    page_log = page.eval("recess.log.slice()")
    page.eval("Module.resumeMainLoop()")
    lines = [json.loads(l) for l in recording.splitlines() if l.strip()]
    header = lines[0]
    assert header.get("screen") == {"width": width * 2, "height": height * 2, "density": 2}, header
    assert "store" in header, f"the header does not carry the store: {sorted(header)}"
    screens = [l["screen"] for l in lines[1:] if "screen" in l]
    assert {"width": height * 2, "height": width * 2, "density": 2} in screens and \
        {"width": SMALL_PHONE[0] * 2, "height": SMALL_PHONE[1] * 2, "density": 2} in screens, \
        f"the turns are not in the recording: {screens}"
    assert any(False in l.get("focus", []) for l in lines[1:]), "the pause held upright is not in the recording"
    dump, desktop_log = desktop_replay(desktop, recording)
    n = same_runs("the page's run on the desktop", store, page_log, dump, desktop_log)
    run.figures["page run replayed on the desktop (frames, log lines, screens)"] = [len(lines) - 1, n, len(screens)]


def desktop_run_replays_in_page(run, browser, desktop):
    """A run the desktop program recorded (the bot on a small phone's screen, after some
    progress) replays in the page the same: the same store and the same game log, laid out at
    the recorded screen though the page is another size, from the recorded progress though the
    page's store holds other values."""
    with tempfile.TemporaryDirectory() as tmp:
        store, rec, log = (os.path.join(tmp, n) for n in ("store.db", "run.jsonl", "log.txt"))
        before = subprocess.run([desktop, "--headless", "--autoplay", "--seed", "4", "--seconds", "25",
                                 "--store", store], capture_output=True, text=True, timeout=300)
        assert before.returncode == 0, before.stderr[-500:]
        out = subprocess.run([desktop, "--headless", "--autoplay", "--seed", "11", "--seconds", "10",
                              "--size", f"{SMALL_PHONE[0]}x{SMALL_PHONE[1]}", "--store", store,
                              "--record", rec, "--log", log, "--dump-store"],
                             capture_output=True, text=True, timeout=300)
        assert out.returncode == 0, f"the desktop run failed: {out.stderr[-500:]}"
        with open(rec) as f:
            recording = f.read()
        with open(log) as f:
            desktop_log = f.read().splitlines()
    desktop_store = "".join(line + "\n" for line in out.stdout.splitlines() if " = " in line)
    header = json.loads(recording.split("\n", 1)[0])
    assert header.get("store"), f"the desktop's recording carries no progress: {header}"
    page = open_phone_page(browser, run, fresh=True)
    load(page, run.base)
    page.eval("recess.setStoreValue('Coins', 123456)")  # other progress than the recorded run's
    page.wait_for("recess.journalWrites > 0", 5, "the page's own progress to be kept")
    page.send("Page.addScriptToEvaluateOnNewDocument",
              {"source": f"window.recessReplay = {json.dumps(recording)};"})
    load(page)
    page.wait_for("recess.finished", 300, "the replay to end")
    page_store = page.eval("recess.probe('store-dump')")
    page_log = page.eval("recess.log.slice()")
    assert page.eval("recess.probe('layout')") == [SMALL_PHONE[0], SMALL_PHONE[1]], \
        "the replay is not laid out at the recorded screen"
    n = same_runs("the desktop's run in the page", desktop_store, desktop_log, page_store, page_log)
    run.figures["desktop run replayed in the page (frames, log lines)"] = [recording.count("\n") - 1, n]


def game_over_fits_a_finger(run, browser):
    """GAME OVER on a dense phone (shown over the first screen by the test page's hook: no fight
    lost first): its buttons a fingertip across."""
    page = open_phone_page(browser, run, *PHONE, 3, fresh=True)
    load(page, run.base)
    wait_game_seconds(page, 1.0)
    page.tap(*centre(probe(page, "rect:Accept")))
    page.wait_for("!(recess.probe('rect:Accept') || {}).shown", 5, "the consent panel to close")
    page.eval("recess.show('GameOver')")
    page.wait_for("recess.probe('buttons').some(b => b.name === 'Restart Button' && b.rect.shown)", 5,
                  "GAME OVER's button")
    wait_game_seconds(page, 0.5)
    run.save(page.screenshot(), "game-over-844x390@3")
    fingers_fit(page, "GAME OVER")
    run.retire(page)


def key(page, name, code, down=True):
    """A key of the keyboard pressed or let go on the canvas (it takes the keys)."""
    page.eval("document.getElementById('canvas').focus()")
    page.send("Input.dispatchKeyEvent", {"type": "keyDown" if down else "keyUp", "key": name, "code": code,
                                          "windowsVirtualKeyCode": KEY_CODES[code]})


KEY_CODES = {"ArrowUp": 38, "Space": 32}


def watch_in_the_page(run, browser):
    """Shot on the course, GAME OVER's WATCH plays the last seconds again in the page: the replay
    runs at real speed, then slows, and ends back on GAME OVER by itself; pressed again, a key
    or a tap ends it at once, and neither restarts the level. On a phone's screen, where the
    page draws more frames a second than on a desktop's."""
    page = open_phone_page(browser, run, *PHONE, 1, fresh=True)
    load(page, run.base + "?scene=COURSE%201")
    wait_game_seconds(page, 1.0)
    watch_button = "(recess.probe('rect:Watch Button') || {}).shown"
    walking = False
    deadline = time.time() + 120
    while time.time() < deadline and not page.eval(watch_button):
        for name in ("Accept", "Close", "Play Button"):
            rect = probe(page, "rect:" + name)
            if rect and rect["shown"]:
                page.tap(*centre(rect))
                time.sleep(0.8)
                break
        else:
            if not walking and probe(page, "scene") == "COURSE 1":
                key(page, "ArrowUp", "ArrowUp")  # on through the red light
                walking = True
        time.sleep(0.3)
    key(page, "ArrowUp", "ArrowUp", down=False)
    assert page.eval(watch_button), "no GAME OVER with WATCH: " + page.eval("recess.log.slice(-6).join(' | ')")
    run.figures["shot on the course after (game s)"] = round(probe(page, "time"), 1)
    time.sleep(1.5)  # GAME OVER takes a press
    run.save(page.screenshot(), "watch-game-over")
    button = probe(page, "rect:Watch Button")
    page.tap(*centre(button))
    first = page.wait_for("recess.probe('watch')", 15, "the replay to start")
    assert log_has(page, "watch: frames"), "no replay built"
    assert first["next"] <= first["slow"] < first["last"], first
    assert game_time_stands(page), "the run goes on under the replay"
    started, seen, slowed, shot_taken = time.time(), [], False, False
    while time.time() < started + 120:
        w = probe(page, "watch")
        if not w:
            break
        seen.append(w["next"])
        if w["speed"] < 1:
            slowed = True
            if not shot_taken:
                run.save(page.screenshot(), "watch-half-speed")
                shot_taken = True
        elif len(seen) == 5:
            run.save(page.screenshot(), "watch-real-speed")
            # The run's last press was a key; the player watching tapped WATCH.
            assert w["hint"] and "Tap" in w["hint"], f"the skip hint speaks of another device: {w['hint']!r}"
        time.sleep(0.1)
    assert not probe(page, "watch"), "the replay never ended"
    run.figures["replay shown (frames, s wall clock)"] = [first["last"] - first["first"] + 1,
                                                         round(time.time() - started, 1)]
    assert len(seen) >= 3 and seen == sorted(seen) and seen[-1] > seen[0], f"the replay did not run: {seen}"
    assert slowed, "the final blow was not at half speed"
    assert page.eval(watch_button), "the replay did not end on GAME OVER"
    assert "watch: frames" in page.eval("recess.log.filter(l => l.startsWith('watch:')).join(' | ')")
    for skip in ("key", "tap"):
        time.sleep(0.5)
        page.tap(*centre(button))
        page.wait_for("recess.probe('watch')", 15, f"the replay to start again (to skip by a {skip})")
        time.sleep(0.5)
        if skip == "key":
            key(page, " ", "Space")
            key(page, " ", "Space", down=False)
        else:
            page.tap(button["x"] - 40, button["y"] - 120)
        page.wait_for("!recess.probe('watch')", 5, f"a {skip} to skip the replay")
        time.sleep(0.5)
        assert page.eval(watch_button) and probe(page, "scene") == "COURSE 1", f"a {skip} skipping restarted"
        assert not page.eval("recess.failed"), page.eval("recess.failed")


def phones(run, browser):
    width, height = PHONE
    for density in PHONE_DENSITIES:
        label = f"{width}x{height}@{density}"
        page = open_phone_page(browser, run, width, height, density, fresh=True)
        state = {}

        def first_launch():
            state["play"] = consent_and_first_screen(run, page, width, height, density, label)

        def fight():
            assert "play" in state, "no first screen"
            state["stick"] = start_fight(page, state["play"], run, label)
            sizes_agree(page, density)
            hud_drawn(page, run, label, height)
            fingers_fit(page, "the fight's HUD")
            safe_area_kept(page, density)

        def upright():
            assert "stick" in state, "no fight"
            assert not paused(page), "paused before the phone turned"
            page.set_screen(height, width, density)
            page.wait_for("getComputedStyle(document.getElementById('turn')).display !== 'none'", 5,
                          "the hint to turn the phone")
            run.save(page.screenshot(), f"upright-{height}x{width}@{density}")
            sizes_agree(page, density)
            assert game_time_stands(page), "the fight runs on under the hint to turn the phone"
            page.set_screen(width, height, density)
            page.wait_for("getComputedStyle(document.getElementById('turn')).display === 'none'", 5,
                          "the hint to go")
            assert paused(page), "turned back, the game does not wait on its pause screen"
            assert game_time_stands(page), "turned back, the game runs on by itself"
            page.tap(*centre(probe(page, "rect:Resume Button")))
            page.wait_for("!(recess.probe('rect:Pause') || {}).shown", 5, "the game to resume")

        def hidden():
            assert "stick" in state, "no fight"
            assert audio_state(page) == "running", f"sound in the fight: {audio_state(page)}"
            set_visibility(page, True)
            page.wait_for("Module.SDL2.audioContext.state === 'suspended'", 5, "silence while hidden")
            assert paused(page), "a hidden page does not pause the fight"
            set_visibility(page, False)
            page.wait_for("Module.SDL2.audioContext.state === 'running'", 5, "the sound to come back")
            run.save(page.screenshot(), f"paused-{label}")
            assert paused(page) and game_time_stands(page), "shown again, the game does not wait for the player"
            hint = probe(page, "text:Hint")
            assert hint and "Tap" in hint, f"the pause screen's hint after touches: {hint!r}"
            fingers_fit(page, "the pause screen")

        run.check(f"{label}: a first launch asks once, sound on the first tap, one layout at every density", first_launch)
        run.check(f"{label}: tapping PLAY starts the fight, the HUD drawn where it is hit", fight)
        run.check(f"{label}: held upright the fight pauses under the hint and waits when turned back", upright)
        run.check(f"{label}: hidden, the fight pauses and falls silent; shown, the sound comes back", hidden)


def play(run, browser, a):
    page = open_phone_page(browser, run)
    state = {}

    def first_screen():
        started = time.time()
        load(page, run.base)
        run.figures["first screen (ms after navigation, in the page)"] = round(page.eval("recess.firstFrameAt"))
        run.figures["first screen (s, wall clock)"] = round(time.time() - started, 2)
        time.sleep(1.0)
        # A first launch asks about ads before anything else.
        accept = probe(page, "rect:Accept")
        if accept and accept["shown"]:
            run.save(page.screenshot(), "consent")
            page.tap(*centre(accept))
            page.wait_for("!recess.probe('rect:Accept') || !recess.probe('rect:Accept').shown", 10,
                          "the consent panel to close")
            time.sleep(1.0)
        shot = page.screenshot()
        run.save(shot, "first-screen")
        assert shot.width == WIDTH and shot.height == HEIGHT, f"screenshot {shot.width}x{shot.height}"
        play_button = probe(page, "rect:Play Button")
        assert play_button and play_button["shown"], "no PLAY button drawn"
        # The canvas fills the page: the button sits where the layout puts it on 1280 x 720.
        assert 0 < play_button["x"] < WIDTH and 0 < play_button["y"] < HEIGHT, play_button
        r, g, b = shot.mean(play_button)
        assert g > r + 40 and g > b + 20, f"PLAY is not drawn green at its place ({r:.0f},{g:.0f},{b:.0f})"
        assert shot.colours() > 12, "the first screen is nearly one colour"
        state["play"] = play_button

    def tap_play():
        state["stick"] = start_fight(page, state["play"], run, "1280x720")
        assert page.eval("recess.firstTapAt > 0"), "the page did not see the first tap"
        assert audio_state(page) == "running", f"sound after the first tap: {audio_state(page)}"

    def hud_and_controls():
        hud_drawn(page, run, "1280x720", HEIGHT)

    def hidden_page_pauses():
        # What the page does on visibilitychange; the test's page itself stays visible.
        page.eval("Module._recess_page_hidden()")
        page.wait_for("recess.probe('rect:Pause') && recess.probe('rect:Pause').shown", 10,
                      "the pause screen")
        run.save(page.screenshot(), "paused")
        page.eval("Module._recess_page_shown()")

    def hold_stick(dx, finger, second_finger=False, metres=1.0, timeout=3.0):
        """Pushes the knob `dx` pixels sideways and holds it until the fighter has walked
        `metres` or the time is up (crates on the street stop it); returns how far it walked
        towards the screen's right. Only steps on the ground count: an enemy's blow that throws
        the fighter through the air is not the stick's doing."""
        right = probe(page, "camera-right")
        before = probe(page, "position:Player")
        assert before and right, "no fighter or no camera"
        x, y = centre(state["stick"])
        page.touch("touchStart", [(x, y, finger)])
        for step in range(1, 6):
            page.touch("touchMove", [(x + dx * step / 5, y, finger)])
            time.sleep(0.02)
        if second_finger:
            # A second finger taps PUNCH while the stick is held: both fingers are taken.
            px, py = centre(probe(page, "rect:Punch"))
            page.touch("touchStart", [(x + dx, y, finger), (px, py, finger + 1)])
            page.touch("touchMove", [(x + dx, y, finger)])  # the second finger lifts
        deadline = time.time() + timeout
        walked, last = 0.0, before
        while time.time() < deadline and abs(walked) < metres:
            now = probe(page, "position:Player")
            step = sum((n - b) * r for n, b, r in zip(now, last, right))
            if abs(now[1]) < 0.05 and abs(last[1]) < 0.05 and step * dx > 0:
                walked += step
            last = now
        page.touch("touchEnd", [])
        return walked

    def joystick_moves_fighter():
        # The practice yard: the HUD from the start and no enemy to knock the fighter about.
        load(page, run.base + "?scene=PRACTICE")
        state["stick"] = page.wait_for(
            "recess.probe('rect:Joystick') && recess.probe('rect:Joystick').shown && recess.probe('rect:Joystick')",
            10, "the touch controls")
        wait_game_seconds(page, 1.0)  # the fade-in
        started = time.time()
        right = hold_stick(+80, 1, second_finger=True)
        assert right >= 0.3, f"held right, the fighter went {right:.2f} m towards the screen's right"
        run.figures["stick walks the fighter 1 m (s, wall clock)"] = round(time.time() - started, 2)
        # The fighter slides on a little after the release (those steps go right, so they never
        # count as the next push's).
        time.sleep(0.8)
        left = hold_stick(-80, 3)
        assert left <= -0.3, (f"held left, the fighter went {left:.2f} m towards the screen's right; "
                              + page.eval("recess.log.slice(-6).join(' | ')"))

    def store_survives_reload():
        value = int(time.time()) % 100000 + 1
        before_syncs = page.eval("recess.storeSyncs")
        page.eval(f"recess.setStoreValue('web test', {value})")
        # The write-behind flush (within a second) then the copy into IndexedDB.
        page.wait_for(f"recess.storeSyncs > {before_syncs}", 10, "the store to reach IndexedDB")
        load(page)
        got = probe(page, "store:web test")
        assert got == value, f"after a reload the store holds {got}, not {value}"

    def hidden_page_keeps_progress():
        # A value written just before the page is hidden reaches IndexedDB with no frame after it.
        value = int(time.time()) % 1000 + 7
        page.eval(f"recess.setStoreValue('web hidden', {value})")
        syncs = page.eval("recess.storeSyncs")
        page.eval("Module._recess_page_hidden()")
        page.wait_for(f"recess.storeSyncs > {syncs}", 5, "the store to be kept when the page hides")
        page.eval("Module._recess_page_shown()")
        load(page)
        assert probe(page, "store:web hidden") == value, "the value written before hiding was lost"

    def reload_right_after_a_change():
        # A change kept in the frame it was made survives a reload 0, 50 or 200 ms later, and a
        # tab closed right after it.
        for delay in (0, 50, 200):
            value = int(time.time() * 1000) % 100000 + delay + 1
            reload = "location.reload()" if delay == 0 else f"setTimeout(() => location.reload(), {delay})"
            page.eval("window.recessStale = true;"
                      f"recess.afterKeep = () => {{ recess.afterKeep = null; {reload}; }};"
                      f"recess.setStoreValue('web reload', {value})")
            load(page, reload=False)
            got = probe(page, "store:web reload")
            assert got == value, f"reloaded {delay} ms after a change, the store holds {got}, not {value}"
        context = browser.new_context()
        tab = browser.new_page(context)
        load(tab, run.base)
        value = int(time.time()) % 1000 + 3
        tab.eval(f"recess.setStoreValue('web closed', {value})")
        tab.wait_for("recess.journalWrites > 0", 5, "the change to be kept")
        tab.close()
        tab = browser.new_page(context)
        load(tab, run.base)
        got = probe(tab, "store:web closed")
        tab.close()
        assert got == value, f"a tab closed right after a change left {got}, not {value}"

    def release_page_hands_out_no_cheats():
        load(page, run.release + "?scene=PRACTICE")
        assert probe(page, "scene") != "PRACTICE", "the page players get takes a scene from the address"
        assert page.eval("typeof recess.setStoreValue === 'undefined' && typeof Module._recess_probe_store_set === 'undefined'"), \
            "the page players get can set store values"
        load(page, run.base + "?scene=PRACTICE")
        assert probe(page, "scene") == "PRACTICE", "the test page does not take a scene (the check above proves nothing)"

    def autoplay_clears_first_wave():
        load(page, run.base + "?autoplay")
        page.wait_for("recess.log.some(l => l.includes('pressed play on the first screen'))", 30,
                      "the bot to press PLAY")
        time.sleep(3)
        # Frames per second of the fight at 1280 x 720, as the browser paces them, and the main
        # thread's time per frame (the program's own work in each animation frame).
        fps, busy = page.eval("""new Promise(done => {
            const t0 = performance.now(), f0 = recess.probe('frames');
            let busy = 0, n = 0, began = 0;
            Module.preMainLoop = () => { began = performance.now(); };
            Module.postMainLoop = () => { busy += performance.now() - began; n++; };
            setTimeout(() => {
                Module.preMainLoop = Module.postMainLoop = null;
                done([(recess.probe('frames') - f0) * 1000 / (performance.now() - t0), busy / Math.max(n, 1)]);
            }, 5000);
        })""", timeout=30)
        run.figures["LEVEL 1 fight fps (headless Chromium, SwiftShader, 1280x720)"] = round(fps, 1)
        run.figures["LEVEL 1 main-thread ms per frame (headless Chromium, SwiftShader, 1280x720)"] = round(busy, 2)
        run.save(page.screenshot(), "autoplay")
        # The sparks of the fight are in the picture: where a burst's particles project, the drawn
        # pixel is nearer the particle's colour than in the last frame before the burst, a moment
        # earlier (a burst not drawn leaves the picture as it was).
        page.eval("""(() => {
            const c = recess.particleCheck = {seen: 0, drawn: 0, clean: null, age: 0};
            Module.postMainLoop = () => {
                const gl = Module.ctx, w = gl.drawingBufferWidth, h = gl.drawingBufferHeight;
                const pix = new Uint8Array(w * h * 4);
                gl.readPixels(0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, pix);
                const all = recess.probe('particles') || [];
                if (all.length === 0) { c.clean = pix; c.age = 0; return; }
                if (!c.clean || ++c.age > 12) return;  // the camera moves on: no fair comparison
                const ps = all.filter(p =>
                    p[2] >= 4 && p[6] >= 0.6 && p[0] >= 2 && p[1] >= 2 && p[0] < w - 2 && p[1] < h - 2);
                for (const p of ps) {
                    const i = ((h - 1 - Math.round(p[1])) * w + Math.round(p[0])) * 4;
                    const dist = (a) => Math.hypot(a[i] - p[3] * 255, a[i + 1] - p[4] * 255, a[i + 2] - p[5] * 255);
                    c.seen++;
                    if (dist(pix) < 0.6 * dist(c.clean)) c.drawn++;
                }
                if (c.seen >= 80) Module.postMainLoop = null;
            };
        })()""")
        deadline = time.time() + a.wave_timeout
        while time.time() < deadline:
            if page.eval("recess.log.some(l => /wave 1 of \\d+ cleared/.test(l))"):
                break
            assert not page.eval("recess.failed"), page.eval("recess.failed")
            time.sleep(1)
        else:
            tail = page.eval("recess.log.slice(-8).join(' | ')")
            raise AssertionError(f"the first wave was not cleared in {a.wave_timeout:.0f} s: {tail}")
        run.save(page.screenshot(), "wave-cleared")
        run.figures["first wave cleared by the bot (game s)"] = round(probe(page, "time"), 1)
        check = page.eval("({seen: recess.particleCheck.seen, drawn: recess.particleCheck.drawn})")
        page.eval("Module.postMainLoop = null")
        run.figures["particles found drawn in the fight (of those looked at)"] = f"{check['drawn']} of {check['seen']}"
        assert check["seen"] >= 10, f"too few particles in the fight to look at: {check}"
        assert check["drawn"] >= check["seen"] * 0.5, f"the fight's particles are not in the picture: {check}"

    run.check("the page boots to the first screen", first_screen)
    run.check("tapping PLAY with a touch starts the fight, with sound", tap_play)
    run.check("the HUD and the touch controls are drawn", hud_and_controls)
    run.check("hiding the page in a fight shows the pause screen", hidden_page_pauses)
    run.check("holding the joystick moves the fighter (two fingers)", joystick_moves_fighter)
    run.check("a store value survives a reload", store_survives_reload)
    run.check("hiding the page keeps the progress", hidden_page_keeps_progress)
    run.check("a change survives a reload 0, 50 and 200 ms after it, and a closed tab", reload_right_after_a_change)
    run.check("the page players get takes no scene from the address and sets no store value", release_page_hands_out_no_cheats)
    run.check("the autoplay bot clears the first wave in the page, its sparks drawn", autoplay_clears_first_wave)


if __name__ == "__main__":
    sys.exit(main())
