"""What others leave around a package must never steer the elevated setup:
libraries beside the package, something at the name of the setup's temp
folder, a program that calls itself a copy of ours, a program at the first
word of a temp path with blanks."""
import shutil
import subprocess

import harness
from harness import WIN_BIN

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
