"""Packages cut into volumes by stubpack, run by stub.exe under Wine: the disk
question and the registry value that forces it, missing volumes, a package
started as its first volume, and the CD launcher that relaunches itself from
the temp folder."""
import os
import re
import subprocess
import time

import pytest

import harness
from harness import WIN_BIN, winpath, winctl, wait_for

SPAN_KEY = r'HKCU\Software\Brellow\Vireo\SpanDisk'
DISK_QUESTION = 'Please insert DISK #{} and press OK to continue'


def reg(*args):
    return subprocess.run(['wine', 'reg', *args], capture_output=True, text=True, stdin=subprocess.DEVNULL)


@pytest.fixture
def force_prompt():
    """force_prompt(value) sets ForcePrompt; it is absent before and after each test."""
    reg('delete', SPAN_KEY, '/v', 'ForcePrompt', '/f')

    def set_value(value):
        result = reg('add', SPAN_KEY, '/v', 'ForcePrompt', '/t', 'REG_SZ', '/d', value, '/f')
        assert result.returncode == 0, result.stdout + result.stderr

    yield set_value
    reg('delete', SPAN_KEY, '/v', 'ForcePrompt', '/f')


@pytest.fixture
def start():
    """start(exe, *args) starts a program; whatever still runs at the end is ended."""
    started = []

    def run(exe, *args):
        started.append(harness.Process(exe, args))
        return started[-1]

    yield run
    for process in started:
        process.kill()


