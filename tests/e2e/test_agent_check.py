"""The update agent's check under Wine: an installed product folder with the
agent built by stubpack and the original file an installation writes, a
release published with `stubpack release`, and the agent fetching the
information file from a folder (or the test folder), deciding, and telling
the user and a listener about it."""
import re
import subprocess
import time

import pytest

import harness
from harness import WIN_BIN, read_ini, winpath, winctl, wait_for, write_ini
from test_agent import COPY_CLASS, LISTENER_MESSAGE, WM_AGENTMSG, Listener

AGENT = 'Prod.AutoUpdate.exe'
TOKEN = 'ACME-2024'
REGISTRY_KEY = r'HKCU\Software\Brellow\Vireo\AutoUpdate'


class Installed:
    """A product folder with its agent and original file, and a release folder."""

    def __init__(self, root, build_package, product, info_url=None, setup_fails=True, agent_options=()):
        # The check's own tests let the release's setup fail, so that the update
        # cycle leaves the release unrecorded and the agent running on.
        if setup_fails:
            product.test_settings.setdefault('KeepAtom', '1')
        self.root = root
        self.folder = root / 'Program Files' / 'Demo Product'
        self.folder.mkdir(parents=True)
        self.release = root / 'release'
        self.release.mkdir()
        self.agent = self.folder / AGENT
        self.copy = self.folder / ('X_' + AGENT)
        self.trace_file = self.folder / 'X_Prod.AutoUpdate.log'
        self.info = self.folder / 'Prod.info'
        self.original_path = self.folder / 'Prod.original'
        self.started = []
        self.info_url = info_url or winpath(self.release)
        harness.stubpack('build', '--stub', WIN_BIN / 'stub.exe', '--update-agent', '--agent', AGENT,
                         '--info-url', self.info_url, '--info-file', 'Prod.info', '--token', TOKEN, '--trace',
                         '--out', self.agent, '--seed', '7', '--quiet', *agent_options)
        self.package = build_package(product, self.release / 'Prod-6.exe', '--token', TOKEN)
        self.original = {
            'OriginalSetup': {'VersionOriginal': '5', 'Stamp': '0', 'ProbeSecondsInterval': '0',
                              'ProgramName': 'Demo Product'},
            'MsgBox': {'Error': 'Error', 'Attention': 'Attention', 'Confirm': 'Confirm'},
            'AutoUpdate': {'s21': 'Your product is up to date.', 's22': 'Check for updates of PROG_NAME now?',
                           's2': 'No internet connection.'},
        }

    def publish(self, *options, url=None):
        """Publishes the package in the release folder; returns what stubpack printed."""
        result = harness.stubpack('release', self.package, '--out', self.release / 'Prod.info', '--token', TOKEN,
                                  '--version', '6', '--url', url or winpath(self.release), *options)
        return result.stdout

    def published(self):
        return read_ini(self.release / 'Prod.info')

    def edit_published(self, section, key, value):
        ini = self.published()
        ini.setdefault(section, {})[key] = value
        write_ini(self.release / 'Prod.info', ini)

    def install(self):
        """Writes the original file beside the agent, as the installation does."""
        write_ini(self.original_path, self.original)

    def start(self, *args):
        self.started.append(harness.Process(self.agent, args))
        return self.started[-1]

    def run(self, *args):
        process = self.start(*args)
        wait_for(lambda: not process.running(), timeout=30, what='the plain agent to end')

    def trace(self):
        return self.trace_file.read_bytes().decode('latin-1') if self.trace_file.exists() else ''

    def stop(self):
        # A box left open keeps the agent's ticks busy: close it first. An
        # update cycle under way may show another one before the copy ends.
        for _ in range(3):
            while winctl('wait', 'VMsgBox', 0)[0] == 0:
                winctl('close', 'VMsgBox')
                winctl('gone', 'VMsgBox', 2000)
            if winctl('gone', COPY_CLASS, 0)[0] == 0:
                break
            winctl('post', COPY_CLASS, 0x463, 0, 0)
            winctl('gone', COPY_CLASS, 10000)
        for process in self.started:
            process.kill()


@pytest.fixture
def installed(tmp_path, build_package, product, debug_viewer):
    # The agent ends before the debug viewer it writes to.
    made = Installed(tmp_path, build_package, product)
    yield made
    made.stop()


@pytest.fixture
def no_test_mode():
    subprocess.run(['wine', 'reg', 'delete', REGISTRY_KEY, '/f'], capture_output=True)
    yield
    subprocess.run(['wine', 'reg', 'delete', REGISTRY_KEY, '/f'], capture_output=True)


