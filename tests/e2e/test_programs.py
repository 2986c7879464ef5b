"""The shipped programs as files: self-contained (only DLLs every Windows has in
its system folder, zlib and the C++ runtime linked in), relocatable (ASLR),
and the stub with its version resource and manifest."""
import struct

import pytest

from harness import WIN_BIN

PROGRAMS = ['stub.exe', 'Engine.exe', 'vdebug.exe']
SYSTEM_DLLS = {'kernel32.dll', 'user32.dll', 'gdi32.dll', 'advapi32.dll', 'shell32.dll', 'comctl32.dll',
               'comdlg32.dll', 'version.dll', 'ole32.dll', 'msvcrt.dll'}
DYNAMIC_BASE = 0x40
RT_VERSION, RT_MANIFEST = 16, 24


class PeImage:
    """The parts of a 32-bit PE file read here: flags, imports, resource types."""

    def __init__(self, data: bytes):
        self.data = data
        pe = struct.unpack_from('<I', data, 0x3C)[0]
        assert data[pe:pe + 4] == b'PE\0\0'
        sections, optional_size = struct.unpack_from('<2xH12xH', data, pe + 4)
        optional = pe + 24
        assert struct.unpack_from('<H', data, optional)[0] == 0x10B, 'not a 32-bit image'
        self.dll_characteristics = struct.unpack_from('<H', data, optional + 70)[0]
        self.directories = [struct.unpack_from('<II', data, optional + 96 + 8 * i) for i in range(16)]
        table = optional + optional_size
        self.sections = [struct.unpack_from('<8xIIII', data, table + 40 * i) for i in range(sections)]

    def offset(self, rva):
        for virtual_size, address, raw_size, raw_offset in self.sections:
            if address <= rva < address + max(virtual_size, raw_size):
                return rva - address + raw_offset
        raise AssertionError(f'RVA {rva:#x} lies in no section')

    def text(self, rva):
        start = self.offset(rva)
        return self.data[start:self.data.index(b'\0', start)].decode('ascii')

    def imported_dlls(self):
        rva, _ = self.directories[1]
        names, at = [], self.offset(rva)
        while True:
            descriptor = struct.unpack_from('<5I', self.data, at)
            if not any(descriptor):
                return names
            names.append(self.text(descriptor[3]))
            at += 20

    def resource_types(self):
        rva, size = self.directories[2]
        if size == 0:
            return set()
        root = self.offset(rva)
        named, numbered = struct.unpack_from('<12xHH', self.data, root)
        entries = [struct.unpack_from('<II', self.data, root + 16 + 8 * i) for i in range(named + numbered)]
        return {name for name, _ in entries if not name & 0x80000000}


@pytest.mark.parametrize('program', PROGRAMS)
def test_program_needs_only_system_dlls_and_keeps_aslr(program):
    image = PeImage((WIN_BIN / program).read_bytes())
    dlls = {name.lower() for name in image.imported_dlls()}
    assert 'kernel32.dll' in dlls, dlls  # the table was read at all
    assert dlls <= SYSTEM_DLLS, f'{program} needs DLLs a user does not have: {sorted(dlls - SYSTEM_DLLS)}'
    assert image.dll_characteristics & DYNAMIC_BASE, f'{program} lost its relocatable image base'


def test_stub_keeps_its_version_resource_and_manifest():
    image = PeImage((WIN_BIN / 'stub.exe').read_bytes())
    assert {RT_VERSION, RT_MANIFEST} <= image.resource_types()
