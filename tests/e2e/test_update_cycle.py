"""The agent's update cycle under Wine: an installed product (product.exe, a
stand-in that logs what it receives) in a folder with blanks in its path, the
agent beside it, a release published with `stubpack release` in a folder; the
check finds it, asks as the information file says, downloads the package,
stops the product, runs the setup and starts the product again."""
import hashlib
import re
import shutil

import pytest

import harness
import signing
import testserver  # the shared loopback server (conftest puts tests/support on the path)
from harness import WIN_BIN, read_ini, winpath, winctl, wait_for
from test_agent import COPY_CLASS, LISTENER_MESSAGE, WM_AGENTMSG, Listener
from test_agent_check import TOKEN, Installed, no_test_mode  # noqa: F401  (a fixture)

PRODUCT_CLASS = 'StubTestProduct'
SETTINGS_CONTROL_SHUTDOWN_TICKS = 30


class Update(Installed):
    """The installed product with its running stand-in and a published release."""

    def __init__(self, tmp_path, build_package, product, agent_options=(), info_url=None):
        self.engine_command = product.record('RecordCommandLine', 'engine-command.txt')
        self.engine_show = product.record('RecordShowCommand', 'engine-show.txt')
        super().__init__(tmp_path, build_package, product, info_url=info_url, setup_fails=False,
                         agent_options=agent_options)
        self.product_exe = self.folder / 'Demo.exe'
        shutil.copy(WIN_BIN / 'product.exe', self.product_exe)
        self.product_log = self.folder / 'Demo.exe.log'
        # What an unquoted start of ...\Program Files\Demo Product\Demo.exe would run first.
        self.planted = tmp_path / 'Program.exe'
        shutil.copy(WIN_BIN / 'product.exe', self.planted)
        self.original['Directories'] = {'TargetDir': winpath(self.folder)}
        self.original['AutoUpdate'].update({
            's11': 'A new version of PROG_NAME is there.', 's12': 'Download it?', 's13': 'Download it first?',
            's18': 'It is downloaded now.', 's19': 'It is downloaded first.', 's14': 'Install PROG_NAME now?',
            's20': 'PROG_NAME is installed now.', 's15': 'Please close PROG_NAME.',
            's16': 'PROG_NAME is up to date.', 's17': ' Start it again?'})
        self.product_processes = []
        self.listener = None

    def start_product(self, *args):
        self.product_processes.append(harness.Process(self.product_exe, args))
        winctl('wait', PRODUCT_CLASS, 20000)
        wait_for(self.product_log.exists, what='the product to log its start')

    def product_lines(self):
        return self.product_log.read_text().splitlines() if self.product_log.exists() else []

    def product_starts(self):
        return [line for line in self.product_lines() if line.startswith('start ')]

    def publish_release(self, *options, running_process='<Application Folder>Demo.exe', url=None):
        self.publish('--running-process', running_process, '--program-name', 'Demo Product', *options, url=url)

    def run_check(self, keep_agent=True):
        """Starts the agent idle, registers the listener and asks for a check that asks nothing first."""
        self.original['OriginalSetup']['ProbeSecondsInterval'] = '-1'
        self.install()
        self.run('/DELAY=100')
        winctl('wait', COPY_CLASS)
        if keep_agent:
            # An agent with ticks left does not restart itself after the update.
            winctl('send', COPY_CLASS, WM_AGENTMSG, SETTINGS_CONTROL_SHUTDOWN_TICKS, 100000)
        self.listener = Listener()
        self.run(f'/WM_MSG={self.listener.window}:{LISTENER_MESSAGE}', '/TEST=1')

    def cycle_ended(self, debug_viewer, timeout=60):
        wait_for(lambda: ' ==== PerformAutoUpdate-13 ====' in debug_viewer.text(), timeout=timeout,
                 what='the update cycle to end')
        # The trace's line comes a moment after the debug line.
        ended = wait_for(lambda: re.search(r'PerformAutoUpdate\(\) - END    Result=(\w+)', self.trace()),
                         timeout=5, what='the trace to say how the update cycle ended')
        return ended.group(1) == 'TRUE'

    def version(self):
        return read_ini(self.original_path)['OriginalSetup']['VersionOriginal']

    def cycle_events(self):
        return [e for e in self.listener.events if e[0] in (41, 42)]

    def stop(self):
        super().stop()
        if self.listener:
            self.listener.close()
        winctl('close', PRODUCT_CLASS)
        for process in self.product_processes:
            process.kill()
        winctl('gone', PRODUCT_CLASS, 5000)


