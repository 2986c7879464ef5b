"""Internet fronts under Wine: a small front started by the user finds its real
package beside it or downloads it from the loopback test server (http and
https), checks it, runs it and deletes the download; every way it can go
wrong ends in one box, no engine and a failure exit code."""
import os
import re
import shutil
import socket
from pathlib import Path

import pytest

import harness
import signing
import testserver  # the shared misbehaving server (conftest puts tests/support on the path)
from harness import WIN_BIN, winpath, winctl, wait_for

TOKEN = 'ACME-WEB-7'
PACKAGE = 'AcmeSetup.exe'
FAILED, CANCELLED = 1, 2  # exit codes of a setup that ends before its engine


class Web:
    """The real package on the 'site', and fronts that point at it."""

    def __init__(self, product, build_package):
        self.product = product
        self.build_package = build_package
        self.site = product.root / 'site'
        self.site.mkdir()
        self.engine_ran = product.record('RecordCommandLine', 'cmdline.txt')

    def real(self, *options):
        """Builds the real package into the site folder (later options win)."""
        return self.build_package(self.product, self.site / PACKAGE, '--web-token', TOKEN, *options)

    def front(self, url, *options, folder='front', size_of=None):
        """Builds a front for PACKAGE at `url` into its own folder; announces the real package's size."""
        out = self.product.root / folder / 'AcmeWeb.exe'
        out.parent.mkdir(exist_ok=True)
        size = ('--web-size-of', size_of or self.site / PACKAGE)
        harness.stubpack('build', '--stub', WIN_BIN / 'stub.exe', '--web-front', '--web-url', url,
                         '--web-package', PACKAGE, '--web-token', TOKEN, *size, '--out', out, '--seed', '3',
                         '--quiet', *options)
        return out


@pytest.fixture
def wine_temp_files():
    """Everything in Wine's temp folder: a front leaves nothing there."""
    return lambda: sorted(p.name for p in harness.wine_temp().iterdir())


@pytest.fixture
def web(product, build_package):
    return Web(product, build_package)


@pytest.fixture(scope='module')
def authority(test_authority):
    """The test authority, trusted inside the Wine prefix only; the server's certificate and key."""
    ca_der, certificate, key = test_authority
    assert winctl('trust', winpath(ca_der))[0] == 0, 'the test authority could not be trusted'
    return certificate, key


@pytest.fixture
def server(web):
    """The loopback server, serving the site folder under /real/0/."""
    with testserver.TestServer(root=web.site) as running:
        yield running


def package_requests(server):
    return [path for method, path, agent in server.requests if path.endswith(PACKAGE)]


def download_paths(debug_viewer):
    """The files the fronts downloaded into, as their debug lines tell."""
    return re.findall(r' ==== RunWebPackage: \S+ >> (.+)', debug_viewer.text())


def unix_path(windows_path):
    """A path in Wine's C: drive as a Unix path."""
    prefix = Path(os.environ['WINEPREFIX']) / 'drive_c'
    return prefix / windows_path.strip()[3:].replace('\\', '/')


# --- downloads that work ------------------------------------------------------------------

@pytest.mark.parametrize('scheme', ['http', 'https'])
def test_front_downloads_runs_and_deletes_the_package(scheme, web, product, debug_viewer, wine_temp_files,
                                                      authority):
    product.test_settings['ExitCode'] = 5
    real = web.real()
    before = real.read_bytes()
    tls = authority if scheme == 'https' else None
    with testserver.TestServer(root=web.site, tls=tls) as server:
        front = web.front(server.url('/real/0'))
        temp_before = wine_temp_files()

        assert harness.run(front, timeout=120) == 5, 'the engine\'s exit code is handed on'

        assert package_requests(server) == ['/real/0/' + PACKAGE]
    for name, data in product.files.items():
        assert product.installed(product.destinations[name]).read_bytes() == data
    [downloaded] = download_paths(debug_viewer)
    assert re.search(r'\\Temp\\SETUP_[^\\]+\\download\\' + PACKAGE, downloaded), downloaded
    assert not unix_path(downloaded).exists(), 'the download was left behind'
    assert wine_temp_files() == temp_before
    assert real.read_bytes() == before


