"""The update part of the main job, run under Wine by scripts/demo-update.sh:
starts the installed demo product and its update agent, has the agent check
for the release the demo published, answers the agent's questions (taking a
screenshot of each), and prints the timeline of the update as it happens,
then the versions before and after.

  update_story.py TARGET OUT REQUESTS_LOG

TARGET is the product's folder (a Unix path into the Wine prefix), OUT the
demo's output folder (screenshots go there), REQUESTS_LOG the loopback
server's log of requests. Exit code 0 when the product was updated.
"""
import configparser
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / 'tests' / 'e2e'))
import harness  # noqa: E402  (the helpers that run Windows programs under Wine)
from harness import winctl  # noqa: E402

AGENT = 'Demo.AutoUpdate.exe'
COPY_CLASS = '.AutoUpdate.X_Demo.AutoUpdate'  # the transient copy's window class
PRODUCT_CLASS = 'StubTestProduct'              # the demo product's window class
BOX_CLASS = 'VMsgBox'
AGENT_QUIT = 0x463                             # the agent control message that ends the copy
# Trace lines of the agent worth a line in the timeline, and how to say them.
TRACE_STEPS = [
    ('Download END: ', 'the agent has fetched {}'),
    ('GetOkToPerformAU = ', 'the agent decides: {}'),
    ('Shut Down Process() - START', 'the agent closes the product ({})'),
    ('Shut Down Process() - END', 'the product has ended'),
    ('Restart ', 'the agent starts the product again: {}'),
    ('refused', 'the agent refuses the download: {}'),
    ('PerformAutoUpdate() - END', 'the update cycle ends: {}'),
    ('ReStartAutoUpdateExe() - Start', 'the agent restarts itself in its new version'),
]

started = time.monotonic()


def say(text):
    print(f'   {time.monotonic() - started:6.1f} s  {text}', flush=True)


def lines_after(path, seen):
    """The lines of a growing text file that were not there at the last call."""
    if not path.exists():
        return []
    lines = path.read_bytes().decode('latin-1').replace('\r\n', '\n').split('\n')[:-1]
    new = lines[seen[0]:]
    seen[0] = len(lines)
    return new


def original_settings(target):
    parser = configparser.ConfigParser(interpolation=None, strict=False)
    parser.optionxform = str
    parser.read_string((target / 'Demo.original').read_bytes().decode('latin-1'))
    return parser['OriginalSetup']


class Watch:
    """Everything the story follows: the agent's trace, the product's log, the server's requests, the boxes."""

    def __init__(self, target, out, requests_log):
        self.target, self.out = target, out
        self.files = [(target / ('X_' + AGENT.replace('.exe', '.log')), self.trace_line, [0]),
                      (target / 'VireoDemo.exe.log', self.product_line, [0]),
                      (requests_log, self.request_line, [0])]
        for path, _, seen in self.files:
            lines_after(path, seen)  # what happened before the story is not its part
        self.setup_folders = {p.name for p in harness.wine_temp().glob('SETUP_*')}
        self.boxes = 0
        self.product_starts = 0
        self.cycle_result = None

    def trace_line(self, line):
        for marker, wording in TRACE_STEPS:
            if marker in line:
                say(wording.format(line.split(marker, 1)[1].strip(' :')))
                if marker == 'PerformAutoUpdate() - END':
                    self.cycle_result = 'Result=TRUE' in line
                return

    def product_line(self, line):
        if line.startswith('start '):
            self.product_starts += 1
            say('the product starts: ' + line[6:])
        elif line.startswith('close '):
            say('the product receives WM_CLOSE')
        elif line.startswith('quit '):
            say(f'the product ends (exit code {line[5:]})')

    def request_line(self, line):
        method, path = (line.split(' ') + ['', ''])[:2]
        say(f'the server answers {method} {path}')

    def answer_box(self):
        if winctl('wait', BOX_CLASS, 0)[0] != 0:
            return
        code, out = winctl('text', BOX_CLASS)
        if code != 0:
            return
        caption, *children = out.rstrip('\n').split('\n')
        pane = ' '.join(c.split('|', 2)[2].replace('\x1f', ' ') for c in children if c.split('|')[1:2] == ['100'])
        self.boxes += 1
        shot = harness.screenshot(self.out / f'update-box-{self.boxes}.png')
        button = 'Yes' if any('Yes' in c for c in children) else 'OK'
        say(f'the agent asks ("{caption}"): {pane.strip()}  [screenshot {shot.name}]')
        for _ in range(100):
            if winctl('click', BOX_CLASS, button)[0] == 0:
                break
            time.sleep(0.1)
        winctl('gone', BOX_CLASS, 10000)
        say(f'the demo answers {button}')

    def watch_setup_folders(self):
        folders = {p.name for p in harness.wine_temp().glob('SETUP_*')}
        for name in sorted(folders - self.setup_folders):
            say(f'the package\'s setup unpacks into its temp folder {name} and starts its install engine')
        for name in sorted(self.setup_folders - folders):
            say(f'the setup has ended; its temp folder {name} is gone')
        self.setup_folders = folders

    def poll(self):
        for path, handle, seen in self.files:
            for line in lines_after(path, seen):
                handle(line)
        self.watch_setup_folders()
        self.answer_box()