@pytest.fixture
def make_update(tmp_path, build_package, product, debug_viewer, no_test_mode):
    """make_update(**engine test settings): the installed product whose release's setup behaves so."""
    made = []

    def make(agent_options=(), info_url=None, **settings):
        product.test_settings.update(settings)
        made.append(Update(tmp_path, build_package, product, agent_options, info_url))
        return made[-1]

    yield make
    for one in made:
        one.stop()


@pytest.fixture
def update(make_update):
    return make_update()


def answer_boxes_until(boxes, done, button='OK', limit=10):
    """Answers each box that comes until `done()`; returns the texts seen."""
    seen = []
    for _ in range(limit):
        if done() or not boxes.wait(5000):
            break
        seen.append(boxes.text())
        boxes.answer(button)
    return seen


# method, what the product logged, does the agent stop and restart it
SHUT_DOWN = [
    ('Using WM_CLOSE', ['close 15 255', 'quit 0'], True),
    ('Using WM_QUIT', ['quit 15'], True),
    ('Using Terminate Process', [], True),
    ("Don't Shut Down", [], False),
]


@pytest.mark.parametrize('method, logged, restarted', SHUT_DOWN, ids=[m for m, _, _ in SHUT_DOWN])
def test_each_shut_down_method_installs_and_restarts_what_it_stopped(update, debug_viewer, method, logged,
                                                                     restarted):
    update.publish_release('--shutdown', method, '--restart')
    update.start_product()
    update.run_check()

    assert update.cycle_ended(debug_viewer)
    lines = update.product_lines()
    assert [line for line in lines if line.startswith(('close', 'quit'))] == logged
    starts = update.product_starts()
    if restarted:
        # Started again by its absolute path, in quotes, in its own folder.
        wait_for(lambda: update.product_lines()[-2:] == [f'start "{winpath(update.product_exe)}"',
                                                         f'folder {winpath(update.folder)}'],
                 timeout=10, what='the product to start again from its own path')
        assert len(update.product_starts()) == 2
        assert winctl('wait', PRODUCT_CLASS, 5000)[0] == 0
    else:
        assert len(starts) == 1 and update.product_processes[0].running()
    assert not update.planted.with_name('Program.exe.log').exists()
    assert update.version() == '6'
    assert not (update.folder / 'Prod-6.exe').exists()
    command = update.engine_command.read_text()
    assert f'/OriginalInfoFile="{winpath(update.info)}"' in command
    assert update.cycle_events() == [(41, 1), (41, 2), (42, 1), (42, 2)]


def test_release_published_on_a_web_site_installs(make_update, tmp_path, debug_viewer):
    # The information file and the package both come from the release folder's server.
    with testserver.TestServer(root=tmp_path / 'release') as server:
        site = server.url('/real/0')
        update = make_update(info_url=site)
        update.publish_release('--shutdown', 'Using WM_CLOSE', '--restart', url=site)
        update.start_product()
        update.run_check()

        assert update.cycle_ended(debug_viewer)
        fetched = {path for method, path, _ in server.requests if method == 'GET'}
    assert {'/real/0/Prod.info', '/real/0/Prod-6.exe'} <= fetched, fetched
    assert update.version() == '6'
    assert not (update.folder / 'Prod-6.exe').exists()
    wait_for(lambda: len(update.product_starts()) == 2, timeout=10, what='the product to start again')