@pytest.mark.parametrize('answer', ['Yes', 'No'])
def test_download_question(answer, web, product, server, boxes):
    web.real()
    front = web.front(server.url('/real/0'), '--confirm-download')
    size = (web.site / PACKAGE).stat().st_size
    process = harness.Process(front)
    assert boxes.wait()
    caption, text = boxes.text()
    assert caption == 'Confirm'
    assert 'INTERNET DOWNLOAD' in text
    assert f'Size: {size / 1048576:.3f} MB' in text, text
    boxes.screenshot('download-question')
    boxes.answer(answer)
    if answer == 'Yes':
        assert process.wait(120) == 0
        assert product.installed('readme.txt').exists()
        assert len(package_requests(server)) == 1
    else:
        assert process.wait(60) == CANCELLED
        assert boxes.none_within(1), 'No is an answer, not an error'
        assert package_requests(server) == []
        assert not web.engine_ran.exists()


@pytest.mark.parametrize('always_download', [False, True])
def test_package_beside_the_front(always_download, web, product, server):
    web.real()
    options = ('--web-no-local-copy',) if always_download else ()
    front = web.front(server.url('/real/0'), *options)
    beside = front.parent / PACKAGE
    shutil.copy2(web.site / PACKAGE, beside)
    kept = beside.read_bytes()

    assert harness.run(front, timeout=120) == 0

    assert product.installed('readme.txt').exists()
    assert len(package_requests(server)) == (1 if always_download else 0), server.requests
    assert beside.read_bytes() == kept, 'a package beside the front is never deleted'


def test_front_named_like_its_package_is_no_copy_of_it(web, product, server):
    web.real()
    front = web.front(server.url('/real/0'))
    named_like_it = front.rename(front.parent / PACKAGE)

    assert harness.run(named_like_it, timeout=120) == 0

    assert len(package_requests(server)) == 1, 'the front took itself for its package'
    assert product.installed('readme.txt').exists()


def test_hidden_front_asks_nothing_and_shows_nothing(web, product, server, boxes):
    show = product.record('RecordShowCommand', 'show.txt')
    web.real()
    front = web.front(server.url('/real/0'), '--confirm-download')
    process = harness.Process(front, ['/hide'])
    seen = False
    while process.running():
        seen = seen or winctl('visible', winpath(front))[0] == 0
    assert process.wait(30) == 0
    assert not seen, 'the window was shown'
    assert len(package_requests(server)) == 1, 'no question held the download'
    assert show.read_text() == '0', 'the engine was not started hidden'
    assert product.installed('readme.txt').exists()


# --- failures: one box, no engine, a failure exit code, nothing left behind ------------------

FAILURES = [
    # case, where the front looks, options of the real package, options of the front, text in the box
    ('server down', 'down', (), (), 'Unable to open'),
    ('error page served with 200', '/page404/0', (), (), '404 File Not Found'),
    ('plain 404', '/status/404', (), (), '404'),
    ('body cut short', '/realshort/2000', (), (), PACKAGE),
    ('another product', '/real/0', ('--web-token', 'OTHER-PRODUCT'), (), 'Bad Secret Token!'),
    ('damaged package', '/real/0', ('--wrong-checksum',), (), 'damaged'),
    ('size other than announced', '/real/0', (), ('--web-size', '12345'), 'not the one this setup expects'),
    ('damaged package beside the front', 'beside', ('--wrong-checksum',), (), 'damaged'),
    ('another product beside the front', 'beside', ('--web-token', 'OTHER-PRODUCT'), (), 'Bad Secret Token!'),
]


@pytest.mark.parametrize('where, real_options, front_options, expected',
                         [pytest.param(*case[1:], id=case[0]) for case in FAILURES])
def test_failures_end_in_one_box_without_engine(where, real_options, front_options, expected, web, server, boxes,
                                                wine_temp_files, request):
    web.real(*real_options)
    if where == 'down':
        url = f'http://127.0.0.1:{unused_port()}/real/0'
    else:
        url = server.url('/real/0' if where == 'beside' else where)
    front = web.front(url, *front_options)
    if where == 'beside':
        shutil.copy2(web.site / PACKAGE, front.parent / PACKAGE)
    temp_before = wine_temp_files()

    process = harness.Process(front)
    assert boxes.wait(60000), 'no error box'
    caption, text = boxes.text()
    boxes.screenshot('web-front-' + request.node.callspec.id.replace(' ', '-'))
    boxes.answer('OK')
    assert process.wait(60) == FAILED
    assert boxes.none_within(1), 'a second box followed'

    assert expected.lower() in text.lower(), text
    assert caption == 'Error'
    assert not web.engine_ran.exists(), 'the engine ran'
    assert wine_temp_files() == temp_before, 'something was left in the temp folder'
    if where == 'beside':
        assert (front.parent / PACKAGE).exists(), 'a package beside the front is never deleted'


