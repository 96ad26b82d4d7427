"""Headless Chromium driven through the DevTools protocol, serving an unpacked web build over HTTP.

The tests and the benchmark use it: start a private Chromium (its own profile folder, SwiftShader's WebGL, no
sound server), open the page, and read its console, pictures and sounds; input goes in as the browser's own
events (Input.dispatchKeyEvent, Input.dispatchMouseEvent), which count as the player's gestures.
"""
import base64
import functools
import http.server
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time

import websocket

CHROMIUM = '/usr/lib/chromium/chromium'


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **{'.wasm': 'application/wasm'})

    def log_message(self, *args):
        pass


class Server:
    """Serves `folder` on a free local port until closed."""

    def __init__(self, folder):
        handler = functools.partial(QuietHandler, directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        self.url = 'http://127.0.0.1:%d/' % self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class Browser:
    """One private headless Chromium with one page, `width` x `height` CSS pixels."""

    def __init__(self, width=1024, height=768, extra_args=()):
        self.profile = tempfile.mkdtemp(prefix='kelvarine-chromium-')
        env = dict(os.environ, PULSE_SERVER='unix:/nonexistent')
        args = [CHROMIUM, '--headless=new', '--no-sandbox', '--remote-debugging-port=0',
                '--user-data-dir=' + self.profile, '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                '--no-first-run', '--no-default-browser-check', '--autoplay-policy=user-gesture-required',
                '--window-size=%d,%d' % (width, height), '--screen-info={%dx%d}' % (width, height)] + list(extra_args) + ['about:blank']
        self.log = open(os.path.join(self.profile, 'chromium.log'), 'w')
        self.process = subprocess.Popen(args, stdout=self.log, stderr=subprocess.STDOUT, env=env)
        port_file = os.path.join(self.profile, 'DevToolsActivePort')
        deadline = time.time() + 30
        while not self._read(port_file).count('\n') >= 1:
            if time.time() > deadline or self.process.poll() is not None:
                self.close()
                raise RuntimeError('Chromium did not open its DevTools port')
            time.sleep(0.05)
        port = int(self._read(port_file).split('\n')[0])
        targets = json.loads(self._http_get('http://127.0.0.1:%d/json' % port))
        page = next(t for t in targets if t['type'] == 'page')
        self.ws = websocket.create_connection(page['webSocketDebuggerUrl'], suppress_origin=True, timeout=60)
        self.next_id = 0
        self.events = []
        self.console = []
        self.call('Runtime.enable')
        self.call('Page.enable')
        # The screen as large as the page, so that the browser's full screen keeps the page's size.
        self.call('Emulation.setDeviceMetricsOverride', width=width, height=height, deviceScaleFactor=1,
                  mobile=False, screenWidth=width, screenHeight=height)

    @staticmethod
    def _read(path):
        try:
            with open(path) as f:
                return f.read()
        except FileNotFoundError:
            return ''

    @staticmethod
    def _http_get(url):
        import urllib.request
        with urllib.request.urlopen(url, timeout=10) as r:
            return r.read().decode()

    def _take(self, message):
        if message.get('method') == 'Runtime.consoleAPICalled':
            p = message['params']
            text = ' '.join(str(a.get('value', a.get('description', ''))) for a in p['args'])
            self.console.append((p['type'], text))
        elif 'method' in message:
            self.events.append(message)

    def call(self, method, **params):
        self.next_id += 1
        ident = self.next_id
        self.ws.send(json.dumps({'id': ident, 'method': method, 'params': params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get('id') == ident:
                if 'error' in message:
                    raise RuntimeError('%s: %s' % (method, message['error']))
                return message.get('result', {})
            self._take(message)

    def pump(self, seconds):
        """Reads the browser's events for `seconds`."""
        end = time.time() + seconds
        while True:
            left = end - time.time()
            if left <= 0:
                return
            self.ws.settimeout(left)
            try:
                self._take(json.loads(self.ws.recv()))
            except websocket.WebSocketTimeoutException:
                return
            finally:
                self.ws.settimeout(60)

    def wait_for(self, condition, timeout, step=0.05):
        """Reads events until condition() holds; False when `timeout` seconds pass first."""
        end = time.time() + timeout
        while time.time() < end:
            if condition():
                return True
            self.pump(step)
        return condition()

    def evaluate(self, expression, await_promise=False):
        r = self.call('Runtime.evaluate', expression=expression, returnByValue=True, awaitPromise=await_promise)
        if 'exceptionDetails' in r:
            raise RuntimeError('evaluate %s: %s' % (expression, r['exceptionDetails']))
        return r['result'].get('value')

    def add_script(self, source):
        """Runs `source` in every page before the page's own scripts."""
        self.call('Page.addScriptToEvaluateOnNewDocument', source=source)

    def open(self, url):
        self.call('Page.navigate', url=url)

    def log_lines(self):
        """The page's console.log lines, in order."""
        return [text for kind, text in self.console if kind == 'log']

    def screenshot(self, path):
        data = self.call('Page.captureScreenshot', format='png')['data']
        with open(path, 'wb') as f:
            f.write(base64.b64decode(data))

    def key(self, key, code, vk, text=None, modifiers=0, down=True, up=True):
        base = {'key': key, 'code': code, 'windowsVirtualKeyCode': vk, 'nativeVirtualKeyCode': vk,
                'modifiers': modifiers}
        if down:
            params = dict(base, type='keyDown' if text else 'rawKeyDown')
            if text:
                params['text'] = text
            self.call('Input.dispatchKeyEvent', **params)
        if up:
            self.call('Input.dispatchKeyEvent', **dict(base, type='keyUp'))

    def mouse(self, kind, x, y, button='none', buttons=0, click_count=0):
        self.call('Input.dispatchMouseEvent', type=kind, x=x, y=y, button=button, buttons=buttons,
                  clickCount=click_count)

    def click(self, x, y, button='left'):
        mask = {'left': 1, 'right': 2, 'middle': 4}[button]
        self.mouse('mouseMoved', x, y)
        self.mouse('mousePressed', x, y, button, mask, 1)
        self.mouse('mouseReleased', x, y, button, 0, 1)

    def close(self):
        try:
            self.ws.close()
        except Exception:
            pass
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)