@pytest.mark.parametrize('method', ['Issue a Message Box', 'Close it somehow'])
def test_user_is_asked_to_close_the_product_until_it_has_ended(update, debug_viewer, boxes, method):
    update.publish_release('--shutdown', 'Issue a Message Box', '--restart')
    update.edit_published('NewSetup', 'ShutDownMethod', method)
    update.start_product('/keep')
    update.run_check()

    assert boxes.wait(), 'no request to close the product'
    caption, text = boxes.text()
    assert caption == 'Attention' and 'Please close Demo.exe.' in text, (caption, text)
    boxes.answer('OK')
    # Still running: asked again.
    assert boxes.wait(), 'not asked again while the product runs'
    update.product_processes[0].kill()
    answer_boxes_until(boxes, lambda: ' ==== PerformAutoUpdate-8 ====' in debug_viewer.text())

    assert update.cycle_ended(debug_viewer)
    assert update.version() == '6'
    wait_for(lambda: len(update.product_starts()) == 2, timeout=10, what='the product to start again')


def test_product_path_that_cannot_be_made_is_neither_stopped_nor_started(update, debug_viewer):
    update.publish_release('--shutdown', 'Using Terminate Process', '--restart',
                           running_process='<EnteredUserName>Demo.exe')
    update.start_product()
    update.run_check()

    assert update.cycle_ended(debug_viewer)
    assert update.product_processes[0].running() and len(update.product_starts()) == 1
    assert 'is left alone: its path is not known here' in update.trace()


def test_failed_setup_keeps_the_version_and_restarts_the_product(make_update, debug_viewer, boxes):
    update = make_update(KeepAtom='1')
    update.publish_release('--shutdown', 'Using WM_CLOSE', '--restart', '--inform-finish')
    update.start_product()
    update.run_check()

    assert not update.cycle_ended(debug_viewer)
    assert update.version() == '5'
    assert not (update.folder / 'Prod-6.exe').exists()
    wait_for(lambda: len(update.product_starts()) == 2, timeout=10, what='the product to start again')
    assert boxes.none_within(2), 'a closing message after a failed setup'
    assert update.cycle_events() == [(41, 1), (41, 2), (42, 1), (42, 2)]


def answer_every_box_until_the_cycle_ends(update, debug_viewer, boxes):
    """Answers whatever box comes (OK or Yes) until the cycle has ended; returns the texts."""
    seen = []
    while ' ==== PerformAutoUpdate-13 ====' not in debug_viewer.text():
        if winctl('wait', boxes.CLASS, 500)[0] == 0:
            seen.append(boxes.text())
            _, out = winctl('text', boxes.CLASS)
            boxes.answer('Yes' if 'Yes' in out else 'OK')
        assert len(seen) < 10
    return seen


# options, then each box expected (its caption, a text it holds, the button to press), installed?
QUESTIONS = {
    'ask download, No': (['--confirm-download'],
                         [('Confirm', 'A new version of Demo Product is there.Download it?', 'No')], False),
    'ask download, Yes': (['--confirm-download'],
                          [('Confirm', 'A new version of Demo Product is there.Download it?', 'Yes')], True),
    'forced download': (['--confirm-download', '--confirm-download-force'],
                        [('Attention', 'A new version of Demo Product is there.It is downloaded now.', 'OK')],
                        True),
    'forced download, ask install, No': (
        ['--confirm-download', '--confirm-download-force', '--confirm-install'],
        [('Attention', 'It is downloaded first.', 'OK'), ('Confirm', 'Install Demo Product now?', 'No')], False),
    'ask both, Yes': (['--confirm-download', '--confirm-install'],
                      [('Confirm', 'Download it first?', 'Yes'), ('Confirm', 'Install Demo Product now?', 'Yes')],
                      True),
    'forced install': (['--confirm-install', '--confirm-install-force'],
                       [('Attention', 'Demo Product is installed now.', 'OK')], True),
}


