"""The update agent under Wine: the plain agent hands over to its transient
copy X_ + its name, forwards its command-line requests to a running copy, a
restart request makes a new copy after its wait, the copy removes its own file
through a batch file, and an agent under another name runs itself."""
import re
import shutil
import subprocess
import threading
import time

import pytest

import harness
from harness import WIN_BIN, read_ini, winpath, winctl, wait_for

AGENT = 'Prod.AutoUpdate.exe'
COPY_CLASS = '.AutoUpdate.X_Prod.AutoUpdate'
WM_SHUTDOWN, WM_LOCALMSG, WM_AGENTMSG = 0x463, 0x464, 0x465
LISTENER_MESSAGE = 0x8001  # what the test's listener asks to be told with


class Agent:
    """An agent file built by stubpack in a folder whose path holds blanks."""

    def __init__(self, root):
        self.folder = root / 'Program Files' / 'Demo Product'
        self.folder.mkdir(parents=True)
        self.path = self.folder / AGENT
        self.copy = self.folder / ('X_' + AGENT)
        self.trace = self.folder / 'X_Prod.AutoUpdate.log'
        harness.stubpack('build', '--stub', WIN_BIN / 'stub.exe', '--update-agent', '--agent', AGENT,
                         '--info-file', 'Prod.info', '--trace', '--out', self.path, '--seed', '7', '--quiet')
        # The original settings file beside the agent, read by the control codes.
        (self.folder / 'Prod.original').write_text('[OriginalSetup]\r\nProbeSecondsInterval=1234\r\n')
        self.started = []

    def start(self, *args, name=None):
        """Starts the agent (or a file of another name beside it) in the background."""
        exe = self.folder / name if name else self.path
        self.started.append(harness.Process(exe, args))
        return self.started[-1]

    def run(self, *args, timeout=30):
        """Runs the plain agent to its end; its copy may live on. Returns (exit code, seconds)."""
        began = time.monotonic()
        process = self.start(*args)
        # The copy inherits the output pipe: the end is told by the process.
        wait_for(lambda: not process.running(), timeout=timeout, what='the plain agent to end')
        return process.popen.returncode, time.monotonic() - began

    def control(self, code, value=0, window_class=COPY_CLASS):
        """An agent control code sent to the running copy; its result."""
        status, out = winctl('send', window_class, WM_AGENTMSG, code, value)
        assert status == 0, f'no agent window {window_class}'
        return int(out.strip())

    def copy_pid(self, ms=0):
        status, out = winctl('pid', COPY_CLASS, ms)
        return int(out.strip()) if status == 0 else None

    def stop_copy(self):
        if winctl('gone', COPY_CLASS, 0)[0] != 0:
            winctl('post', COPY_CLASS, WM_SHUTDOWN, 0, 0)
            winctl('gone', COPY_CLASS, 10000)

    def cleanup(self):
        self.stop_copy()
        for process in self.started:
            process.kill()


@pytest.fixture
def agent(tmp_path):
    made = Agent(tmp_path)
    yield made
    made.cleanup()


class Listener:
    """A window of winctl that another program can register as the agent's listener."""

    def __init__(self, seconds=90):
        self.popen = subprocess.Popen(['wine', str(WIN_BIN / 'winctl.exe'), 'listen', str(seconds * 1000)],
                                      stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, text=True)
        self.window = int(self.popen.stdout.readline().strip())
        self.events = []
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.popen.stdout:
            message, code, value = map(int, line.split())
            if message == LISTENER_MESSAGE:
                self.events.append((code, value))

    def close(self):
        self.popen.kill()
        self.popen.wait()


@pytest.fixture
def listener():
    made = Listener()
    yield made
    made.close()


def copy_gone_with_its_batch(agent, seconds=8):
    """The copy's file and the batch file that deleted it are gone within a few seconds."""
    batch = harness.wine_temp() / '_DEL_ME_.BAT'
    wait_for(lambda: not agent.copy.exists() and not batch.exists(), timeout=seconds,
             what=f'the copy file ({agent.copy.exists()}) and the batch file ({batch.exists()}) to go')


