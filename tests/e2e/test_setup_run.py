"""A package built with stubpack, run by stub.exe under Wine with the sample engine."""
import re
import shutil
import time

import harness
from harness import winpath, winctl, wait_for


def run_package(package, *args, timeout=90):
    return harness.run(package, *args, timeout=timeout)


def test_local_setup_installs_and_passes_the_exit_code_on(product, build_package, debug_viewer, wine_temp_setups):
    product.test_settings['ExitCode'] = 7
    cmdline = product.record('RecordCommandLine', 'cmdline.txt')
    package = build_package(product, product.root / 'Setup.exe')
    before = wine_temp_setups()

    assert run_package(package) == 7

    for name, data in product.files.items():
        assert product.installed(product.destinations[name]).read_bytes() == data
    recorded = cmdline.read_text()
    tag = re.search(r' /TH_ID=(_\d+)', recorded).group(1)
    assert re.fullmatch(r'"C:\\users\\[^\\]+\\Temp\\SETUP_\d+(_\d+)?\\Engine\.exe" /TH_ID=_\d+ /OriginExe="' +
                        re.escape(winpath(package)) + '"', recorded), recorded
    assert wine_temp_setups() == before, 'the temp folder was left behind'
    assert winctl('atom', 'AutoUpdateAtomTokenByVireo' + tag)[0] != 0, 'the completion atom was left behind'
    debug = debug_viewer.text()
    assert ' ==== STUB START ====> ' in debug
    assert '========= ForegroundOp=TRUE ==========' in debug
    assert f' ==== WinExec(Engine.exe) >>{recorded}<<' in debug


def test_switches_given_to_the_package_reach_the_engine(product, build_package):
    cmdline = product.record('RecordCommandLine', 'cmdline.txt')
    product.write()
    # The engine block's own switches come after the setup's.
    package = product.root / 'Setup.exe'
    harness.stubpack('build', '--stub', harness.WIN_BIN / 'stub.exe',
                     '--engine', str(harness.WIN_BIN / 'Engine.exe') + '*/engineflag', '--dir', product.source,
                     '--out', package, '--seed', '7', '--quiet')

    assert run_package(package, '/lang=DE', '/opt=1') == 0

    recorded = cmdline.read_text()
    assert ' /lang=DE /opt=1 /engineflag /TH_ID=_' in recorded, recorded
    assert product.installed('readme.txt').exists()


def test_hidden_setup_shows_nothing_and_starts_the_engine_hidden(product, build_package, boxes):
    show = product.record('RecordShowCommand', 'show.txt')
    product.test_settings['DialogMs'] = 1500
    for options, args in [((), ('/hide',)), (('--silent',), ())]:
        show.unlink(missing_ok=True)
        # A notice about the temp drive is never asked in a hidden setup.
        package = build_package(product, product.root / 'Setup.exe', '--inform-temp', *options)
        process = harness.Process(package, args)
        wait_for(show.exists, timeout=30, what='the engine to start')
        assert winctl('visible', winpath(package))[0] != 0, 'the main window is shown'
        assert process.wait(60) == 0
        assert show.read_text() == '0', f'engine not hidden with {options or args}'
        assert product.installed('readme.txt').exists()


def test_temp_drive_notice_answered_no_extracts_nothing(product, build_package, boxes, wine_temp_setups):
    ran = product.record('RecordCommandLine', 'cmdline.txt')
    package = build_package(product, product.root / 'Setup.exe', '--inform-temp')
    before = wine_temp_setups()
    process = harness.Process(package)
    assert boxes.wait()
    caption, text = boxes.text()
    assert 'will extract files to your Temp Drive (C:)' in text
    assert 'Continue with Setup?' in text
    boxes.screenshot('temp-drive-question')
    boxes.answer('No')
    assert process.wait(60) == 0
    assert not ran.exists(), 'the engine ran after No'
    assert not product.target.exists()
    assert wine_temp_setups() == before


def test_temp_drive_notice_answered_yes_installs(product, build_package, boxes):
    package = build_package(product, product.root / 'Setup.exe', '--inform-temp')
    process = harness.Process(package)
    assert boxes.wait()
    boxes.answer('Yes')
    assert process.wait(60) == 0
    assert product.installed('bin\\data.bin').read_bytes() == product.files['data.bin']


def test_bad_checksum_says_bad_crc_and_starts_no_engine(product, build_package, boxes):
    ran = product.record('RecordCommandLine', 'cmdline.txt')
    package = build_package(product, product.root / 'Setup.exe', '--wrong-checksum')
    process = harness.Process(package)
    assert boxes.wait()
    caption, text = boxes.text()
    assert 'Bad CRC!' in text
    boxes.screenshot('bad-crc')
    boxes.answer('OK')
    assert process.wait(60) == 0
    assert not ran.exists()
    assert not product.target.exists()


