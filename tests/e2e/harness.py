"""Running the Windows programs of the project under Wine from pytest.

The tests run inside scripts/with-wine.sh, which provides a display and a warm
Wine server. Unix paths reach Wine through its Z: drive.
"""
import configparser
import os
import subprocess
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
# The build folders of the two presets; another pair can be named for a run.
WIN_BIN = Path(os.environ.get('STUB_BUILD_MINGW', ROOT / 'build' / 'mingw')) / 'bin'
NATIVE = Path(os.environ.get('STUB_BUILD_NATIVE', ROOT / 'build' / 'native'))


def winpath(path):
    """The Windows form of a Unix path (through Wine's Z: drive)."""
    return 'Z:' + str(Path(path).resolve()).replace('/', '\\')


def wine_temp():
    """Wine's temp folder (C:\\users\\<user>\\Temp) as a Unix path."""
    prefix = Path(os.environ['WINEPREFIX'])
    users = prefix / 'drive_c' / 'users'
    return users / os.environ.get('USER', 'root') / 'Temp'


def stubpack_path():
    found = sorted(NATIVE.glob('**/stubpack'))
    found = [p for p in found if p.is_file() and os.access(p, os.X_OK)]
    if not found:
        raise RuntimeError('stubpack is not built: run scripts/build.sh')
    return found[0]


def stubpack(*args, check=True):
    result = subprocess.run([str(stubpack_path()), *map(str, args)], capture_output=True, text=True)
    if check and result.returncode != 0:
        raise AssertionError(f'stubpack {" ".join(map(str, args))} failed:\n{result.stdout}{result.stderr}')
    return result


class Process:
    """A Windows program started under Wine in the background."""

    def __init__(self, exe, args=(), env=None):
        # Programs run under an English locale unless a test names another.
        env = env or locale_env('C.UTF-8')
        cmd = ['wine', str(exe), *map(str, args)]
        self.popen = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                      stderr=subprocess.STDOUT, env=env)

    def wait(self, timeout=60):
        try:
            out, _ = self.popen.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.popen.kill()
            out, _ = self.popen.communicate()
            raise AssertionError(f'program did not end within {timeout} s; output:\n{out}')
        return self.popen.returncode

    def running(self):
        return self.popen.poll() is None

    def kill(self):
        if self.running():
            self.popen.kill()
            self.popen.communicate()


def run(exe, *args, timeout=60):
    """Runs a Windows program to its end; returns its exit code."""
    return Process(exe, args).wait(timeout)


def locale_env(name):
    """The environment for a Windows program that runs under the Unix locale `name`."""
    return {**os.environ, 'LC_ALL': name}


def winctl(*args, timeout=30):
    """Runs winctl.exe; returns (exit code, printed text)."""
    # Window texts come in the system's ANSI code page.
    result = subprocess.run(['wine', str(WIN_BIN / 'winctl.exe'), *map(str, args)], capture_output=True,
                            encoding='cp1252', errors='replace', timeout=timeout, stdin=subprocess.DEVNULL)
    return result.returncode, result.stdout.replace('\r\n', '\n')


def wait_for(predicate, timeout=20, interval=0.1, what='condition'):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(interval)
    raise AssertionError(f'timed out waiting for {what}')


def screenshot(path):
    """The whole virtual screen as a PNG, for a person to look at."""
    path = Path(path)
    path.parent.mkdir(parents=True, exist_ok=True)
    subprocess.run(['import', '-window', 'root', str(path)], check=False,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return path


def read_ini(path):
    """The file's sections, read once it holds still: a running agent writes its
    settings through the system, which rewrites the whole file each time."""
    def settled():
        first = path.read_bytes()
        time.sleep(0.05)
        return first if first and first == path.read_bytes() else None

    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read_string(wait_for(settled, timeout=5, what=f'{path.name} to be written').decode('latin-1'))
    return {section: dict(parser[section]) for section in parser.sections()}


def write_ini(path, sections):
    lines = []
    for section, keys in sections.items():
        lines.append(f'[{section}]')
        lines += [f'{key}={value}' for key, value in keys.items()]
    path.write_bytes(('\r\n'.join(lines) + '\r\n').encode('latin-1'))