def counts_of(debug, pid):
    """The tick counts the copy with that process id reported, in order."""
    return [int(n) for n in re.findall(rf'^{pid} AutoUpdateTimerCount=(-?\d+)$', debug, re.M)]


def test_plain_agent_hands_over_to_its_copy_which_removes_itself(agent):
    code, seconds = agent.run()
    assert code == 0

    pid = agent.copy_pid(10000)
    assert pid, 'the copy runs no window'
    assert agent.copy.read_bytes() == agent.path.read_bytes()
    # The copy's control codes read and write the settings beside it.
    cases = [(8, 0, 1234), (12, 77, 0), (8, 0, 77), (6, 5, 0), (7, 0, 0)]
    for code, value, want in cases:
        assert agent.control(code, value) == want, (code, value)
    assert read_ini(agent.folder / 'Prod.original')['OriginalSetup']['ProbeSecondsInterval'] == '77'

    # Control code 30 sets the ticks left: 0 ends the copy at its next tick.
    assert agent.control(30, 0) == 0
    assert winctl('gone', COPY_CLASS, 5000)[0] == 0
    copy_gone_with_its_batch(agent)
    assert agent.path.exists(), 'the plain agent must stay'

    trace = agent.trace.read_bytes().decode('latin-1')
    assert 'CreateAndRun_X_Exe() --- Start' in trace
    assert f'WinExec: {winpath(agent.copy)}\r\n' in trace
    # The copy's lines carry its indent in the shared trace file.
    for text in [f'=== START === {winpath(agent.copy)}', 'ThisIs_X_AutoUpdate_Exe=TRUE', 'CheckTestMode', 'WinMain',
                 'DeleteMySelf', f'=== EXIT === {winpath(agent.copy)}']:
        assert re.search(r'^\S+ \S+ +\d+ X ' + re.escape(text) + '\r$', trace, re.M), text


def test_second_start_forwards_the_requests_and_starts_nothing(agent, listener, debug_viewer):
    agent.run('/DELAY=100')  # the copy's count starts at -100
    pid = agent.copy_pid(10000)
    window = int(winctl('wait', COPY_CLASS)[1])
    wait_for(lambda: counts_of(debug_viewer.text(), pid), timeout=10, what='the first tick')
    assert counts_of(debug_viewer.text(), pid)[0] == -99

    code, seconds = agent.run(f'/WM_MSG={listener.window}:{LISTENER_MESSAGE}', '/TEST=1')
    assert code == 0
    assert seconds < 5, 'a running copy is not waited for'
    # The listener was registered: the copy told it its window and the number of wm_AgentMsg.
    wait_for(lambda: len(listener.events) >= 2, timeout=10, what='the listener events')
    assert listener.events[:2] == [(50, window), (51, WM_AGENTMSG)]
    # The update-cycle request raised the count to 1 at once.
    wait_for(lambda: 2 in counts_of(debug_viewer.text(), pid), timeout=10, what='the count to jump')

    time.sleep(4)  # the copy ran before: no shut-down comes with /TEST=
    assert agent.copy_pid() == pid, 'the copy was replaced or ended'
    assert debug_viewer.text().count(' CreateAndRun_X_Exe-2') == 1, 'a second copy was made'

    code, _ = agent.run('/STOP=1')
    assert code == 0
    assert winctl('gone', COPY_CLASS, 10000)[0] == 0
    wait_for(lambda: (43, 0) in listener.events, timeout=5, what='the loop-end event')
    copy_gone_with_its_batch(agent)


@pytest.mark.parametrize('test_value, ends, counts', [(1, True, [2, 3, 4]), (2, True, [1, 2, 3]),
                                                      (0, False, [2, 3, 4])])