@pytest.mark.parametrize('case', QUESTIONS)
def test_questions_and_notices(update, debug_viewer, boxes, case):
    options, expected, installs = QUESTIONS[case]
    update.publish_release('--shutdown', 'Using Terminate Process', '--restart', *options)
    update.start_product()
    update.run_check()

    for caption, says, button in expected:
        assert boxes.wait(), f'no box saying {says!r}'
        shown_caption, text = boxes.text()
        assert shown_caption == caption and says in text, (shown_caption, text)
        boxes.answer(button)
    assert update.cycle_ended(debug_viewer) == installs
    assert update.version() == ('6' if installs else '5')
    # Whatever the answers, no package is left beside the agent.
    assert not (update.folder / 'Prod-6.exe').exists()
    if installs:
        wait_for(lambda: len(update.product_starts()) == 2, timeout=10, what='the product to start again')
    else:
        assert update.product_processes[0].running() and not update.engine_command.exists()
        assert len(update.product_starts()) == 1
    assert boxes.none_within(1)


@pytest.mark.parametrize('background, hidden', [(True, True), (False, False)])
def test_background_update_runs_the_engine_hidden(update, debug_viewer, background, hidden):
    update.publish_release('--shutdown', "Don't Shut Down", '--background' if background else '--background=0')
    update.run_check()
    assert update.cycle_ended(debug_viewer)
    assert (update.engine_show.read_text() == '0') == hidden


@pytest.mark.parametrize('answer', ['Yes', 'No'])
def test_closing_question_then_the_agent_restarts_in_a_new_copy(update, debug_viewer, boxes, answer):
    update.publish_release('--shutdown', 'Using WM_CLOSE', '--restart', '--inform-finish')
    update.start_product()
    update.run_check(keep_agent=False)
    first_copy = winctl('pid', COPY_CLASS, 1000)[1].strip()

    assert boxes.wait(40000), 'no closing message'
    caption, text = boxes.text()
    assert caption == 'Confirm' and 'Demo Product is up to date.Start it again?' in text, (caption, text)
    boxes.answer(answer)
    assert update.cycle_ended(debug_viewer)
    wait_for(lambda: ' ==== PerformShot-2 ====' in debug_viewer.text(), what='the check to end')
    if answer == 'Yes':
        wait_for(lambda: len(update.product_starts()) == 2, timeout=10, what='the product to start again')
    else:
        assert winctl('gone', PRODUCT_CLASS, 3000)[0] == 0 and len(update.product_starts()) == 1
    # The old copy ends; the plain agent, asked to restart, brings up a new copy.
    wait_for(lambda: winctl('pid', COPY_CLASS, 0)[1].strip() not in ('', first_copy), timeout=30,
             what='a new copy of the agent')
    assert '.. ReStartAutoUpdateExe() - Start' in update.trace()
    assert read_ini(update.original_path)['OriginalSetup']['Stamp'] == update.published()['NewSetup']['Stamp']


# case, then a text of the box that refuses the package
NOT_OURS = {
    'another token': 'Bad Secret Token!',
    'ours, but not as published': 'not the one that was published',
    'cut short': 'not the one that was published',
    'web: cut short': 'Prod-6.exe',
    'web: no package': 'not the one that was published',
}


