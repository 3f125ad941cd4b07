#!/usr/bin/python3
"""The browser build in a real browser: headless Chromium, driven through its remote debugging
protocol, plays the page served on the loopback address.

    tests/web/web_test.py http://127.0.0.1:PORT/ [--shots DIR]

Each check prints one line; the last line counts them ("N passed, N failed").
"""
import argparse
import os
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

WIDTH, HEIGHT = 1280, 720


class Run:
    def __init__(self, base, shots):
        self.base = base.rstrip("/") + "/index.html"
        self.shots = shots
        self.passed = 0
        self.failed = 0
        self.figures = {}

    def check(self, name, fn):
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

    def save(self, image, name):
        if self.shots:
            with open(os.path.join(self.shots, name + ".png"), "wb") as f:
                f.write(image.png)


def open_phone_page(browser):
    """A landscape phone screen with touch."""
    page = browser.new_page()
    page.send("Emulation.setDeviceMetricsOverride",
              {"width": WIDTH, "height": HEIGHT, "deviceScaleFactor": 1, "mobile": True})
    page.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
    return page


def load(page, url=None, timeout=90):
    """Opens `url` (or reloads) and waits for the new page's first screen."""
    page.eval("window.recessStale = true")
    if url:
        page.navigate(url)
    else:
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
    ap.add_argument("--wave-timeout", type=float, default=240)
    a = ap.parse_args()
    if a.shots:
        os.makedirs(a.shots, exist_ok=True)
    run = Run(a.base, a.shots)
    browser = cdp.Browser(WIDTH, HEIGHT)
    try:
        play(run, browser, a)
    finally:
        browser.close()
    for k, v in run.figures.items():
        print(f"figure: {k} = {v}")
    print(f"{run.passed} passed, {run.failed} failed")
    return 0 if run.failed == 0 and run.passed > 0 else 1


def play(run, browser, a):
    page = open_phone_page(browser)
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
        x, y = centre(state["play"])
        page.tap(x, y)
        page.wait_for("!recess.probe('rect:Play Button') || !recess.probe('rect:Play Button').shown",
                      10, "the first screen to close after tapping PLAY")
        # An interstitial may come before the fight: it is closed as a player would, once its
        # close button shows.
        deadline = time.time() + 30
        while time.time() < deadline:
            stick = probe(page, "rect:Joystick")
            ad = probe(page, "rect:AdInterstitial")
            if ad and ad["shown"]:
                close = probe(page, "rect:Close")
                if close and close["shown"]:
                    run.save(page.screenshot(), "interstitial")
                    page.tap(*centre(close))
                    time.sleep(1.0)
            elif stick and stick["shown"]:
                break
            time.sleep(0.3)
        state["stick"] = page.wait_for(
            "recess.probe('rect:Joystick') && recess.probe('rect:Joystick').shown && recess.probe('rect:Joystick')",
            5, "the touch controls")
        assert page.eval("recess.firstTapAt > 0"), "the page did not see the first tap"
        # The browser lets sound start on that tap.
        audio = page.eval("Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'")
        assert audio == "running", f"sound after the first tap: {audio}"

    def hud_and_controls():
        time.sleep(1.0)  # the fade-in
        shot = page.screenshot()
        run.save(shot, "fight")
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
        stick = probe(page, "rect:Joystick")
        ring = shot.mean(stick)
        outside = shot.mean({"x": stick["x"] + stick["w"] * 1.2, "y": stick["y"], "w": stick["w"] * 0.3,
                             "h": stick["h"]})
        assert sum(ring) > sum(outside) + 30, f"the joystick is not drawn (ring {ring}, beside it {outside})"
        health = probe(page, "rect:Player Health")
        assert health and health["shown"] and health["y"] < HEIGHT / 3, f"no health bar at the top: {health}"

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
        time.sleep(1.0)  # the fade-in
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

    def autoplay_clears_first_wave():
        load(page, run.base + "?autoplay")
        page.wait_for("recess.log.some(l => l.includes('pressed play on the first screen'))", 30,
                      "the bot to press PLAY")
        time.sleep(3)
        # Frames per second of the fight at 1280 x 720, as the browser paces them.
        fps = page.eval("""new Promise(done => {
            const t0 = performance.now(), f0 = recess.probe('frames');
            setTimeout(() => done((recess.probe('frames') - f0) * 1000 / (performance.now() - t0)), 5000);
        })""", timeout=30)
        run.figures["LEVEL 1 fight fps (headless Chromium, SwiftShader, 1280x720)"] = round(fps, 1)
        run.save(page.screenshot(), "autoplay")
        deadline = time.time() + a.wave_timeout
        while time.time() < deadline:
            if log_has(page, "wave 1 of") and page.eval("recess.log.some(l => /wave 1 of \\d+ cleared/.test(l))"):
                break
            assert not page.eval("recess.failed"), page.eval("recess.failed")
            time.sleep(1)
        else:
            tail = page.eval("recess.log.slice(-8).join(' | ')")
            raise AssertionError(f"the first wave was not cleared in {a.wave_timeout:.0f} s: {tail}")
        run.save(page.screenshot(), "wave-cleared")
        run.figures["first wave cleared by the bot (game s)"] = round(probe(page, "time"), 1)

    run.check("the page boots to the first screen", first_screen)
    run.check("tapping PLAY with a touch starts the fight, with sound", tap_play)
    run.check("the HUD and the touch controls are drawn", hud_and_controls)
    run.check("hiding the page in a fight shows the pause screen", hidden_page_pauses)
    run.check("holding the joystick moves the fighter (two fingers)", joystick_moves_fighter)
    run.check("a store value survives a reload", store_survives_reload)
    run.check("hiding the page keeps the progress", hidden_page_keeps_progress)
    run.check("the autoplay bot clears the first wave in the page", autoplay_clears_first_wave)

    def no_script_errors():
        errors = [line for line in page.console if line.startswith("exception:")]
        assert not errors, "; ".join(errors[:3])

    run.check("no script errors in the page", no_script_errors)


if __name__ == "__main__":
    sys.exit(main())
