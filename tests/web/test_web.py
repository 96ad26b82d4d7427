"""End-to-end tests of the browser build: the zip's index.html in headless Chromium beside the Linux game.

Usage: test_web.py ZIP LINUX_GAME LINUX_ASSETS [unittest options]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, Server  # noqa: E402
from linux_game import LinuxGame  # noqa: E402
from pick_table import aligned_start, bounce_box, schedule  # noqa: E402

ZIP = LINUX_GAME = LINUX_ASSETS = None
# Preloaded into the Linux game: the swap counter, which holds its frames, and the sound calls' log.
SWAP_COUNTER = os.environ.get('KELVARINE_SWAP_COUNTER')
AL_SHIM = os.environ.get('KELVARINE_AL_SHIM')
LAST_START_LINE = 'init - no errors after alGenSources'
WIDTH, HEIGHT = 1024, 768
# The sphere's box over its whole bounce in the first view (radius 0.1 at depth 2.5, its centre between heights
# 0.495 and 0.755 seen from eye height 0.5 under a 45 degree field of view), with a margin for its outline: the
# bounce and the colour drift follow the frame count, which no two runs share.
SPHERE_BOX = bounce_box(WIDTH, HEIGHT, 6)
# A pixel differs when a channel differs by more than 6 % (texture filtering and rasterisation rules of
# SwiftShader against llvmpipe stay below); at most this share of the pixels outside the sphere's box may differ.
FUZZ = '6%'
MAX_SHARE = 0.005

# Taps every sound the page makes: each node connected to a context's destination is connected to an analyser
# too, whose level the test reads.
AUDIO_TAP = r'''
(() => {
  const connect = AudioNode.prototype.connect;
  window.__analysers = [];
  AudioNode.prototype.connect = function (target, ...rest) {
    const result = connect.call(this, target, ...rest);
    if (target instanceof AudioDestinationNode) {
      const context = target.context;
      if (!context.__analyser) {
        context.__analyser = context.createAnalyser();
        context.__analyser.fftSize = 2048;
        window.__analysers.push(context.__analyser);
      }
      connect.call(this, context.__analyser);
    }
    return result;
  };
  window.__level = () => {
    let sum = 0, n = 0;
    for (const a of window.__analysers) {
      // A closed or suspended context plays nothing (and its analyser keeps its last samples).
      if (a.context.state !== 'running') continue;
      const data = new Float32Array(a.fftSize);
      a.getFloatTimeDomainData(data);
      for (const v of data) { sum += v * v; n++; }
    }
    return n ? Math.sqrt(sum / n) : 0;
  };
  // Frames drawn: every WebGL draw call between two frames counts once.
  window.__draws = 0;
  const draw = WebGLRenderingContext.prototype.drawArrays;
  WebGLRenderingContext.prototype.drawArrays = function (...args) { window.__draws++; return draw.apply(this, args); };
})();

// Frames the test holds: while held, the game's next frame waits until __release lets frames through. `passes`
// counts the frames that drew (each steps the sphere's bounce), `presses` the left presses on the canvas (each
// picks, which steps it too), and `picks` what each press did to the sounds, within the game's own handler.
(() => {
  const F = window.__frames = { held: false, allowed: 0, pending: [], passes: 0, presses: 0, picks: [] };
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => raf((t) => {
    if (F.held) {
      if (F.allowed === 0) { F.pending.push(callback); return; }
      F.allowed--;
    }
    const before = window.__draws;
    callback(t);
    if (window.__draws > before) F.passes++;
  });
  window.__release = (frames) => {
    F.allowed += frames;
    for (const callback of F.pending.splice(0)) window.requestAnimationFrame(callback);
  };
  let pick = null;
  window.addEventListener('mousedown', (e) => {
    if (e.button === 0 && e.target === Module.canvas) { F.presses++; pick = { starts: 0, stops: 0 }; }
  }, true);
  window.addEventListener('mousedown', () => { if (pick) { F.picks.push(pick); pick = null; } });
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (...args) { if (pick) pick.starts++; return start.apply(this, args); };
  const stop = AudioScheduledSourceNode.prototype.stop;
  AudioScheduledSourceNode.prototype.stop = function (...args) { if (pick) pick.stops++; return stop.apply(this, args); };
})();
'''


def differing(a, b, box=None):
    """Pixels of pictures a and b that differ beyond FUZZ, with `box` (x0, y0, x1, y1) blacked out in both."""
    with tempfile.TemporaryDirectory() as folder:
        paths = []
        for i, picture in enumerate((a, b)):
            path = os.path.join(folder, '%d.png' % i)
            command = ['convert', picture]
            if box:
                command += ['-fill', 'black', '-draw', 'rectangle %d,%d %d,%d' % box]
            subprocess.run(command + [path], check=True)
            paths.append(path)
        r = subprocess.run(['compare', '-metric', 'AE', '-fuzz', FUZZ, paths[0], paths[1], 'null:'],
                           capture_output=True, text=True)
        return int(float(r.stderr.split()[0]))


def drawn(picture):
    """Whether `picture` shows a drawn room: before the first frame a window is flat."""
    spread = subprocess.run(['convert', picture, '-format', '%[fx:standard_deviation]', 'info:'],
                            capture_output=True, text=True).stdout
    return float(spread or 0) > 0.05


class Page:
    """The unpacked zip served locally and open in a private headless Chromium."""

    def __init__(self):
        self.folder = tempfile.TemporaryDirectory(prefix='kelvarine-web-')
        with zipfile.ZipFile(ZIP) as z:
            z.extractall(self.folder.name)
        self.server = Server(self.folder.name)
        self.browser = Browser(WIDTH, HEIGHT)
        self.browser.add_script(AUDIO_TAP)
        self.browser.open(self.server.url + 'index.html')
        if not self.browser.wait_for(lambda: LAST_START_LINE in self.browser.log_lines(), 30):
            self.close()
            raise AssertionError('the game did not start: %s' % self.browser.console)

    def js(self, expression):
        return self.browser.evaluate(expression)

    def start(self):
        """The player's first click, on "click to play" at the canvas's centre (where the game put its pointer):
        the pointer locked and the browser's full screen taken."""
        self.browser.click(WIDTH // 2, HEIGHT // 2)
        assert self.browser.wait_for(lambda: self.js("document.pointerLockElement === Module.canvas"), 10)
        # The game's wish for the whole screen, carried out once the lock has settled.
        assert self.browser.wait_for(lambda: self.js('!!document.fullscreenElement'), 10)

    def wait_frame(self, timeout=10):
        """Waits for the page to draw a frame; False when none comes within `timeout` seconds."""
        before = self.js('window.__draws')
        return self.browser.wait_for(lambda: self.js('window.__draws') > before, timeout)

    def settle_pointer(self):
        """Puts the game's pointer where the test's pointer is. Headless, the browser's full screen (taken at the
        first click) shifts its idea of where a locked pointer was, so the motion it reports next is off: F1
        leaves the full screen, the pointer lock is let go (the browser's Escape), and a click on the ceiling
        takes it again where the pointer's place is the click's (the browser refuses a new lock for a moment
        after an Escape)."""
        b = self.browser
        self.key('F1')
        assert b.wait_for(lambda: not self.js('!!document.fullscreenElement'), 5)
        b.pump(0.5)
        if self.js('!!document.pointerLockElement'):  # the browser may end the lock with the full screen
            self.key('Escape')
            assert b.wait_for(lambda: not self.js('!!document.pointerLockElement'), 5)
        assert self.js("document.getElementById('ended').hidden"), 'an Escape ended the game'
        for _ in range(20):
            b.click(512, 120)
            if b.wait_for(lambda: self.js("document.pointerLockElement === Module.canvas"), 0.5):
                return
        raise AssertionError('the pointer lock was not taken again')

    def draws_after(self, seconds):
        before = self.js('window.__draws')
        self.browser.pump(seconds)
        return self.js('window.__draws') - before

    def level(self):
        """The sound's level over the analysers' last 2048 samples."""
        return self.js('window.__level()')

    def wait_level(self, condition, timeout=5):
        return self.browser.wait_for(lambda: condition(self.level()), timeout, 0.1)

    def lines(self):
        return self.browser.log_lines()

    def key(self, name):
        keys = {'Tab': ('Tab', 'Tab', 9, '\t'), 'Escape': ('Escape', 'Escape', 27, None),
                'F1': ('F1', 'F1', 112, None), 'Up': ('ArrowUp', 'ArrowUp', 38, None),
                'Left': ('ArrowLeft', 'ArrowLeft', 37, None), 'Right': ('ArrowRight', 'ArrowRight', 39, None),
                'L': ('L', 'KeyL', 76, 'L'), 'Return': ('Enter', 'Enter', 13, '\r'), 'q': ('q', 'KeyQ', 81, 'q')}
        key, code, vk, text = keys[name]
        self.browser.key(key, code, vk, text, modifiers=8 if name == 'L' else 0)

    def wait_lines(self, count, timeout=10):
        return self.browser.wait_for(lambda: len(self.lines()) >= count, timeout)

    def shot(self, path):
        self.browser.screenshot(path)

    def close(self):
        self.browser.close()
        self.server.close()
        self.folder.cleanup()


class LinuxView:
    """The Linux game's first view, lit and unlit, and its start-up lines."""
    lit = unlit = None
    lines = None

    @classmethod
    def take(cls, folder, pictures=True):
        if cls.lit or (cls.lines and not pictures):
            return
        game = LinuxGame(LINUX_GAME, LINUX_ASSETS, WIDTH, HEIGHT)
        try:
            assert game.wait_output(LAST_START_LINE), game.output()
            cls.lines = game.output().splitlines()
            if not pictures:
                return
            cls.lit = os.path.join(folder, 'linux-lit.png')
            cls.unlit = os.path.join(folder, 'linux-unlit.png')
            # The first frame comes once the textures and shaders are ready: the picture stops being flat.
            for _ in range(100):
                game.shot(cls.lit)
                if drawn(cls.lit):
                    break
            game.xdotool('key', 'l')
            # The unlit room is brighter: wait until the picture has changed.
            for _ in range(50):
                game.shot(cls.unlit)
                if differing(cls.lit, cls.unlit) > 0.5 * 1023 * 767:
                    break
            cls.offset = game.offset
        finally:
            game.close()


class WebGame(unittest.TestCase):
    folder = None

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix='kelvarine-web-test-')

    @classmethod
    def tearDownClass(cls):
        keep = os.environ.get('KELVARINE_KEEP_PICTURES')
        if keep:
            shutil.copytree(cls.folder.name, keep, dirs_exist_ok=True)
        cls.folder.cleanup()

    def setUp(self):
        self.page = Page()

    def tearDown(self):
        self.page.close()

    def path(self, name):
        return os.path.join(self.folder.name, name)

    def browser_view(self, name):
        """The page's picture cut as the Linux shot is (the Linux window's first row and column lie off screen)."""
        whole = self.path(name + '-whole.png')
        self.page.shot(whole)
        cut = self.path(name + '.png')
        dx, dy = LinuxView.offset
        subprocess.run(['convert', whole, '-crop', '%dx%d+%d+%d' % (WIDTH - dx, HEIGHT - dy, dx, dy), '+repage', cut],
                       check=True)
        return cut

    def test_start_up_lines_are_the_linux_games(self):
        LinuxView.take(self.folder.name, pictures=False)
        linux = LinuxView.lines[:LinuxView.lines.index(LAST_START_LINE) + 1]
        self.assertEqual(linux, self.page.lines())
        self.assertEqual([], [t for k, t in self.page.browser.console if k == 'error'])

    def test_first_view_matches_the_linux_game_lit_and_unlit(self):
        LinuxView.take(self.folder.name)
        self.page.start()
        self.assertTrue(self.page.browser.wait_for(lambda: self.page.js("document.getElementById('play').hidden"), 5))
        self.assertTrue(self.page.wait_frame())
        box = (SPHERE_BOX[0] - LinuxView.offset[0], SPHERE_BOX[1] - LinuxView.offset[1],
               SPHERE_BOX[2] - LinuxView.offset[0], SPHERE_BOX[3] - LinuxView.offset[1])
        pixels = (WIDTH - LinuxView.offset[0]) * (HEIGHT - LinuxView.offset[1])
        lit = self.browser_view('web-lit')
        share = differing(LinuxView.lit, lit, box) / pixels
        print('lit: %.4f %% of the pixels outside the sphere differ' % (100 * share))
        self.assertLess(share, MAX_SHARE)
        self.page.key('L')
        self.assertTrue(self.page.wait_frame())
        unlit = self.browser_view('web-unlit')
        share = differing(LinuxView.unlit, unlit, box) / pixels
        print('unlit: %.4f %% of the pixels outside the sphere differ' % (100 * share))
        self.assertLess(share, MAX_SHARE)
        # The two pictures differ themselves: L did switch the light.
        self.assertGreater(differing(lit, unlit, box) / pixels, 0.5)

    def test_a_page_turned_to_portrait_shows_the_linux_games_picture_in_that_shape(self):
        """The browser's window made narrow and tall (a phone turned upright, a window dragged so): the canvas
        takes the new shape, and the picture is the Linux game's in a window of that shape."""
        width, height = 600, 900
        cursor = (100, 820)  # both verb cursors on the floor, away from the sphere
        linux = self.path('linux-portrait.png')
        game = LinuxGame(LINUX_GAME, LINUX_ASSETS, width, height)
        try:
            self.assertTrue(game.wait_output(LAST_START_LINE), game.output())
            window = game.window()
            # The game's 1024x768 window does not fit this screen: it is made the screen's shape.
            game.xdotool('windowsize', window, str(width), str(height))
            game.xdotool('windowmove', window, '0', '0')
            game.xdotool('mousemove', '--window', window, *map(str, cursor))
            box = bounce_box(width, height, 6)
            # Until the room is drawn in the reshaped window: two pictures alike in a row, the sphere aside.
            previous = None
            for _ in range(100):
                game.shot(linux)
                if not drawn(linux) or game.offset != (0, 0) or game.size != (width, height):
                    previous = None
                elif previous and differing(previous, linux, box) == 0:
                    break
                else:
                    previous = self.path('linux-portrait-before.png')
                    shutil.copy(linux, previous)
                time.sleep(0.1)
            else:
                self.fail('the Linux game drew no settled picture in its 600x900 window')
        finally:
            game.close()
        page = self.page
        b = page.browser
        b.call('Emulation.setDeviceMetricsOverride', width=width, height=height, deviceScaleFactor=1, mobile=False,
               screenWidth=width, screenHeight=height)
        self.assertTrue(b.wait_for(lambda: page.js('[Module.canvas.width, Module.canvas.height]') == [width, height],
                                   5))
        page.start()
        page.settle_pointer()
        b.mouse('mouseMoved', *cursor)
        self.assertTrue(page.wait_frame())
        web = self.path('web-portrait.png')
        page.shot(web)
        with_cursor = (cursor[0] - 60, cursor[1] - 60, cursor[0] + 60, cursor[1] + 60)
        blacked = []
        for name, picture in (('linux', linux), ('web', web)):
            path = self.path('portrait-%s-cut.png' % name)
            subprocess.run(['convert', picture, '-fill', 'black', '-draw', 'rectangle %d,%d %d,%d' % with_cursor,
                            path], check=True)
            blacked.append(path)
        share = differing(blacked[0], blacked[1], box) / (width * height)
        print('portrait: %.4f %% of the pixels outside the sphere and the cursor differ' % (100 * share))
        self.assertLess(share, MAX_SHARE)

    def test_verb_cursor_follows_the_pointer(self):
        self.page.start()
        self.page.settle_pointer()
        b = self.page.browser
        # Two places clear of the sphere's box, the second down and right of the first.
        b.mouse('mouseMoved', 250, 250)
        self.assertTrue(self.page.wait_frame())
        before = self.path('cursor-before.png')
        self.page.shot(before)
        b.mouse('mouseMoved', 700, 650)
        self.assertTrue(self.page.wait_frame())
        after = self.path('cursor-after.png')
        self.page.shot(after)
        # The square left one place and shows at the other, moved as the pointer moved, in the canvas's pixels.
        old, new = self.changed_boxes(before, after)
        self.assertAlmostEqual(new[0] - old[0], 700 - 250, delta=2)
        self.assertAlmostEqual(new[1] - old[1], 650 - 250, delta=2)
        self.assertAlmostEqual(old[2], new[2], delta=2)  # the same square: its edges may fall a pixel apart
        self.assertAlmostEqual(old[3], new[3], delta=2)

    def changed_boxes(self, before, after):
        """The boxes (x, y, width, height) of what changed between two pictures, the sphere's box aside: the
        leftmost 100 columns of the changes and the rightmost."""
        mask = self.path('cursor-mask.png')
        pictures = []
        for i, picture in enumerate((before, after)):
            path = self.path('cursor-%d.png' % i)
            subprocess.run(['convert', picture, '-fill', 'black', '-draw', 'rectangle %d,%d %d,%d' % SPHERE_BOX, path],
                           check=True)
            pictures.append(path)
        subprocess.run(['compare', '-fuzz', FUZZ, pictures[0], pictures[1], '-compose', 'src', '-highlight-color',
                        'white', '-lowlight-color', 'black', mask], capture_output=True)

        def trimmed(x, width):
            box = subprocess.run(['convert', mask, '-crop', '%dx%d+%d+0' % (width, HEIGHT, x), '+repage', '-format',
                                  '%@', 'info:'], capture_output=True, text=True, check=True).stdout
            w, rest = box.split('x')
            h, bx, by = rest.split('+')
            return int(bx) + x, int(by), int(w), int(h)
        whole = trimmed(0, WIDTH)
        return trimmed(whole[0], 100), trimmed(whole[0] + whole[2] - 100, 100)

    def choose_do(self):
        for _ in range(3):
            self.page.key('Tab')
        self.assertTrue(self.page.browser.wait_for(lambda: 'Cursor_type: 0' in self.page.lines(), 5))

    def click_until(self, x, y, condition, tries=15):
        """Clicks at (x, y) until the sound's level meets `condition` (the sphere bounces through the place).
        Each click is given three seconds to be heard: a click heard late would otherwise be undone by the
        next one."""
        for _ in range(tries):
            self.page.browser.click(x, y)
            if self.page.wait_level(condition, 3.0):
                return True
        return False

    def test_do_on_the_sphere_starts_and_stops_its_hum_and_the_room_stays_silent(self):
        self.page.start()
        self.page.settle_pointer()
        self.choose_do()
        # The room beside the sphere: nothing sounds.
        for x, y in ((200, 300), (800, 650), (512, 120)):
            self.page.browser.click(x, y)
        self.page.browser.pump(0.5)
        self.assertLess(self.page.level(), 0.001)
        # The middle of the sphere's bounce.
        self.assertTrue(self.click_until(512, 337, lambda v: v > 0.01), 'the hum did not start')
        self.assertTrue(self.click_until(512, 337, lambda v: v < 0.001), 'the hum did not stop')

    def linux_picks(self):
        """The Linux game's object at each of the table's picks, (x, y, view, where, object): 'sphere' where the
        press started or stopped the hum, 'room' where it did not."""
        folder = self.path('linux-picks')
        os.makedirs(folder, exist_ok=True)
        al_log = os.path.join(folder, 'al')
        env = {'LD_PRELOAD': SWAP_COUNTER + ':' + AL_SHIM, 'KELVARINE_SWAP_LOG': os.path.join(folder, 'swaps'),
               'KELVARINE_SWAP_GATE': os.path.join(folder, 'gate'), 'KELVARINE_AL_LOG': al_log}
        game = LinuxGame(LINUX_GAME, LINUX_ASSETS, WIDTH, HEIGHT, env)

        def sound_calls():
            try:
                with open(al_log) as f:
                    return f.read().split('\n')[:-1]
            except FileNotFoundError:
                return []
        try:
            self.assertTrue(game.wait_output(LAST_START_LINE), game.output())
            window = game.window()
            for _ in range(3):
                game.xdotool('key', 'Tab')
            self.assertTrue(game.wait_output('Cursor_type: 0'), game.output())
            count = game.hold()
            start = aligned_start(count)  # no press yet: the bounce has stepped once per frame
            game.release(start - count)
            found = []
            for action in schedule(start):
                if action[0] == 'turn':
                    _, key, presses = action
                    game.xdotool('key', '--repeat', str(presses), '--delay', '0', key)
                    continue
                x, y = action[1:3]
                marks = game.output().count('Middle button')
                calls = len(sound_calls())
                # The middle button's lines mark the press as handled: the game handles its input in order
                # before it draws the frame let through next.
                game.xdotool('mousemove', '--window', window, str(x), str(y), 'click', '1', 'click', '2')
                time.sleep(0.01)
                game.release(1)
                self.assertEqual(marks + 2, game.output().count('Middle button'),
                                 'the press at (%d, %d) was handled after the next frame' % (x, y))
                found.append(action[1:] + ('sphere' if sound_calls()[calls:] else 'room',))
            return found
        finally:
            game.close()

    def web_picks(self):
        """The page's object at each of the table's picks, found as in `linux_picks`."""
        page = self.page
        page.start()
        page.settle_pointer()
        self.choose_do()
        b = page.browser
        frames = lambda: page.js('[window.__frames.passes, window.__frames.presses]')  # noqa: E731

        def wait_held(passes):
            self.assertTrue(b.wait_for(lambda: page.js('window.__frames.pending.length > 0 && '
                                                       'window.__frames.allowed === 0'), 10, 0.005))
            self.assertEqual(passes, frames()[0], 'a frame let through drew nothing')
        page.js('window.__frames.held = true')
        self.assertTrue(b.wait_for(lambda: page.js('window.__frames.pending.length > 0'), 10, 0.005))
        passes, presses = frames()
        start = aligned_start(passes + presses)
        page.js('window.__release(%d)' % (start - passes - presses))
        passes += start - passes - presses
        wait_held(passes)
        found = []
        for action in schedule(start):
            if action[0] == 'turn':
                _, key, presses = action
                for _ in range(presses):
                    page.key(key)
                continue
            x, y = action[1:3]
            picks = page.js('window.__frames.picks.length')
            b.click(x, y)
            self.assertTrue(b.wait_for(lambda: page.js('window.__frames.picks.length') > picks, 5, 0.005))
            pick = page.js('window.__frames.picks[%d]' % picks)
            found.append(action[1:] + ('sphere' if pick['starts'] or pick['stops'] else 'room',))
            page.js('window.__release(1)')
            passes += 1
            wait_held(passes)
        return found

    def test_picks_straight_and_turned_are_the_linux_games(self):
        """The same object as the Linux game's selection mode at each pointer position of a table: on the sphere,
        just inside and just outside its outline, and on the room, straight ahead and turned both ways, the sphere
        standing at the same height in both games at each pick."""
        linux = self.linux_picks()
        web = self.web_picks()
        # Both games picked at the same places: the bounce stood at the same step of its swing in each.
        self.assertEqual([row[:4] for row in linux], [row[:4] for row in web])
        table = ['%-13s %-15s (%4d, %4d)  linux %-6s  browser %-6s%s' % (view, where, x, y, l, w,
                                                                            '' if l == w else '  DIFFERENT')
                 for (x, y, view, where, l), (_, _, _, _, w) in zip(linux, web)]
        print('\n'.join(table))
        self.assertEqual([row[4] for row in linux], [row[4] for row in web], '\n'.join(table))
        # The table means something: in every view the Linux game found the sphere and the room.
        for view in ('straight', 'turned left', 'turned right'):
            self.assertEqual({'sphere', 'room'}, {row[4] for row in linux if row[2] == view}, view)

    def test_footsteps_while_walking_stop_when_the_page_loses_focus(self):
        self.page.start()
        b = self.page.browser
        b.key('ArrowUp', 'ArrowUp', 38, up=False)
        self.assertTrue(self.page.wait_level(lambda v: v > 0.002), 'no footsteps')
        # Another window takes the focus: the page's window is told it lost it.
        b.evaluate("window.dispatchEvent(new FocusEvent('blur'))")
        self.assertTrue(self.page.wait_level(lambda v: v < 0.0005), 'the footsteps go on')
        b.key('ArrowUp', 'ArrowUp', 38, down=False)

    def test_the_first_click_takes_the_browsers_full_screen_and_f1_leaves_and_takes_it(self):
        # The game takes the whole screen as it starts; a page may have it from the first click.
        self.assertFalse(self.page.js('!!document.fullscreenElement'))
        self.page.start()
        fullScreen = lambda: self.page.js('!!document.fullscreenElement')  # noqa: E731
        self.assertTrue(self.page.browser.wait_for(fullScreen, 5))
        self.page.key('F1')
        self.assertTrue(self.page.browser.wait_for(lambda: not fullScreen(), 5))
        self.page.key('F1')
        self.assertTrue(self.page.browser.wait_for(fullScreen, 5))

    def test_a_hidden_page_draws_nothing(self):
        self.page.start()
        self.assertTrue(self.page.wait_frame())
        b = self.page.browser
        # Another tab in front: this one is hidden.
        other = b.call('Target.createTarget', url='about:blank')['targetId']
        try:
            self.assertTrue(b.wait_for(lambda: self.page.js('document.hidden'), 5))
            self.assertEqual(0, self.page.draws_after(1.0))
        finally:
            b.call('Target.closeTarget', targetId=other)
        b.call('Page.bringToFront')
        self.assertTrue(b.wait_for(lambda: not self.page.js('document.hidden'), 5))
        self.assertTrue(self.page.wait_frame())

    def test_escape_ends_the_game_and_its_sound(self):
        self.page.start()
        self.page.settle_pointer()
        self.choose_do()
        self.assertTrue(self.click_until(512, 337, lambda v: v > 0.01), 'the hum did not start')
        # Under pointer lock the browser keeps Escape for itself and frees the pointer; the next one is the game's.
        self.page.key('Escape')
        self.assertTrue(self.page.browser.wait_for(lambda: not self.page.js('!!document.pointerLockElement'), 5))
        self.assertTrue(self.page.js("document.getElementById('ended').hidden"))
        self.page.key('Escape')
        self.assertTrue(self.page.browser.wait_for(lambda: not self.page.js("document.getElementById('ended').hidden"),
                                                   5))
        self.assertTrue(self.page.wait_level(lambda v: v < 0.001), 'the hum goes on after the end')
        self.assertEqual(0, self.page.draws_after(0.5))

    def test_q_ends_the_game_at_once_and_play_again_starts_it_anew(self):
        self.page.start()
        self.page.key('q')
        b = self.page.browser
        self.assertTrue(b.wait_for(lambda: not self.page.js("document.getElementById('ended').hidden"), 5))
        self.assertEqual(0, self.page.draws_after(0.5))
        # The page's button: the game starts again from the beginning, its start-up lines written once more, and
        # waits for the player's click.
        x, y = self.page.js("(() => { const r = document.getElementById('again').getBoundingClientRect(); "
                            "return [r.x + r.width / 2, r.y + r.height / 2]; })()")
        b.click(x, y)
        self.assertTrue(b.wait_for(lambda: self.page.lines().count(LAST_START_LINE) == 2, 30), self.page.lines())
        self.assertFalse(self.page.js("document.getElementById('play').hidden"))
        self.assertTrue(self.page.js("document.getElementById('ended').hidden"))
        self.assertTrue(self.page.wait_frame())


if __name__ == '__main__':
    ZIP, LINUX_GAME, LINUX_ASSETS = (os.path.abspath(a) for a in sys.argv[1:4])
    unittest.main(argv=[sys.argv[0]] + sys.argv[4:], verbosity=2)