def set_test_mode(folder, date=None):
    date = date or time.strftime('%d-%b-%Y').upper()
    for name, value in [('TestMode', '1'), ('TestModeDate', date), ('TestModeURL', winpath(folder))]:
        subprocess.run(['wine', 'reg', 'add', REGISTRY_KEY, '/v', name, '/d', value, '/f'], capture_output=True,
                       check=True)


def codes(debug_text):
    return [int(c) for c in re.findall(r'^\d+ GetOkToPerformAU=(\d+)$', debug_text, re.M)]


def wait_for_code(debug_viewer, timeout=20):
    return wait_for(lambda: codes(debug_viewer.text()), timeout=timeout, what='a check')[-1]


def wait_for_trace(installed, text):
    """Waits for the trace to say `text`: the debug line with the check's code comes a moment before it."""
    wait_for(lambda: text in installed.trace(), timeout=5, what=f'the trace to say {text!r}')


def start_idle(installed):
    """Installs and starts the agent with no automatic check to come."""
    installed.original['OriginalSetup']['ProbeSecondsInterval'] = '-1'
    installed.install()
    installed.run('/DELAY=100')
    winctl('wait', COPY_CLASS)


def ask_for_check(boxes, answer, debug_viewer=None):
    """Asks the running copy for a check as the user would (code 31, value 2); answers its question."""
    status, _ = winctl('send', COPY_CLASS, WM_AGENTMSG, 31, 2)
    assert status == 0
    assert boxes.wait(), 'no question before the check'
    question = boxes.text()
    if debug_viewer:
        assert ' Fire  ' not in debug_viewer.text(), 'the check ran before the answer'
    boxes.answer(answer)
    return question


def test_published_release_reaches_code_6_at_the_first_due_tick(installed, debug_viewer, no_test_mode):
    printed = installed.publish('--valid-versions', '4,5')
    assert 'SizeOfUpdateFile=' + str(installed.package.stat().st_size) in printed
    installed.install()
    began = time.time()
    installed.run()  # no delay: ticks 1 to 3 wait, the fourth checks

    assert wait_for_code(debug_viewer) == 6
    pid = re.search(r'^(\d+) GetOkToPerformAU=6$', debug_viewer.text(), re.M).group(1)
    # The check hands the release to the update cycle, which runs to its end.
    wait_for(lambda: f'{pid} ==== PerformAutoUpdate-13 ====' in debug_viewer.text(), timeout=40,
             what='the update cycle to end')
    text = debug_viewer.text()
    counts = re.findall(rf'^{pid} (AutoUpdateTimerCount=-?\d+|ShotTimeStatus=\d)$', text, re.M)
    assert counts[:5] == ['AutoUpdateTimerCount=-2', 'AutoUpdateTimerCount=-1', 'AutoUpdateTimerCount=0',
                          'AutoUpdateTimerCount=1', 'ShotTimeStatus=2']
    # The update cycle takes the release.
    assert f'{pid} ==== PerformAutoUpdate-4 ====' in text
    assert f'{pid} DownloadFileAU: {winpath(installed.release)}\\Prod.info' in text
    trace = installed.trace()
    assert 'GetOkToPerformAU = 6 - OK' in trace
    assert f'Download START: {winpath(installed.release)}\\Prod.info' in trace

    assert installed.info.read_bytes() == (installed.release / 'Prod.info').read_bytes()
    original = read_ini(installed.original_path)['OriginalSetup']
    # Moments count seconds since 30 December 1899, local time.
    epoch = time.mktime((1899, 12, 30, 0, 0, 0, 0, 0, -1))
    assert abs(int(original['ProbeSecondsLast']) - (began - epoch)) < 30
    assert '__ProbeSecondsLast' in original