@pytest.mark.parametrize('case', NOT_OURS)
def test_package_that_is_not_ours_stops_nothing_and_runs_nothing(update, debug_viewer, boxes, http_server,
                                                                case):
    published = update.release / 'Prod-6.exe'
    if case.startswith('web'):
        size = 300000
        path = '/short/300000' if case == 'web: cut short' else '/file/300000'
        update.publish_release('--shutdown', 'Using Terminate Process', '--restart', '--confirm-download')
        update.edit_published('NewSetup', 'DownloadURL_UPDATE', http_server.url(path))
        update.edit_published('NewSetup', 'SizeOfUpdateFile', str(size))
        published.unlink()
    else:
        update.publish_release('--shutdown', 'Using Terminate Process', '--restart')
        if case == 'cut short':
            data = published.read_bytes()
            published.write_bytes(data[:len(data) // 2])
        else:
            harness.stubpack('build', '--stub', WIN_BIN / 'stub.exe', '--engine', WIN_BIN / 'Engine.exe',
                             '--dir', update.root / 'product', '--out', published, '--seed', '8', '--quiet',
                             '--token', 'OTHER-99' if case == 'another token' else TOKEN)
        if case == 'another token':
            # Published as it is: the token is what gives it away.
            update.edit_published('NewSetup', 'SHA256OfUpdateFile', hashlib.sha256(published.read_bytes()).hexdigest())
        update.edit_published('NewSetup', 'SizeOfUpdateFile', str(published.stat().st_size))
    update.start_product()
    update.run_check()

    seen = answer_every_box_until_the_cycle_ends(update, debug_viewer, boxes)
    if case.startswith('web'):
        # The question before the download comes first.
        assert seen and 'Download it?' in seen[0][1], (seen, update.trace())
        seen = seen[1:]
    assert seen and NOT_OURS[case] in seen[0][1], seen
    assert not update.cycle_ended(debug_viewer)
    assert not update.engine_command.exists()
    assert update.product_processes[0].running() and len(update.product_starts()) == 1
    assert update.version() == '5'
    assert not (update.folder / 'Prod-6.exe').exists()
    assert update.cycle_events() == [(41, 1), (41, 2)]


def test_check_the_user_asked_for_asks_nothing_more_and_tells_the_end(update, debug_viewer, boxes):
    update.publish_release('--shutdown', "Don't Shut Down", '--confirm-download', '--confirm-install')
    update.original['OriginalSetup']['ProbeSecondsInterval'] = '-1'
    update.install()
    update.run('/DELAY=100')
    winctl('send', COPY_CLASS, WM_AGENTMSG, SETTINGS_CONTROL_SHUTDOWN_TICKS, 100000)
    update.run('/TEST=2')

    assert boxes.wait(), 'no question before the check'
    assert boxes.text() == ('Confirm', 'Check for updates of Demo Product now?')
    boxes.answer('Yes')
    # No question before the download or the install: the next box is the closing notice.
    assert boxes.wait(40000), 'no closing notice'
    caption, text = boxes.text()
    assert caption == 'Attention' and 'Demo Product is up to date.' in text, (caption, text)
    assert 'Start it again?' not in text
    assert ' ==== PerformAutoUpdate-11 ====' in debug_viewer.text()
    boxes.answer('OK')
    assert update.cycle_ended(debug_viewer)
    assert update.version() == '6'


# case: who signs the package (None: nobody), whether bytes are added after
# signing, whether the information file publishes its digest, installed?
PINNED = {
    'signed by the pinned key': ('ours', False, True, True),
    'signed, no digest published': ('ours', False, False, True),
    'unsigned': (None, False, True, False),
    'signed with another key': ('other', False, True, False),
    'changed after signing': ('ours', True, True, False),
}


@pytest.mark.parametrize('case', PINNED)
def test_pinned_agent_installs_only_its_publishers_packages(make_update, debug_viewer, boxes, publishers, case):
    signer, changed, digest, installs = PINNED[case]
    ours, other = publishers
    update = make_update(agent_options=('--publisher-cert', ours[0]))
    signing.sign_as_case(update.package, {'ours': ours, 'other': other}.get(signer), changed)
    # Published as it is now: only the signature can tell.
    update.publish_release('--shutdown', 'Using Terminate Process', '--restart')
    if not digest:
        update.edit_published('NewSetup', 'SHA256OfUpdateFile', '')
    update.start_product()
    update.run_check()

    seen = answer_every_box_until_the_cycle_ends(update, debug_viewer, boxes)
    assert update.cycle_ended(debug_viewer) == installs
    assert not (update.folder / 'Prod-6.exe').exists()
    if installs:
        assert seen == [] and update.version() == '6'
        return
    assert [caption for caption, _ in seen] == ['Error'], seen
    assert 'not from the publisher of this product' in seen[0][1], seen
    assert 'Prod-6.exe refused: ' in update.trace()
    assert not update.engine_command.exists()
    assert update.product_processes[0].running() and len(update.product_starts()) == 1
    assert update.version() == '5'
