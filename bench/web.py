"""The browser build against the native game on this machine, in one run: frame time (headless Chromium on
SwiftShader against the Linux game on Mesa's llvmpipe under Xvfb, both 1024x768, neither waiting for a display's
refresh, in alternating rounds), the time from loading the page to its first frame, and the zip's size.

Usage: web.py ZIP LINUX_GAME LINUX_ASSETS SWAP_PROBE [ROUNDS] [SECONDS]
Prints "name: value" lines.
"""
import gzip
import os
import statistics
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'web'))
from browser import Browser, Server  # noqa: E402
from linux_game import LinuxGame  # noqa: E402

# Frames the page shows: every requestAnimationFrame callback that drew, timed from the first draw of the page.
# With window.__rasterise false the draws are counted but not made: the frame is then the game's own work (the
# transforming and lighting, the GL calls) and the browser's, without the rasteriser's.
FRAME_TAP = r'''
(() => {
  window.__draws = 0;
  window.__frames = 0;
  window.__firstDraw = null;
  const draw = WebGLRenderingContext.prototype.drawArrays;
  let drewThisFrame = false;
  WebGLRenderingContext.prototype.drawArrays = function (...args) {
    if (window.__firstDraw === null) window.__firstDraw = performance.now();
    drewThisFrame = true;
    window.__draws++;
    return window.__rasterise === false ? undefined : draw.apply(this, args);
  };
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => raf((t) => {
    drewThisFrame = false;
    callback(t);
    if (drewThisFrame) window.__frames++;
  });
})();
'''


def native_frame_ms(game_path, assets, probe, seconds):
    """Milliseconds per frame of the native game over `seconds`, from its swaps (the probe's log)."""
    with tempfile.TemporaryDirectory() as folder:
        log = os.path.join(folder, 'swaps')
        game = LinuxGame(game_path, assets, env={'LD_PRELOAD': probe, 'KELVARINE_SWAP_LOG': log})
        try:
            if not game.wait_output('init - no errors after alGenSources'):
                raise RuntimeError('the native game did not start')

            def sample():
                try:
                    with open(log) as f:
                        swaps, at = f.read().split()
                    return int(swaps), float(at)
                except (OSError, ValueError):
                    return None
            end = time.time() + 30
            while sample() is None or sample()[0] < 30:  # past the first frames' shader compiling
                if time.time() > end:
                    raise RuntimeError('the native game draws no frames')
                time.sleep(0.1)
            first = sample()
            time.sleep(seconds)
            last = sample()
            return 1000.0 * (last[1] - first[1]) / (last[0] - first[0])
        finally:
            game.close()


def browser_round(url, seconds, rasterise=True):
    """Milliseconds per frame of the page with the frame rate unlimited, and its load to first frame."""
    browser = Browser(1024, 768, extra_args=['--disable-frame-rate-limit', '--disable-gpu-vsync'])
    try:
        browser.add_script(FRAME_TAP)
        if not rasterise:
            browser.add_script('window.__rasterise = false;')
        browser.open(url)
        if not browser.wait_for(lambda: browser.evaluate('window.__firstDraw') is not None, 30):
            raise RuntimeError('the page drew no frame: %s' % browser.console)
        first_frame = browser.evaluate('window.__firstDraw')
        browser.pump(1.0)  # past the first frames
        f0, t0 = browser.evaluate('[window.__frames, performance.now()]')
        browser.pump(seconds)
        f1, t1 = browser.evaluate('[window.__frames, performance.now()]')
        return (t1 - t0) / (f1 - f0), first_frame
    finally:
        browser.close()


def main():
    zip_path, game_path, assets, probe = (os.path.abspath(a) for a in sys.argv[1:5])
    rounds = int(sys.argv[5]) if len(sys.argv) > 5 else 3
    seconds = float(sys.argv[6]) if len(sys.argv) > 6 else 5
    with tempfile.TemporaryDirectory() as folder:
        with zipfile.ZipFile(zip_path) as z:
            z.extractall(folder)
            gzipped = sum(len(gzip.compress(z.read(n), 9)) for n in z.namelist())
            names = z.namelist()
        server = Server(folder)
        try:
            native, browser, loads, unrasterised = [], [], [], []
            for _ in range(rounds):
                native.append(native_frame_ms(game_path, assets, probe, seconds))
                ms, load = browser_round(server.url + 'index.html', seconds)
                browser.append(ms)
                loads.append(load)
                unrasterised.append(browser_round(server.url + 'index.html', seconds, rasterise=False)[0])
        finally:
            server.close()
    n, b = statistics.median(native), statistics.median(browser)
    print('web_native_frame_ms: %.2f' % n)
    print('web_browser_frame_ms: %.2f' % b)
    # SwiftShader's frame times swing from round to round: the spread shows how far.
    print('web_browser_frame_ms_rounds: %s' % ' '.join('%.2f' % ms for ms in browser))
    print('web_browser_frame_without_rasterising_ms: %.2f' % statistics.median(unrasterised))
    print('web_browser_to_native_frame_time: %.2f' % (b / n))
    print('web_load_to_first_frame_ms: %.0f' % statistics.median(loads))
    print('web_zip_bytes: %d' % os.path.getsize(zip_path))
    print('web_gzipped_bytes: %d' % gzipped)
    for name in names:
        print('web_file_bytes_%s: %d' % (name.replace('.', '_'), zipfile.ZipFile(zip_path).getinfo(name).file_size))


if __name__ == '__main__':
    main()