def test_test_request_to_a_fresh_copy(agent, debug_viewer, boxes, test_value, ends, counts):
    # No copy ran before: "/TEST=" above 0 also tells the copy to end after two more ticks.
    code, _ = agent.run('/DELAY=100', f'/TEST={test_value}')
    assert code == 0
    pid = agent.copy_pid(10000)
    assert pid
    if test_value == 2:
        # The user's check asks first; its tick starts the count afresh at 0.
        assert boxes.wait()
        boxes.answer('No')
    if ends:
        assert winctl('gone', COPY_CLASS, 10000)[0] == 0
        assert counts_of(debug_viewer.text(), pid) == counts
        copy_gone_with_its_batch(agent)
    else:
        time.sleep(4)
        assert agent.copy_pid() == pid
        assert counts_of(debug_viewer.text(), pid)[:3] == counts


def test_restart_request_makes_a_new_copy_after_its_wait(agent, debug_viewer):
    agent.run()
    old = agent.copy_pid(10000)

    # Without "/_ZZ=99" a running copy is kept, and nothing is waited for.
    code, seconds = agent.run('/WAIT=10')
    assert code == 0 and seconds < 5
    assert agent.copy_pid() == old

    began = time.monotonic()
    restarter = agent.start('/_ZZ=99', '/WAIT=10')
    time.sleep(1)
    # As after an update, the old copy ends while the restarted agent waits.
    winctl('post', COPY_CLASS, WM_SHUTDOWN, 0, 0)
    assert winctl('gone', COPY_CLASS, 5000)[0] == 0
    copy_gone_with_its_batch(agent)

    new = wait_for(lambda: agent.copy_pid() not in (None, old) and agent.copy_pid(), timeout=30,
                   what='a new copy')
    assert time.monotonic() - began >= 10
    wait_for(lambda: not restarter.running(), timeout=10, what='the restarted agent to end')
    assert restarter.popen.returncode == 0
    assert agent.copy.exists()
    assert f'{new} ==== STUB START ====> "{winpath(agent.copy)}"<' in debug_viewer.text()


@pytest.mark.parametrize('args, handed_on, first_count', [
    ((), '', -2),
    (('/TRANSIENT=|1|2|',), ' /TRANSIENTx=|1|2|', -2),
    (('/DELAY=5',), ' /SleepX=5', -4),
    (('/TRANSIENT=|1|2|', '/DELAY=5'), ' /SleepX=5', -4),
])
def test_overrides_and_delay_are_handed_to_the_copy(agent, debug_viewer, args, handed_on, first_count):
    agent.run(*args)
    pid = agent.copy_pid(10000)
    wait_for(lambda: counts_of(debug_viewer.text(), pid), timeout=10, what='the first tick')
    assert f'{pid} ==== STUB START ====> "{winpath(agent.copy)}"{handed_on}<' in debug_viewer.text()
    assert counts_of(debug_viewer.text(), pid)[0] == first_count


def test_agent_under_another_name_runs_itself_and_stays(agent):
    other = agent.folder / 'Other.exe'
    shutil.copy2(agent.path, other)
    process = agent.start(name='Other.exe')
    window_class = '.AutoUpdate.Other'
    assert winctl('wait', window_class, 10000)[0] == 0
    assert agent.control(8, 0, window_class) == 1234

    assert agent.control(30, 0, window_class) == 0  # ends at the next tick
    assert process.wait(20) == 0
    time.sleep(3)
    assert other.exists(), 'the file must stay'
    assert sorted(p.name for p in agent.folder.glob('*.exe')) == ['Other.exe', AGENT], 'a copy was made'
    trace = (agent.folder / 'X_Other.log').read_bytes().decode('latin-1')
    assert f'=== START === {winpath(other)}' in trace
    assert f'=== EXIT === {winpath(other)}' in trace
    assert 'CheckTestMode' not in trace and 'DeleteMySelf' not in trace
    assert ' X ' not in trace
