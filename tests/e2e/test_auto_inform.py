"""The agent's inform cycle under Wine: a release published with `stubpack
release --inform`, fetched by the installed agent from a folder or over http,
its message shown in the inform dialog, the release's address opened through
a recording program registered as the handler of http addresses (so no
browser is needed), and the release recorded as seen only once it was shown."""
import hashlib
import subprocess

import pytest

import harness
from conftest import MessageBoxes
from harness import WIN_BIN, read_ini, winctl, winpath, wait_for
import testserver
from test_agent_check import installed, installed_at, no_test_mode  # noqa: F401  (fixtures)

MESSAGE = 'Version 6 is out.\r\nIt starts twice as fast.\r\n'
INFORM_URL = 'http://127.0.0.1:9/demo/news?v=6'
HANDLER_KEYS = [r'HKCR\http\shell\open\command', r'HKCR\https\shell\open\command']


class InformDialogs(MessageBoxes):
    """The inform dialog: its title, the text of its pane, its Download button."""
    CLASS = 'VRichEditBox'


@pytest.fixture
def dialogs():
    made = InformDialogs()
    yield made
    # A dialog left open keeps the agent's tick busy.
    while winctl('wait', made.CLASS, 0)[0] == 0:
        winctl('close', made.CLASS)
        winctl('gone', made.CLASS, 2000)


def query_default(key):
    out = subprocess.run(['wine', 'reg', 'query', key, '/ve'], capture_output=True, text=True).stdout
    for line in out.splitlines():
        if 'REG_SZ' in line:
            return line.split('REG_SZ', 1)[1].strip()
    return None


@pytest.fixture
def browser(tmp_path):
    """Registers record_open.exe as the program for http and https addresses;
    returns a function giving the addresses it was handed so far."""
    log = tmp_path / 'opened.txt'
    command = f'"{winpath(WIN_BIN / "record_open.exe")}" "{winpath(log)}" "%1"'
    previous = [query_default(key) for key in HANDLER_KEYS]
    for key in HANDLER_KEYS:
        subprocess.run(['wine', 'reg', 'add', key, '/ve', '/d', command, '/f'], capture_output=True, check=True)
    yield lambda: log.read_text(errors='replace').splitlines() if log.exists() else []
    for key, value in zip(HANDLER_KEYS, previous):
        if value is not None:
            subprocess.run(['wine', 'reg', 'add', key, '/ve', '/d', value, '/f'], capture_output=True)


def bare_start_log():
    """What record_open.exe writes when it is started as a program, with no address."""
    return WIN_BIN / 'record_open.exe.log'


def publish_inform(installed, *options, message=MESSAGE, url=None):
    (installed.release / 'message.txt').write_bytes(message.encode('latin-1'))
    return installed.publish('--inform', installed.release / 'News.txt', '--inform-message',
                             installed.release / 'message.txt', '--inform-url', INFORM_URL, *options, url=url)


def version_original(installed):
    # The agent may be rewriting the file: read until it is whole.
    def read():
        try:
            return read_ini(installed.original_path)['OriginalSetup']['VersionOriginal']
        except KeyError:
            return None
    return wait_for(read, timeout=5, what='the original file')


def wait_for_cycle_end(installed, timeout=30):
    return wait_for(lambda: 'PerformAutoInform() - END ' in installed.trace(), timeout=timeout,
                    what='the end of the inform cycle')


@pytest.mark.parametrize('source', ['folder', 'web'])
@pytest.mark.parametrize('scrambled', [False, True], ids=['plain', 'scrambled'])
def test_inform_release_shows_the_message_and_opens_the_address(installed_at, tmp_path, dialogs, browser,
                                                                no_test_mode, source, scrambled):
    # Over the web, the information file and the inform file both come from the release folder's server.
    with testserver.TestServer(root=tmp_path / 'release') as server:
        url = server.url('/real/0') if source == 'web' else None
        installed = installed_at(url)
        publish_inform(installed, '--inform-size', '420x300', *(['--inform-scrambled'] if scrambled else []),
                       url=url)
        stored = (installed.release / 'News.txt').read_bytes()
        assert stored.startswith(b'Scrambled=01') == scrambled
        installed.install()
        installed.run('/DELAY=0')

        assert dialogs.wait(), 'no inform dialog'
        title, text = dialogs.text()
        assert title == 'New Version'
        assert text == MESSAGE.replace('\r\n', '\n'), text
        dialogs.screenshot(f'inform-dialog-{source}-' + ('scrambled' if scrambled else 'plain'))
        # Shown once: the release is not recorded while the dialog is open.
        assert version_original(installed) == '5'
        dialogs.answer('Download')

        assert wait_for(lambda: browser(), timeout=15, what='the address to be opened') == [INFORM_URL]
        wait_for_cycle_end(installed)
        assert 'PerformAutoInform() - END TRUE' in installed.trace()
        assert version_original(installed) == '6'
        # The inform file stays beside the agent, as fetched.
        assert (installed.folder / 'News.txt').read_bytes() == stored
        # (The inform file's size is asked of the server by a GET of its own.)
        fetched = {path for method, path, _ in server.requests if method == 'GET'}
        assert fetched == ({'/real/0/Prod.info', '/real/0/News.txt'} if source == 'web' else set())


