#!/usr/bin/env bash
# Size report of the shipped Windows programs: figures, never a test.
#
#   scripts/size-report.sh [--by-source] [TOP]   (default: the 12 largest contributors)
#
# Builds stub.exe, Engine.exe and vdebug.exe in $MINGW_BUILD (default
# build/mingw) if needed and prints, for each, its stripped size, the DLLs it
# imports and where its bytes come from according to the linker map (bytes of
# each input in the sections that take room in the file). Every package carries
# stub.exe, so the next change that adds kilobytes to it should show here.
#
# The map shows the program's own code as one block, since it is optimised
# across files at link time. --by-source also builds stub.exe with line tables
# in $MINGW_BUILD-lines (the same code) and splits its code by source folder
# and source file (a function inlined into its only caller counts for the
# caller's file: extraction's share holds zlib's inflate, for example).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
by_source=
if [ "${1:-}" = --by-source ]; then by_source=1; shift; fi
top=${1:-12}
build=${MINGW_BUILD:-$root/build/mingw}

cd "$root"
[ -f "$build/build.ninja" ] || cmake --preset mingw -B "$build" >/dev/null
# A build's output is shown only when it fails.
quiet_build() { local log; log=$(cmake --build "$@" 2>&1) || { printf '%s\n' "$log" >&2; return 1; }; }
quiet_build "$build" --target stub engine vdebug

for program in stub Engine vdebug; do
  exe="$build/bin/$program.exe"
  map="$build/map/$program.map"
  size=$(stat -c %s "$exe")
  printf '== %s.exe: %d bytes (%s KB), stripped\n' "$program" "$size" "$(awk -v s="$size" 'BEGIN { printf "%.1f", s / 1024 }')"
  printf '   imports: %s\n' "$(i686-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/ {print $3}' | sort -f | tr '\n' ' ')"
  # The file holds each section in whole 512-byte steps: what a section may
  # still grow before the file does.
  printf '   sections (bytes, left in the 512-byte step):%s\n' "$(i686-w64-mingw32-objdump -h "$exe" |
    python3 -c 'import sys
for f in (line.split() for line in sys.stdin):
    if len(f) > 5 and f[1].startswith(".") and int(f[5], 16):  # stored in the file
        size = int(f[2], 16)
        print(" %s %d (%d)" % (f[1], size, -size % 512), end="")')"
  python3 - "$map" "$top" <<'EOF'
import collections, os, re, sys

map_path, top = sys.argv[1], int(sys.argv[2])
# lld's map: address, size, alignment, then the output section, an input
# (indented by 8) or a symbol (indented by 16).
row = re.compile(r'^[0-9a-f]{8} ([0-9a-f]{8}) +\d+ (.*)$')

def origin(name, section):
    """The contributor's name: the program's own code (with zlib and the library
    templates it uses, one object after link-time optimisation, so told by
    section), an import's entries, a library member, an object."""
    name = os.path.basename(name.rsplit(':(', 1)[0])
    if name.endswith('.lto.obj'):
        return f'program code, link-time optimised ({section})'
    # Import members are named after their DLL: libkernel32s00591.o, libmsvcrt_defs00057.o.
    member = re.match(r'lib(\w+?)(?:_def)?s\d+\.o$', name)
    if member:
        return 'import entries: ' + member.group(1)
    return name

sizes = collections.Counter()
section = None
unlisted = 0  # what the linker writes itself
for line in open(map_path, errors='replace'):
    found = row.match(line.rstrip('\n'))
    if not found:
        continue
    size, rest = int(found.group(1), 16), found.group(2)
    depth = len(rest) - len(rest.lstrip(' '))
    if depth == 0:
        section = rest.strip()
        # Base relocations are made by the linker and list no inputs.
        if section == '.reloc':
            sizes['base relocations (ASLR)'] += size
        elif section != '.bss' and not section.startswith('.debug'):
            unlisted += size
    elif depth == 8 and size and section not in ('.bss', '.reloc') and not section.startswith('.debug'):
        sizes[origin(rest.strip(), section)] += size
        unlisted -= size
# The system DLLs' import tables, from short import libraries, and alignment.
sizes['written by the linker: import tables, alignment'] += unlisted

total = sum(sizes.values())
print('   %-56s %8d' % ('everything in the map', total))
for name, size in sizes.most_common(top):
    print('   %-56s %8d  %4.1f%%' % (name[:56], size, 100.0 * size / total))
EOF
done

# The texts kept deflated in the program (util/PackedText.h).
python3 - "$build/generated" <<'EOF'
import re, sys
header = open(sys.argv[1] + '/PackedTexts.h').read()
texts = len(re.findall(r'^    \{', header, re.M)) - 1  # less the empty text at offset 0
unpacked = int(re.search(r'kUnpackedSize = (\d+)', header).group(1))
packed = len(re.findall(r'0x[0-9a-f]{2}', open(sys.argv[1] + '/PackedTexts.inc').read()))
print(f'== packed texts in stub.exe: {texts} texts, {unpacked} bytes deflated to {packed}')
EOF

[ -n "$by_source" ] || exit 0
lines="$build-lines"
[ -f "$lines/build.ninja" ] || cmake --preset mingw -B "$lines" -DSTUB_LINE_TABLES=ON >/dev/null
quiet_build "$lines" --target stub
printf '== stub.exe code by source (bytes of functions)\n'
symbols=$(mktemp)
trap 'rm -f "$symbols"' EXIT
i686-w64-mingw32-nm -l -S --size-sort "$lines/bin/stub.exe" >"$symbols"
python3 - "$symbols" "$root" "$top" <<'EOF'
import collections, sys

symbols, root, top = sys.argv[1], sys.argv[2] + '/', int(sys.argv[3])

def source(location):
    """The project's file, or the outside code a function comes from."""
    path = location.rsplit(':', 1)[0]
    if path.startswith(root):
        return path[len(root):]
    if '/zlib/' in path:
        return 'zlib'
    if '/c++/' in path:
        return 'C++ library templates'
    if 'mingw-w64-crt' in path:
        return 'MinGW runtime'
    return 'runtime libraries without line tables'

files = collections.Counter()
for line in open(symbols):
    fields, _, location = line.rstrip('\n').partition('\t')
    parts = fields.split()
    if len(parts) == 4 and parts[2] in 'tT':
        files[source(location)] += int(parts[1], 16)

def folder(name):
    return name.rsplit('/', 1)[0] + '/' if name.startswith('src/') else name

folders = collections.Counter()
for name, size in files.items():
    folders[folder(name)] += size
total = sum(files.values())
print('   %-56s %8d' % ('all code', total))
for title, table, rows in (('by folder', folders, None), ('by file', files, top)):
    print('   ' + title)
    for name, size in table.most_common(rows):
        print('     %-54s %8d  %4.1f%%' % (name[:54], size, 100.0 * size / total))
EOF