# case: who signs the real package (None: nobody), bytes added after signing,
# where the front finds it, does it run?
PINNED = {
    'signed by the pinned key': ('ours', False, '/real/0', True),
    'signed by the pinned key, beside the front': ('ours', False, 'beside', True),
    'unsigned': (None, False, '/real/0', False),
    'signed with another key': ('other', False, '/real/0', False),
    'changed after signing': ('ours', True, '/real/0', False),
    'unsigned, beside the front': (None, False, 'beside', False),
}


@pytest.mark.parametrize('case', PINNED)
def test_pinned_front_runs_only_its_publishers_package(web, product, server, boxes, publishers, case):
    signer, changed, where, runs = PINNED[case]
    ours, other = publishers
    real = web.real()
    signing.sign_as_case(real, {'ours': ours, 'other': other}.get(signer), changed)
    front = web.front(server.url('/real/0'), '--publisher-cert', ours[0])
    if where == 'beside':
        shutil.copy2(real, front.parent / PACKAGE)

    process = harness.Process(front)
    if runs:
        assert process.wait(120) == 0
        assert product.installed('readme.txt').exists()
        return
    assert boxes.wait(60000), 'no error box'
    caption, text = boxes.text()
    boxes.answer('OK')
    assert process.wait(60) == FAILED
    assert caption == 'Error' and 'not from the publisher of this product' in text, (caption, text)
    assert not web.engine_ran.exists(), 'the engine ran'


def test_closing_the_window_stops_the_download(web, product, server, boxes, wine_temp_files):
    web.real()
    front = web.front(server.url('/realtrickle/400'))
    temp_before = wine_temp_files()
    process = harness.Process(front)
    wait_for(lambda: winctl('visible', winpath(front))[0] == 0, timeout=30, what='the download window')
    assert winctl('close', winpath(front))[0] == 0
    assert boxes.wait(30000)
    caption, text = boxes.text()
    assert 'Download Aborted' in text
    boxes.answer('OK')
    assert process.wait(60) == CANCELLED
    assert not web.engine_ran.exists()
    assert wine_temp_files() == temp_before


def test_two_fronts_downloading_at_once_keep_their_own_files(web, product, server, debug_viewer,
                                                              wine_temp_files):
    web.real()
    first = web.front(server.url('/realtrickle/200'), folder='a')
    second = first.parent.parent / 'b' / first.name
    second.parent.mkdir()
    shutil.copy2(first, second)  # the same time stamp: both would pick the same temp name
    temp_before = wine_temp_files()
    one, two = harness.Process(first), harness.Process(second)
    assert one.wait(120) == 0
    assert two.wait(120) == 0
    # The two processes' debug lines may interleave; the folders still show.
    folders = set(re.findall(r'\\(SETUP_[0-9_]+)\\download\\', debug_viewer.text()))
    assert len(folders) == 2, debug_viewer.text()
    assert len(package_requests(server)) == 2
    assert product.installed('bin\\data.bin').read_bytes() == product.files['data.bin']
    assert wine_temp_files() == temp_before


def unused_port():
    with socket.socket() as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]


def test_front_hands_itself_on_as_the_update_agent(web, product, server):
    # The engine installs the agent it finds in the temp folder: the front,
    # without the signature appended after its end, flagged as agent.
    product.agent = {'File': 'Acme.AutoUpdate.exe'}
    web.real()
    front = web.front(server.url('/real/0'), '--creates-agent', '--agent', 'Acme.AutoUpdate.exe',
                      '--append-bytes', '20000')
    shutil.copy2(web.site / PACKAGE, front.parent / PACKAGE)

    assert harness.run(front, timeout=120) == 0

    image = front.read_bytes()[:-20000]
    agent = product.installed('Acme.AutoUpdate.exe').read_bytes()
    assert len(agent) == len(image)
    assert agent[:-5] == image[:-5] and agent[-5] == 1 and agent[-4:] == image[-4:]