def run_agent(agent, *args):
    """Runs the plain agent until it has handed its request on (its copy goes on running)."""
    process = harness.Process(agent, args)
    harness.wait_for(lambda: not process.running(), timeout=60, what='the plain agent to end')


def main(target, out, requests_log):
    target, out = Path(target), Path(out)
    before = original_settings(target)['VersionOriginal']
    readme_before = (target / 'readme.txt').read_text(errors='replace').splitlines()[0]
    watch = Watch(target, out, Path(requests_log))

    print(f'   VersionOriginal before: {before}; readme.txt: "{readme_before}"')
    product = harness.Process(target / 'VireoDemo.exe')
    winctl('wait', PRODUCT_CLASS, 20000)
    agent = target / AGENT
    run_agent(agent, '/DELAY=100')  # the agent's copy runs, its next check far off
    winctl('wait', COPY_CLASS, 20000)
    watch.poll()
    say('the product and its agent run; the agent is asked to check now (as its schedule would)')
    run_agent(agent, '/TEST=1')

    deadline = time.monotonic() + 240
    while watch.cycle_result is None and time.monotonic() < deadline:
        watch.poll()
        time.sleep(0.1)
    # After the cycle: the product started again and a new copy of the agent.
    settle = time.monotonic() + 30
    while time.monotonic() < settle and (watch.product_starts < 2 or winctl('wait', COPY_CLASS, 0)[0] != 0):
        watch.poll()
        time.sleep(0.2)
    watch.poll()
    if watch.product_starts >= 2:
        harness.screenshot(out / 'update-restarted.png')

    after = original_settings(target)['VersionOriginal']
    readme_after = (target / 'readme.txt').read_text(errors='replace').splitlines()[0]
    left = sorted(p.name for p in target.glob('VireoDemoSetup*.exe'))
    print(f'\n   VersionOriginal after:  {after}; readme.txt: "{readme_after}"')
    print(f'   update package left in the product folder: {", ".join(left) or "none"}')
    print(f'   the product runs again: {"yes" if winctl("wait", PRODUCT_CLASS, 0)[0] == 0 else "no"}; '
          f'a new copy of the agent runs: {"yes" if winctl("wait", COPY_CLASS, 0)[0] == 0 else "no"}')

    # The demo ends what it started: the product and the agent's copy.
    winctl('close', PRODUCT_CLASS)
    winctl('post', COPY_CLASS, AGENT_QUIT, 0, 0)
    winctl('gone', COPY_CLASS, 10000)
    product.kill()
    updated = watch.cycle_result and after != before and watch.product_starts >= 2 and not left
    return 0 if updated else 1


if __name__ == '__main__':
    sys.exit(main(*sys.argv[1:4]))
