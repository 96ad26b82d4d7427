"""The Linux game under a private Xvfb, for comparing the browser's game with it: its start-up lines, its window's
pictures and its frame time."""
import os
import shutil
import subprocess
import tempfile
import time


class LinuxGame:
    """The native game `program` started in `assets` on its own Xvfb of `width` x `height`."""

    def __init__(self, program, assets, width=1024, height=768, env=None):
        self.folder = tempfile.mkdtemp(prefix='kelvarine-linux-')
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(['Xvfb', '-displayfd', str(write), '-screen', '0', '%dx%dx24' % (width, height),
                                      '-nolisten', 'tcp', '-noreset'], pass_fds=(write,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b''
        while not number.endswith(b'\n'):
            chunk = os.read(read, 16)
            if not chunk:
                break
            number += chunk
        os.close(read)
        if not number.strip():
            self.xvfb.kill()
            raise RuntimeError('Xvfb did not start')
        self.display = ':' + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.display, ALSOFT_DRIVERS='null', XDG_CACHE_HOME=self.folder)
        self.env.update(env or {})
        self.out_path = os.path.join(self.folder, 'out.txt')
        self.out = open(self.out_path, 'w')
        self.game = subprocess.Popen([program], cwd=assets, env=self.env, stdout=self.out,
                                     stderr=subprocess.DEVNULL)

    def output(self):
        with open(self.out_path) as f:
            return f.read()

    def wait_output(self, text, timeout=20):
        end = time.time() + timeout
        while time.time() < end:
            if text in self.output():
                return True
            time.sleep(0.05)
        return False

    def window(self):
        r = subprocess.run(['xdotool', 'search', '--sync', '--onlyvisible', '--name', 'Kelvarine'], env=self.env,
                           capture_output=True, text=True, timeout=20)
        return r.stdout.split()[0]

    def shot(self, path):
        """The window's picture: the root's, cut to the window's place (on a bare Xvfb freeglut puts its
        window at (-1, -1), so its first row and column are off the screen and left out)."""
        geometry = subprocess.run(['xdotool', 'getwindowgeometry', '--shell', self.window()], env=self.env,
                                  capture_output=True, text=True, check=True, timeout=20).stdout
        g = dict(line.split('=', 1) for line in geometry.split())
        x, y, w, h = (int(g[k]) for k in ('X', 'Y', 'WIDTH', 'HEIGHT'))
        self.offset = (max(0, -x), max(0, -y))
        self.size = (w - self.offset[0], h - self.offset[1])
        crop = '%dx%d+%d+%d' % (w - self.offset[0], h - self.offset[1], max(0, x), max(0, y))
        subprocess.run(['import', '-window', 'root', '-crop', crop, '+repage', path], env=self.env, check=True,
                       timeout=20)

    def xdotool(self, *args):
        subprocess.run(['xdotool'] + list(args), env=self.env, check=True, timeout=20)

    def hold(self, timeout=20):
        """Holds the game at its next swap (it needs the swap counter preloaded with KELVARINE_SWAP_GATE set) and
        returns the count of swaps done."""
        self._gate(0)
        return self._wait_held(None, timeout)

    def release(self, frames, timeout=20):
        """Lets `frames` more frames through the held game, holding it again after them; returns the count."""
        count = self.held + frames
        self._gate(count)
        return self._wait_held(count, timeout)

    def _gate(self, count):
        path = self.env['KELVARINE_SWAP_GATE']
        with open(path + '.new', 'w') as f:
            f.write('%d\n' % count)
        os.replace(path + '.new', path)

    def _wait_held(self, count, timeout):
        end = time.time() + timeout
        while time.time() < end:
            try:
                with open(self.env['KELVARINE_SWAP_GATE'] + '.held') as f:
                    held = int(f.read())
                if count is None or held == count:
                    self.held = held
                    return held
            except (OSError, ValueError):
                pass
            time.sleep(0.002)
        raise RuntimeError('the game was not held at swap %s' % count)

    def close(self):
        for p in (self.game, self.xvfb):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        self.out.close()
        shutil.rmtree(self.folder, ignore_errors=True)
