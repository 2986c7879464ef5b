"""What others leave around a package must never steer the elevated setup:
libraries beside the package, something at the name of the setup's temp
folder, a program that calls itself a copy of ours, a program at the first
word of a temp path with blanks."""
import shutil
import subprocess
import time

import pytest

import harness
from harness import WIN_BIN, wait_for

# Libraries the program loads at run time. Wine takes a planted MSLS31.dll or
# msftedit.dll by itself, and the others when told to prefer what it finds.
# (Not version.dll: Wine's own user32 imports it, so Wine would load a planted
# one into any program it is told to prefer it for.)
PLANTED = ['MSLS31.dll', 'riched32.dll', 'msftedit.dll', 'USP10.dll', 'PSAPI.dll', 'SHFolder.dll', 'wininet.dll',
           'comctl32.dll', 'shell32.dll']
# Libraries the system always takes from its own folder, never from the program's.
SYSTEM_IMPORTS = {'kernel32.dll', 'user32.dll', 'gdi32.dll', 'advapi32.dll', 'msvcrt.dll'}


def prefer_planted_libraries():
    """An environment in which Wine takes a library it finds by search before its own."""
    env = harness.locale_env('C.UTF-8')
    names = ','.join(name[:-4].lower() for name in PLANTED)
    env['WINEDLLOVERRIDES'] = env.get('WINEDLLOVERRIDES', '') + f';{names}=n,b'
    return env


def test_libraries_beside_the_package_are_never_loaded(product, build_package):
    downloads = product.root / 'Downloads'
    downloads.mkdir()
    package = build_package(product, downloads / 'Setup.exe')
    for name in PLANTED:
        shutil.copy(WIN_BIN / 'planted.dll', downloads / name)

    code = harness.Process(package, env=prefer_planted_libraries()).wait(90)

    assert sorted(p.name for p in downloads.glob('*.loaded')) == []
    assert code == 0
    assert product.installed('readme.txt').exists(), 'the setup did not run'


def test_the_program_imports_only_libraries_the_system_keeps_in_its_folder():
    # The loader looks for the other imports in the program's folder first,
    # before any code of the program runs.
    dump = subprocess.run(['i686-w64-mingw32-objdump', '-p', str(WIN_BIN / 'stub.exe')], capture_output=True,
                          text=True, check=True).stdout
    imports = {line.split(':', 1)[1].strip().lower() for line in dump.splitlines() if 'DLL Name:' in line}
    assert imports and imports <= SYSTEM_IMPORTS, sorted(imports - SYSTEM_IMPORTS)


def setup_folder_name(package):
    """The temp folder a package's setup asks for first: SETUP_ + its file's DOS time of day."""
    t = time.localtime(package.stat().st_mtime)
    return f'SETUP_{(t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec // 2)}'


def fill_victim(folder):
    """Files of another place, read-only ones and a subfolder among them; returns their listing."""
    (folder / 'sub').mkdir(parents=True)
    (folder / 'a.txt').write_text('a')
    (folder / 'sub' / 'b.txt').write_text('b')
    (folder / 'ro.txt').write_text('read-only')
    (folder / 'ro.txt').chmod(0o444)  # what Wine shows as a read-only file
    return listing(folder)


def listing(folder):
    return sorted((str(p.relative_to(folder)), p.read_bytes() if p.is_file() else None) for p in folder.rglob('*'))


def plant_link(at, victim):
    at.symlink_to(victim, target_is_directory=True)  # Wine shows it as a linked folder (a reparse point)


def plant_file(at, victim):
    at.write_text('someone else\'s file')


def plant_folder(at, victim):
    at.mkdir()
    (at / 'theirs.txt').write_text('not made by a setup')


@pytest.mark.parametrize('plant', [plant_link, plant_file, plant_folder])
def test_what_is_not_ours_at_the_temp_folder_name_is_left_alone(product, build_package, wine_temp_setups, plant):
    package = build_package(product, product.root / 'Setup.exe')
    at = harness.wine_temp() / setup_folder_name(package)
    victim = product.root / 'victim'
    before_victim = fill_victim(victim)
    plant(at, victim)
    before_at = listing(at) if at.is_dir() else at.read_bytes()
    before = wine_temp_setups()
    try:
        assert harness.run(package, timeout=90) == 0

        assert listing(victim) == before_victim, 'files behind the name were touched'
        assert (listing(at) if at.is_dir() else at.read_bytes()) == before_at
        assert product.installed('bin\\data.bin').read_bytes() == product.files['data.bin']
        assert wine_temp_setups() == before, 'the setup left its own folder behind'
    finally:
        if at.is_symlink() or at.is_file():
            at.unlink()
        elif at.exists():
            shutil.rmtree(at)
        if (victim / 'ro.txt').exists():
            (victim / 'ro.txt').chmod(0o644)