def test_damaged_block_is_reported_once_and_starts_no_engine(product, build_package, boxes):
    ran = product.record('RecordCommandLine', 'cmdline.txt')
    package = build_package(product, product.root / 'Setup.exe', '--corrupt-block', '2', '--checksum', 'off')
    process = harness.Process(package)
    assert boxes.wait()
    caption, text = boxes.text()
    assert 'damaged' in text.lower(), text
    boxes.answer('OK')
    assert boxes.none_within(3), 'a second error box followed'
    assert process.wait(60) == 0
    assert not ran.exists()


def shortcut_settings(product, package):
    """The settings files beside the package naming two shortcuts, and the shortcuts."""
    links = [product.root / 'startup.lnk', product.root / 'check.lnk']
    for link in links:
        link.write_text('shortcut')
    (package.parent / 'Prod.original').write_text(
        f'[UnInstall]\r\nStartUpLink={winpath(links[0])}\r\nCheckforNewUpdateLink={winpath(links[1])}\r\n')
    (package.parent / 'Prod.info').write_text(
        '[NewSetup]\r\nRemoveStartUpShortcut=1\r\nRemoveCheckForNewUpdateShortcut=1\r\n')
    return links


def test_completed_installation_removes_the_shortcuts(product, build_package):
    package = build_package(product, product.root / 'Setup.exe', '--info-file', 'Prod.info')
    links = shortcut_settings(product, package)
    assert run_package(package) == 0
    assert not any(link.exists() for link in links)


def test_engine_that_keeps_its_atom_leaves_the_shortcuts(product, build_package):
    product.test_settings['KeepAtom'] = 1
    cmdline = product.record('RecordCommandLine', 'cmdline.txt')
    package = build_package(product, product.root / 'Setup.exe', '--info-file', 'Prod.info')
    links = shortcut_settings(product, package)
    assert run_package(package) == 0
    assert all(link.exists() for link in links)
    tag = re.search(r' /TH_ID=(_\d+)', cmdline.read_text()).group(1)
    assert winctl('atom', 'AutoUpdateAtomTokenByVireo' + tag)[0] != 0, 'the stub must delete the atom itself'


def test_engine_dialog_keeps_the_setup_waiting(product, build_package):
    product.test_settings['DialogMs'] = 4000
    package = build_package(product, product.root / 'Setup.exe', '--silent')
    start = time.monotonic()
    process = harness.Process(package)
    wait_for(lambda: product.installed('readme.txt').exists(), timeout=30, what='the installation')
    time.sleep(1.5)
    assert process.running(), 'the setup ended while the engine dialog was still open'
    assert process.wait(60) == 0
    assert time.monotonic() - start > 4


def test_two_copies_at_different_paths_run_side_by_side(product, build_package, wine_temp_setups):
    product.test_settings['DialogMs'] = 3000
    (product.root / 'a').mkdir()
    (product.root / 'b').mkdir()
    first = build_package(product, product.root / 'a' / 'Setup.exe', '--silent')
    second = product.root / 'b' / 'Setup.exe'
    shutil.copy2(first, second)  # same time stamp: both want the same temp folder name
    before = wine_temp_setups()
    one = harness.Process(first)
    wait_for(lambda: len(wine_temp_setups()) > len(before), timeout=30, what='the first setup to unpack')
    two = harness.Process(second)
    assert one.wait(90) == 0
    assert two.wait(90) == 0
    assert product.installed('bin\\data.bin').read_bytes() == product.files['data.bin']
    assert wine_temp_setups() == before


def test_same_package_started_twice_at_one_path_ends_quietly(product, build_package, debug_viewer):
    product.test_settings['DialogMs'] = 4000
    package = build_package(product, product.root / 'Setup.exe', '--silent')
    first = harness.Process(package)
    wait_for(lambda: winctl('wait', winpath(package), 100)[0] == 0, timeout=30, what='the first main window')
    start = time.monotonic()
    assert run_package(package, timeout=30) == 0
    assert time.monotonic() - start < 4, 'the second start did not end at once'
    assert first.running()
    assert first.wait(60) == 0
    assert debug_viewer.text().count(' ==== STUB END ====> ') >= 1


def test_only_a_setup_with_a_window_pauses_for_the_viewer(product, build_package, debug_viewer):
    # A person watching the window gets pauses before and after unpacking, with
    # the full bar, after the engine started and after it ended; nobody watches
    # a hidden setup, which must still install the same way.
    cases = [((), (), 5), ((), ('/hide',), 0), (('--silent',), (), 0)]
    for options, args, pauses in cases:
        product.test_settings['ExitCode'] = 3
        package = build_package(product, product.root / 'Setup.exe', *options)
        shutil.rmtree(product.target, ignore_errors=True)
        before = debug_viewer.text().count(' ==== pause ')
        assert run_package(package, *args) == 3
        assert product.installed('bin\\data.bin').read_bytes() == product.files['data.bin']
        assert debug_viewer.text().count(' ==== pause ') - before == pauses, (options, args)
