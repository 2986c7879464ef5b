#!/usr/bin/env python3
"""Moves a PE image's NT headers and section table to file offset 0x100.

Packages write 64 random letters at 0x90 and their stored length at 0xF8..0xFF,
so everything from 0x40 to 0xFF must be free apart from the DOS stub code. The
linker puts the PE signature at 0x80; the headers are moved up, the DOS stub is
cut to what fits below 0x90, and e_lfanew is pointed at the new place. The
section data is untouched: the headers still end before SizeOfHeaders.
"""
import struct
import sys

TARGET = 0x100
DOS_STUB_END = 0x90  # the package's random letters start here


def move(path):
    with open(path, 'rb') as f:
        image = bytearray(f.read())
    if image[:2] != b'MZ':
        sys.exit(f'{path}: not an MZ image')
    lfanew = struct.unpack_from('<I', image, 0x3C)[0]
    if image[lfanew:lfanew + 4] != b'PE\0\0':
        sys.exit(f'{path}: no PE signature at 0x{lfanew:x}')
    if lfanew == TARGET:
        return
    sections = struct.unpack_from('<H', image, lfanew + 6)[0]
    optional_size = struct.unpack_from('<H', image, lfanew + 20)[0]
    headers_end = lfanew + 24 + optional_size + 40 * sections
    size_of_headers = struct.unpack_from('<I', image, lfanew + 24 + 60)[0]
    new_end = TARGET + (headers_end - lfanew)
    if new_end > size_of_headers:
        sys.exit(f'{path}: headers end at 0x{new_end:x} after the move, '
                 f'beyond SizeOfHeaders 0x{size_of_headers:x}')
    # The first section's raw data must also start after the moved headers.
    first_raw = min((struct.unpack_from('<I', image, lfanew + 24 + optional_size + 40 * i + 20)[0]
                     for i in range(sections)
                     if struct.unpack_from('<I', image, lfanew + 24 + optional_size + 40 * i + 16)[0]),
                    default=size_of_headers)
    if new_end > first_raw:
        sys.exit(f'{path}: moved headers would overlap section data at 0x{first_raw:x}')

    headers = bytes(image[lfanew:headers_end])
    image[DOS_STUB_END:size_of_headers] = bytes(size_of_headers - DOS_STUB_END)
    image[TARGET:new_end] = headers
    struct.pack_into('<I', image, 0x3C, TARGET)
    with open(path, 'wb') as f:
        f.write(image)


if __name__ == '__main__':
    for p in sys.argv[1:]:
        move(p)