@pytest.mark.parametrize('case, code, trace_says', [
    ('fetch fails', 0, 'GetOkToPerformAU = 0 - Error downloading .INFO file'),
    ('no information file', 0, 'ERROR: no information file came from'),
    ('no original file', 1, 'GetOkToPerformAU = 1 - Error reading .ORIGINAL file'),
    ('same stamp', 2, 'GetOkToPerformAU = 2 - Too early for retesting'),
    ('not higher', 3, 'GetOkToPerformAU = 3 - New version is not higher then old version'),
    ('not in ValidVersions', 4, 'GetOkToPerformAU = 4 - "Valid for version" mismatch'),
    ('wrong size', 5, '  InfoSize=12345'),
    ('unsafe name', 5, 'Refused file name "../../evil.exe": the name holds a folder or drive'),
    ('own file name', 5, "Refused file name \"X_Prod.AutoUpdate.exe\": the name is one of the agent's own files"),
])
def test_each_lower_code_stops_for_its_reason(installed, debug_viewer, no_test_mode, case, code, trace_says):
    installed.publish()
    if case == 'fetch fails':
        (installed.release / 'Prod.info').unlink()
    elif case == 'no information file':
        (installed.release / 'Prod.info').write_text('<html><body>Moved</body></html>')
    elif case == 'same stamp':
        installed.original['OriginalSetup']['Stamp'] = installed.published()['NewSetup']['Stamp']
    elif case == 'not higher':
        installed.original['OriginalSetup']['VersionOriginal'] = '6'
    elif case == 'not in ValidVersions':
        installed.edit_published('NewSetup', 'ValidVersions', '3, 5')
    elif case == 'wrong size':
        installed.edit_published('NewSetup', 'SizeOfUpdateFile', '12345')
    elif case == 'unsafe name':
        installed.edit_published('NewSetup', 'NameOfUpdateFile', '../../evil.exe')
    elif case == 'own file name':
        installed.edit_published('NewSetup', 'NameOfUpdateFile', 'X_Prod.AutoUpdate.exe')
    if case != 'no original file':
        installed.install()
    installed.run('/DELAY=0')

    assert wait_for_code(debug_viewer) == code
    wait_for_trace(installed, trace_says)
    assert 'would run now' not in debug_viewer.text()
    if case == 'wrong size':
        assert f'  HttpSize={installed.package.stat().st_size}' in installed.trace()
    # Nothing but the information file was written beside the agent.
    assert sorted(p.name for p in installed.folder.iterdir() if p.name != 'X_' + AGENT) == sorted(
        [AGENT, 'Prod.info', 'Prod.original', 'X_Prod.AutoUpdate.log'])


def test_test_mode_takes_the_test_folder_every_five_seconds(installed, tmp_path, debug_viewer, no_test_mode):
    test_folder = tmp_path / 'test folder'
    test_folder.mkdir()
    installed.publish()
    # The published release points elsewhere; the test folder replaces both addresses.
    harness.stubpack('release', installed.package, '--out', test_folder / 'Prod.info', '--token', TOKEN,
                     '--version', '6', '--url', 'http://127.0.0.1:9/nowhere')
    (test_folder / 'Prod-6.exe').write_bytes(installed.package.read_bytes())
    (installed.release / 'Prod.info').unlink()
    installed.original['OriginalSetup']['ProbeSecondsInterval'] = '86400'
    installed.install()
    set_test_mode(test_folder)
    installed.run('/DELAY=0')

    wait_for(lambda: len(codes(debug_viewer.text())) >= 2, timeout=20, what='two checks')
    assert codes(debug_viewer.text())[:2] == [6, 6]
    assert f'DownloadFileAU: {winpath(test_folder)}\\Prod.info' in debug_viewer.text()
    assert 'TestMode=TRUE' in installed.trace()
    fires = [time.mktime(time.strptime(m, '%d-%b-%Y %H:%M:%S'))
             for m in re.findall(r' Fire  (\S+ \S+)$', debug_viewer.text(), re.M)]
    # Five seconds after the first fetch, which the (failing) update cycle follows.
    assert 4 <= fires[1] - fires[0] <= 14


def test_yesterdays_test_mode_has_lapsed(installed, tmp_path, debug_viewer, no_test_mode):
    installed.publish()
    installed.install()
    set_test_mode(tmp_path, date=time.strftime('%d-%b-%Y', time.localtime(time.time() - 86400)).upper())
    installed.run('/DELAY=0')
    assert wait_for_code(debug_viewer) == 6
    assert 'TestMode=FALSE' in installed.trace()


def test_automatic_checks_are_a_minute_apart_whatever_the_interval(installed, debug_viewer, no_test_mode):
    installed.publish()
    installed.original['OriginalSetup']['ProbeSecondsInterval'] = '-5'
    installed.install()
    installed.run('/DELAY=0')
    wait_for_code(debug_viewer)
    time.sleep(5)
    assert len(re.findall(r' Fire  ', debug_viewer.text())) == 1


