"""Fixtures of the end-to-end tests: packages built with stubpack from a small
product, the debug viewer capturing debug lines, and answers to message boxes."""
import os
import subprocess
import sys
import textwrap
import time
from pathlib import Path

import pytest

import harness
import signing
from harness import WIN_BIN, winpath, winctl, wait_for

# The loopback test server shared with the platform tests.
sys.path.insert(0, str(harness.ROOT / 'tests' / 'support'))
import testserver  # noqa: E402

SCREENSHOTS = harness.ROOT / 'build' / 'e2e-screenshots'


class Product:
    """A folder holding a small product and the setup project of the sample engine."""

    def __init__(self, root: Path):
        self.root = root
        self.source = root / 'product'
        self.target = root / 'installed'
        self.source.mkdir(parents=True)
        self.files = {'readme.txt': b'Read me first.\r\n', 'data.bin': os.urandom(70000)}
        self.destinations = {'readme.txt': 'readme.txt', 'data.bin': 'bin\\data.bin'}
        self.test_settings = {}
        self.agent = {}

    def write(self):
        for name, data in self.files.items():
            (self.source / name).write_bytes(data)
        lines = ['[Product]', 'Name=Demo Product', f'TargetDir={winpath(self.target)}', '[Files]']
        lines += [f'{name}={dest}' for name, dest in self.destinations.items()]
        if self.agent:
            lines += ['[Agent]'] + [f'{k}={v}' for k, v in self.agent.items()]
        if self.test_settings:
            lines += ['[Test]'] + [f'{k}={v}' for k, v in self.test_settings.items()]
        (self.source / 'setup.ini').write_text('\r\n'.join(lines) + '\r\n')

    def record(self, key, name):
        """Asks the engine to record something into root/name; returns that path."""
        path = self.root / name
        self.test_settings[key] = winpath(path)
        return path

    def installed(self, relative):
        return self.target / relative.replace('\\', '/')


@pytest.fixture
def product(tmp_path):
    return Product(tmp_path)


@pytest.fixture
def build_package():
    """build_package(product, out_path, *stubpack options) -> package path."""

    def build(product, out, *options):
        product.write()
        harness.stubpack('build', '--stub', WIN_BIN / 'stub.exe', '--engine', WIN_BIN / 'Engine.exe',
                         '--dir', product.source, '--out', out, '--seed', '7', '--quiet', *options)
        return Path(out)

    return build


class DebugViewer:
    """vdebug.exe running hidden, appending every debug piece to a log."""

    def __init__(self, log: Path):
        self.log = log
        self.process = harness.Process(WIN_BIN / 'vdebug.exe', [winpath(log), '/hidden'])
        wait_for(log.exists, timeout=20, what='the debug viewer to start')

    def text(self):
        return self.log.read_bytes().decode('latin-1').replace('\r\n', '\n')

    def lines(self):
        return self.text().split('\n')

    def close(self):
        winctl('close', '.VDebug.')
        try:
            self.process.wait(timeout=10)
        except AssertionError:
            self.process.kill()


@pytest.fixture
def debug_viewer(tmp_path):
    viewer = DebugViewer(tmp_path / 'debug.log')
    yield viewer
    viewer.close()


class MessageBoxes:
    """Finds the stub's markup message box (class VMsgBox), reads it and answers it."""

    CLASS = 'VMsgBox'

    def wait(self, timeout=20000):
        code, _ = winctl('wait', self.CLASS, timeout)
        return code == 0

    def text(self):
        """The box's caption and the text of its pane."""
        code, out = winctl('text', self.CLASS)
        assert code == 0, 'no message box'
        caption, *children = out.rstrip('\n').split('\n')
        # The pane has control id 100; its line breaks come as 0x1F.
        panes = [c.split('|', 2)[2].replace('\x1f', '\n') for c in children if c.split('|')[1:2] == ['100']]
        return caption, '\n'.join(panes)

    def answer(self, button):
        # The box's window exists a moment before its buttons do: try until they are there.
        deadline = time.monotonic() + 10
        while True:
            code, _ = winctl('click', self.CLASS, button)
            if code == 0 or time.monotonic() > deadline:
                break
            time.sleep(0.1)
        assert code == 0, f'no button {button!r} on the box'
        winctl('gone', self.CLASS, 10000)

    def none_within(self, seconds):
        code, _ = winctl('wait', self.CLASS, int(seconds * 1000))
        return code != 0

    def screenshot(self, name):
        return harness.screenshot(SCREENSHOTS / f'{name}.png')


@pytest.fixture
def boxes():
    return MessageBoxes()


@pytest.fixture
def wine_temp_setups():
    """The SETUP_ folders in Wine's temp folder."""
    return lambda: sorted(p.name for p in harness.wine_temp().glob('SETUP_*'))


@pytest.fixture
def http_server():
    """The misbehaving loopback HTTP server (tests/support/testserver.py)."""
    with testserver.TestServer() as server:
        yield server


@pytest.fixture(scope='session')
def test_authority(tmp_path_factory):
    """(ca.der, server.crt, server.key) of a test authority made with openssl."""
    return testserver.make_authority(tmp_path_factory.mktemp('authority'))


@pytest.fixture
def https_server(test_authority):
    """The same server over TLS, with a certificate from the test authority."""
    with testserver.TestServer(tls=test_authority[1:]) as server:
        yield server


@pytest.fixture(scope='session')
def publishers(tmp_path_factory):
    """(the product's publisher, someone else): certificates and keys made by openssl."""
    return signing.make_publishers(tmp_path_factory.mktemp('keys'))