def test_inform_release_over_http_with_another_token_is_refused(installed, dialogs, boxes, browser, http_server,
                                                                no_test_mode):
    # The server's body is no inform file of this product: its token part is
    # bytes 125 to 374 of the pattern, not the agent's token.
    publish_inform(installed, url=http_server.url('/file/1000'))
    installed.edit_published('AutoInform', 'SizeOfInformFile', '1000')
    # No digest published for it: the token is what gives it away.
    installed.edit_published('AutoInform', 'SHA256OfInformFile', '')
    installed.install()
    installed.run('/DELAY=0')
    assert boxes.wait(), 'no error box'
    caption, text = boxes.text()
    assert 'Bad Secret Token!' in text
    boxes.answer('OK')
    wait_for_cycle_end(installed)
    assert ('GET', '/file/1000/News.txt') in [(m, p) for m, p, _ in http_server.requests]
    assert dialogs.none_within(1)
    assert 'PerformAutoInform() - END FALSE' in installed.trace()
    assert version_original(installed) == '5'
    assert not (installed.folder / 'News.txt').exists()
    assert browser() == []


def test_token_mismatch_shows_no_dialog_and_records_nothing(installed, dialogs, boxes, browser, no_test_mode):
    publish_inform(installed)
    # The same release, its inform file signed with another product's token.
    other = harness.stubpack('token', 'scramble', 'OTHER-TOKEN', '--seed', '5').stdout.strip()
    news = f'Inform|{other}|6||{MESSAGE}'.encode('latin-1')
    (installed.release / 'News.txt').write_bytes(news)
    installed.edit_published('AutoInform', 'SizeOfInformFile', str(len(news)))
    installed.edit_published('AutoInform', 'SHA256OfInformFile', hashlib.sha256(news).hexdigest())
    installed.install()
    installed.run('/DELAY=0')

    assert boxes.wait(), 'no error box'
    assert 'Bad Secret Token!' in boxes.text()[1]
    boxes.answer('OK')
    wait_for_cycle_end(installed)
    assert dialogs.none_within(1)
    assert 'PerformAutoInform() - END FALSE' in installed.trace()
    assert version_original(installed) == '5'
    assert not (installed.folder / 'News.txt').exists(), 'the refused inform file was kept'
    assert browser() == []


@pytest.mark.parametrize('address', ['program', 'share', 'file address'])
def test_an_address_that_is_no_web_address_is_never_opened(installed, dialogs, browser, no_test_mode, address):
    target = winpath(WIN_BIN / 'record_open.exe')
    value = {'program': target, 'share': r'\\127.0.0.1\share\setup.exe', 'file address': 'file:///' + target}[address]
    bare_start_log().unlink(missing_ok=True)
    # An empty message: the address alone would be opened without a dialog.
    publish_inform(installed, message='')
    installed.edit_published('AutoInform', 'DownloadURL_INFORM', value)
    installed.install()
    installed.run('/DELAY=0')

    wait_for_cycle_end(installed)
    trace = installed.trace()
    assert 'not a web address, not opened: ' + value in trace
    assert 'PerformAutoInform() - END FALSE' in trace
    assert dialogs.none_within(1)
    assert browser() == [] and not bare_start_log().exists()
    # Nothing was shown, so the release stays unrecorded.
    assert version_original(installed) == '5'


def test_empty_message_opens_the_web_address_and_records_the_release(installed, dialogs, browser, no_test_mode):
    publish_inform(installed, message='')
    installed.install()
    installed.run('/DELAY=0')
    assert wait_for(lambda: browser(), timeout=20, what='the address to be opened') == [INFORM_URL]
    wait_for_cycle_end(installed)
    assert dialogs.none_within(1)
    assert version_original(installed) == '6'