@pytest.fixture
def spanned(product, build_package):
    """spanned(out, *options) builds the product as three volumes and returns the first."""
    # Volume 1 holds the program image and the engine, and a little more; a
    # random file (it does not shrink) of one and a half volumes fills volume 2
    # and half of volume 3, whatever size the programs have.
    size = (WIN_BIN / 'stub.exe').stat().st_size + (WIN_BIN / 'Engine.exe').stat().st_size + 16 * 1024
    product.files['big.bin'] = os.urandom(size * 3 // 2)
    product.destinations['big.bin'] = 'big.bin'

    def build(out, *options):
        out.parent.mkdir(parents=True, exist_ok=True)
        first = build_package(product, out, '--volume-size', str(size), *options)
        names = sorted(p.name for p in out.parent.iterdir() if p.name.startswith(out.name))
        return first, names

    return build


def installed_everything(product):
    return all(product.installed(product.destinations[name]).read_bytes() == data
               for name, data in product.files.items())


def run_without_boxes(process, boxes, timeout=90):
    """Waits for the process to end; fails at once if a message box shows."""
    end = time.monotonic() + timeout
    while process.running():
        if not boxes.none_within(0.5):
            caption, text = boxes.text()
            process.kill()
            raise AssertionError(f'unexpected box {caption!r}: {text!r}')
        assert time.monotonic() < end, 'the setup did not end'
    return process.wait(5)


def answer_disk_question(boxes, disk, button):
    assert boxes.wait(), f'no question for disk {disk}'
    caption, text = boxes.text()
    assert caption == 'Attention'
    # The caption stands above the text as its heading.
    assert text.strip().endswith('\n' + DISK_QUESTION.format(disk)), text
    boxes.answer(button)


@pytest.mark.parametrize('value', [None, '0', 'yes', ' 1'])
def test_volumes_in_one_folder_need_no_question(product, start, spanned, boxes, force_prompt, wine_temp_setups,
                                                value):
    if value is not None:
        force_prompt(value)
    package, names = spanned(product.root / 'P.exe')
    assert names == ['P.exe', 'P.exe.002', 'P.exe.003']
    before = wine_temp_setups()

    assert run_without_boxes(start(package), boxes) == 0

    assert installed_everything(product)  # big.bin was split over all three volumes
    assert wine_temp_setups() == before


def test_force_prompt_asks_for_every_further_volume(product, start, spanned, boxes, force_prompt,
                                                   wine_temp_setups):
    force_prompt('1')
    package, _ = spanned(product.root / 'P.exe')
    before = wine_temp_setups()
    process = start(package)

    answer_disk_question(boxes, 2, 'OK')
    boxes.screenshot('disk-question')
    answer_disk_question(boxes, 3, 'OK')
    assert run_without_boxes(process, boxes) == 0

    assert installed_everything(product)
    assert wine_temp_setups() == before


def test_force_prompt_cancelled_starts_no_engine(product, start, spanned, boxes, force_prompt,
                                                 wine_temp_setups):
    force_prompt('1')
    ran = product.record('RecordCommandLine', 'cmdline.txt')
    package, _ = spanned(product.root / 'P.exe')
    before = wine_temp_setups()
    process = start(package)

    answer_disk_question(boxes, 2, 'Cancel')
    assert run_without_boxes(process, boxes) == 0

    assert not ran.exists()
    assert not product.target.exists()
    assert wine_temp_setups() == before


def test_missing_volume_is_asked_for_until_cancel(product, start, spanned, boxes, wine_temp_setups):
    ran = product.record('RecordCommandLine', 'cmdline.txt')
    package, _ = spanned(product.root / 'P.exe')
    (product.root / 'P.exe.003').rename(product.root / 'elsewhere.003')
    before = wine_temp_setups()
    process = start(package)

    for _ in range(3):  # OK while the volume is still missing: the question comes back
        answer_disk_question(boxes, 3, 'OK')
    answer_disk_question(boxes, 3, 'Cancel')
    assert run_without_boxes(process, boxes) == 0

    assert not ran.exists(), 'the engine ran after Cancel'
    assert not product.target.exists()
    assert wine_temp_setups() == before


def test_missing_volume_put_in_place_goes_on(product, start, spanned, boxes):
    package, _ = spanned(product.root / 'P.exe')
    (product.root / 'P.exe.002').rename(product.root / 'elsewhere.002')
    process = start(package)

    answer_disk_question(boxes, 2, 'OK')
    assert boxes.wait(), 'the question did not come back'
    (product.root / 'elsewhere.002').rename(product.root / 'P.exe.002')  # the disk is in now
    answer_disk_question(boxes, 2, 'OK')
    assert run_without_boxes(process, boxes) == 0

    assert installed_everything(product)


def test_package_started_as_its_first_volume(product, start, spanned, boxes):
    cmdline = product.record('RecordCommandLine', 'cmdline.txt')
    _, names = spanned(product.root / 'cd' / 'S.exe', '--cd-spanning')
    assert names == ['S.exe', 'S.exe.001', 'S.exe.002', 'S.exe.003']
    first = product.root / 'cd' / 'S.exe.001'

    assert run_without_boxes(start(first), boxes) == 0

    assert installed_everything(product)  # volume 2 was S.exe.002, not S.exe.001.002
    assert f'/OriginExe="{winpath(first)}"' in cmdline.read_text()


def relaunched_copies():
    """The Y_ copies in the SETUP_ folders of Wine's temp folder."""
    return sorted(harness.wine_temp().glob('SETUP_*/Y_*'))


@pytest.mark.parametrize('args', [(), ('/SpanCdLvl=1',), ('/spancdlvl=1', '/lang=DE')])
def test_cd_launcher_relaunches_once_from_the_temp_folder(product, start, spanned, debug_viewer, wine_temp_setups,
                                                          args):
    cmdline = product.record('RecordCommandLine', 'cmdline.txt')
    product.test_settings['DialogMs'] = 2000
    launcher, _ = spanned(product.root / 'cd' / 'S.exe', '--cd-spanning')
    before = wine_temp_setups()

    # The launcher only starts its copy and ends. (Its output pipe stays open
    # in the copy, so the end is told by the process, not by the pipe.)
    process = start(launcher, *args)
    wait_for(lambda: not process.running(), timeout=30, what='the launcher to end')
    assert process.popen.returncode == 0
    copy = wait_for(relaunched_copies, timeout=20, what='the copy in the temp folder')[0]
    assert copy.name == 'Y_S.exe'
    copy_win = 'C:\\users\\' + copy.parts[-4] + '\\Temp\\' + copy.parent.name + '\\' + copy.name
    # Its main window's class is its own full path: the copy runs the setup.
    assert winctl('wait', copy_win, 20000)[0] == 0

    wait_for(cmdline.exists, timeout=60, what='the engine to start')
    recorded = cmdline.read_text()
    assert f'/OriginExe="{winpath(launcher)}"' in recorded, recorded
    assert 'SpanCdLvl' not in recorded.replace('spancdlvl', 'SpanCdLvl')
    assert 'SpanDiskFName1' not in recorded
    if '/lang=DE' in args:
        assert '/lang=DE' in recorded

    # Afterwards the copy and its folder are gone, and the batch file with them.
    assert winctl('gone', copy_win, 60000)[0] == 0
    wait_for(lambda: not copy.exists() and not copy.parent.exists(), timeout=10,
             what='the copy and its folder to go')
    wait_for(lambda: not (harness.wine_temp() / '_DEL_ME_.BAT').exists(), timeout=10,
             what='the batch file to remove itself')
    assert installed_everything(product)
    assert wine_temp_setups() == before

    # One launcher and exactly one copy ran; the copy was told where volume 1 is.
    starts = [line for line in debug_viewer.lines() if ' ==== STUB START ====> ' in line]
    assert len(starts) == 2, starts
    copy_start = starts[1]
    assert copy_start.endswith(f' /SpanCdLvl=2 /SpanDiskFName1="{winpath(launcher)}.001"'
                               f' /OriginExe="{winpath(launcher)}"<'), copy_start
    assert re.search(r'Y_S\.exe"? ', copy_start), copy_start