def test_a_folder_left_by_an_ended_run_of_ours_is_cleaned_up(product, build_package, wine_temp_setups):
    package = build_package(product, product.root / 'Setup.exe')
    before = wine_temp_setups()
    stale = harness.wine_temp() / setup_folder_name(package)
    victim = product.root / 'victim'
    before_victim = fill_victim(victim)
    stale.mkdir()
    (stale / '~stub.run').write_bytes(b'')  # the mark every run leaves in its folder
    (stale / 'Engine.exe').write_text('half-written')
    (stale / 'old.txt').write_text('old')
    (stale / 'old.txt').chmod(0o444)
    # A linked folder inside is removed as a link or left, never entered.
    plant_link(stale / 'linked', victim)
    try:
        assert harness.run(package, timeout=90) == 0

        assert listing(victim) == before_victim, 'the link inside the stale folder was followed'
        assert product.installed('bin\\data.bin').read_bytes() == product.files['data.bin']
        assert not (stale / 'old.txt').exists() and not (stale / 'Engine.exe').exists()
        # Wine cannot remove a link itself, so the folder holding it stays there.
        assert wine_temp_setups() in (before, sorted(before + [stale.name]))
    finally:
        if stale.exists():
            shutil.rmtree(stale)
        if (victim / 'ro.txt').exists():
            (victim / 'ro.txt').chmod(0o644)


@pytest.mark.parametrize('name', ['Setup.exe', 'Y_Setup.exe'])
def test_a_package_started_by_hand_as_a_cd_copy_does_not_delete_itself(product, build_package, name):
    downloads = product.root / 'Downloads'
    downloads.mkdir()
    package = build_package(product, downloads / name)

    assert harness.run(package, '/SpanCdLvl=2', timeout=90) == 0

    assert product.installed('readme.txt').exists()
    wait_for(lambda: not (harness.wine_temp() / '_DEL_ME_.BAT').exists(), timeout=20,
             what='a deletion script to end')
    assert package.exists(), 'the package deleted itself'


def reg(*args):
    return subprocess.run(['wine', 'reg', *args], capture_output=True, text=True, stdin=subprocess.DEVNULL)


@pytest.fixture
def temp_with_blanks():
    """The user's temp folder is C:\\stub temp for the programs started meanwhile (Wine
    reads it from the registry at each start); the folder is made, and everything
    is put back afterwards. Returns the folder as a Unix path."""
    key = r'HKCU\Environment'
    saved = {name: reg('query', key, '/v', name).stdout for name in ('TEMP', 'TMP')}
    folder = harness.wine_temp().parents[2] / 'stub temp'
    folder.mkdir(exist_ok=True)
    for name in saved:
        assert reg('add', key, '/v', name, '/t', 'REG_SZ', '/d', 'C:\\stub temp', '/f').returncode == 0
    yield folder
    for name, query in saved.items():
        line = next((l.split(None, 2) for l in query.splitlines() if l.strip().startswith(name + ' ')), None)
        if line:
            reg('add', key, '/v', name, '/t', line[1], '/d', line[2], '/f')
    shutil.rmtree(folder, ignore_errors=True)


def test_engine_in_a_temp_folder_with_blanks_is_the_one_started(product, build_package, temp_with_blanks):
    cmdline = product.record('RecordCommandLine', 'cmdline.txt')
    package = build_package(product, product.root / 'Setup.exe')
    # A program at the path's first word, as the system reads an unquoted line.
    impostor = temp_with_blanks.parent / 'stub.exe'
    shutil.copy(WIN_BIN / 'winctl.exe', impostor)
    try:
        assert harness.run(package, timeout=90) == 0

        assert product.installed('readme.txt').exists(), 'the engine did not run'
        assert cmdline.read_text().startswith('"C:\\stub temp\\SETUP_'), cmdline.read_text()
    finally:
        impostor.unlink()


def test_a_block_named_by_another_spelling_of_a_written_file_is_damage(product, build_package, boxes):
    ran = product.record('RecordCommandLine', 'cmdline.txt')
    extra = product.root / 'extra.txt'
    extra.write_text('appended to the readme')
    # Windows folds letter case: README.TXT is the readme written before it.
    package = build_package(product, product.root / 'Setup.exe', '--allow-unsafe-names',
                            '--file', f'{extra}=README.TXT')
    process = harness.Process(package)
    assert boxes.wait()
    caption, text = boxes.text()
    assert 'wrote already' in text, text
    boxes.answer('OK')
    assert process.wait(60) == 0
    assert not ran.exists(), 'the engine ran on joined files'