def test_listener_hears_the_information_fetch_and_code_32_only_fetches(installed, debug_viewer, no_test_mode):
    installed.publish()
    installed.original['OriginalSetup']['ProbeSecondsInterval'] = '-1'  # no automatic check
    installed.install()
    installed.run('/DELAY=0')
    window = int(winctl('wait', COPY_CLASS)[1])
    listener = Listener()
    try:
        installed.run(f'/WM_MSG={listener.window}:{LISTENER_MESSAGE}', '/TEST=1')
        wait_for(lambda: (40, 2) in listener.events, timeout=20, what='the fetch events')
        assert listener.events[:4] == [(50, window), (51, WM_AGENTMSG), (40, 1), (40, 2)]
        assert wait_for_code(debug_viewer) == 6

        # Code 32: the information file only, no decision.
        installed.info.unlink()
        status, _ = winctl('send', COPY_CLASS, WM_AGENTMSG, 32, 0)
        assert status == 0
        wait_for(installed.info.exists, timeout=10, what='the information file')
        wait_for(lambda: listener.events.count((40, 2)) == 2, timeout=10, what='the second fetch events')
        time.sleep(2)
        assert '-------------- JustDownloadInfoFile ---------------' in debug_viewer.text()
        assert len(codes(debug_viewer.text())) == 1
    finally:
        listener.close()


@pytest.mark.parametrize('case, caption, says', [
    ('nothing to do', 'Attention', 'Your product is up to date.'),
    ('fetch fails', 'Error', 'File not Found!'),
])
def test_check_the_user_asked_for_asks_first_and_shows_the_result(installed, debug_viewer, boxes, no_test_mode,
                                                                  case, caption, says):
    installed.publish()
    if case == 'nothing to do':
        installed.original['OriginalSetup']['VersionOriginal'] = '6'
    else:
        (installed.release / 'Prod.info').unlink()
    start_idle(installed)
    assert ask_for_check(boxes, 'Yes', debug_viewer) == ('Confirm', 'Check for updates of Demo Product now?')

    assert boxes.wait(), 'no result box'
    shown_caption, text = boxes.text()
    boxes.screenshot(f'check-result-{case.replace(" ", "-")}')
    assert shown_caption == caption and says in text, (shown_caption, text)
    boxes.answer('OK')
    assert codes(debug_viewer.text())[-1] == (3 if case == 'nothing to do' else 0)


def test_no_to_the_question_checks_nothing(installed, debug_viewer, boxes, no_test_mode):
    installed.publish()
    start_idle(installed)
    ask_for_check(boxes, 'No')
    assert boxes.none_within(3)
    assert ' Fire  ' not in debug_viewer.text()


# --- web sources: the loopback test server ------------------------------------------


@pytest.fixture
def installed_at(tmp_path, build_package, product, debug_viewer):
    """installed_at(info_url): the installed product with an agent that fetches from info_url."""
    made = []

    def make(info_url):
        made.append(Installed(tmp_path, build_package, product, info_url=info_url))
        return made[-1]

    yield make
    for one in made:
        one.stop()


@pytest.mark.parametrize('path, says', [
    ('/page404/0', 'GetOkToPerformAU = 0 - Error downloading .INFO file'),
    ('/status/500', 'GetOkToPerformAU = 0 - Error downloading .INFO file'),
    ('/file/300', 'ERROR: no information file came from http://127.0.0.1'),
])
def test_web_information_file_that_is_none_counts_as_not_fetched(installed_at, http_server, debug_viewer,
                                                                  no_test_mode, path, says):
    installed = installed_at(http_server.url(path))
    installed.install()
    installed.run('/DELAY=0')
    assert wait_for_code(debug_viewer) == 0
    wait_for_trace(installed, says)
    assert any(p.endswith('/Prod.info') for _, p, _ in http_server.requests)
    if path.startswith('/page404'):
        # The page is still what the information file beside the agent holds.
        assert b'404 Not Found' in installed.info.read_bytes()


@pytest.mark.parametrize('path, published, code, says', [
    ('/file/5000', '5000', 6, 'GetOkToPerformAU = 6 - OK'),
    ('/file/5000', '5100', 5, '  HttpSize=5000'),
    ('/nolength/5000', '5000', 5, '  The size of the file at the source cannot be told'),
])
def test_size_is_asked_of_the_web_source(installed, http_server, debug_viewer, no_test_mode, path, published,
                                         code, says):
    installed.publish(url=http_server.url(path))
    installed.edit_published('NewSetup', 'SizeOfUpdateFile', published)
    installed.install()
    installed.run('/DELAY=0')
    assert wait_for_code(debug_viewer) == code
    wait_for_trace(installed, says)
    assert ('GET', f'{path}/Prod-6.exe') in [(m, p) for m, p, _ in http_server.requests]


def test_failed_web_fetch_in_a_check_the_user_asked_for_says_why(installed_at, http_server, debug_viewer, boxes,
                                                                 no_test_mode):
    installed = installed_at(http_server.url('/status/500'))
    start_idle(installed)
    ask_for_check(boxes, 'Yes')
    assert boxes.wait(), 'no result box'
    caption, text = boxes.text()
    boxes.answer('OK')
    assert caption == 'Error' and '500' in text and 'up to date' not in text, text
