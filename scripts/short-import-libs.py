#!/usr/bin/env python3
"""Rewrites MinGW's import libraries of system DLLs as short import libraries.

    short-import-libs.py LLVM_DLLTOOL OUTDIR LIBRARY.a...

MinGW's import libraries hold one object per imported function, and besides
the function's import entries each object carries an eight-byte call thunk
and a four-byte pointer to the library's head object (so that the head, with
the import descriptor, is linked too). The linker keeps both in the program
(it collects only COMDAT sections): 12 bytes a function, of which nothing
reads the pointers and no call here uses the thunks, since the Windows
headers declare every system function dllimport. A short import library
names only the DLL and the function; the linker then writes the import
tables itself, and a thunk only for a function that is called without
dllimport.

Each library's functions are read from the original (nm for the symbols,
objdump for the name each one imports); a function whose symbol does not
give its import name is left out, so using it fails the link instead of
importing another name.
"""
import filecmp
import os
import re
import subprocess
import sys

TOOL_PREFIX = 'i686-w64-mingw32-'


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def section_bytes(library, section):
    """{member object: its bytes of `section`} for every member that has it."""
    contents = {}
    for block in re.split(r'\n(?=\S+\.o:\s+file format)', run(TOOL_PREFIX + 'objdump', '-s', '-j', section, library)):
        member = re.match(r'(\S+\.o):', block)
        rows = re.findall(r'^ [0-9a-f]{4,} ((?:[0-9a-f]{2,8} ?){1,4})', block, re.M)
        if member and rows:
            contents[member.group(1)] = bytes.fromhex(''.join(row.replace(' ', '') for row in rows))
    return contents


def module_definition(library):
    """The DLL's name and the EXPORTS lines of `library`."""
    # The tail object's name section holds the DLL's name; the functions'
    # objects hold a zero pointer there.
    dll = next(data.rstrip(b'\0').decode() for data in section_bytes(library, '.idata$7').values()
               if re.fullmatch(rb'[\w.-]+\.dll\0*', data, re.I))
    import_names = {member: data[2:].split(b'\0')[0].decode()  # after the two-byte hint
                    for member, data in section_bytes(library, '.idata$6').items()}
    symbols, code = {}, set()
    for line in run(TOOL_PREFIX + 'nm', '-A', library).splitlines():
        row = re.match(r'.*:(\S+\.o):[0-9a-f]+ (\w) (\S+)$', line)
        if not row:
            continue
        member, kind, symbol = row.groups()
        if symbol.startswith('__imp__'):
            symbols[member] = symbol[len('__imp__'):]
        elif kind == 'T':
            code.add(member)
    exports = [symbol + ('' if member in code else ' DATA')  # data has no thunk
               for member, symbol in sorted(symbols.items(), key=lambda item: item[1])
               if import_names.get(member) == symbol.split('@')[0]]
    return dll, exports


def main():
    dlltool, out_dir, libraries = sys.argv[1], sys.argv[2], sys.argv[3:]
    os.makedirs(out_dir, exist_ok=True)
    for library in libraries:
        name = os.path.basename(library)
        dll, exports = module_definition(library)
        definition = os.path.join(out_dir, name[:-len('.a')] + '.def')
        with open(definition, 'w') as out:
            out.write(f'LIBRARY {dll}\nEXPORTS\n' + '\n'.join(exports) + '\n')
        # -k: the import names drop the "@n" of the stdcall symbols.
        made, target = os.path.join(out_dir, name + '.new'), os.path.join(out_dir, name)
        run(dlltool, '-m', 'i386', '-k', '-d', definition, '-l', made)
        if os.path.exists(target) and filecmp.cmp(made, target, shallow=False):
            os.remove(made)  # unchanged: the programs need not be linked again
        else:
            os.replace(made, target)


if __name__ == '__main__':
    main()
