#!/usr/bin/env python3
"""Packs the texts that the program's sources wrap in PackedText("...").

    scripts/pack-texts.py OUTPUT_DIR SOURCE...

Every package carries stub.exe, and its texts take more room than any other
data in it; deflated together they take about two fifths. This script finds
each text written as PackedText("..."), PackedTextKey("..."),
PackedPattern("...") or PackedTextKey name = "..." (adjacent literals
included) in the given sources and writes two files to OUTPUT_DIR:

  PackedTexts.h    each text as written, with its offset in the unpacked block,
                   for the compiler to turn a text into its offset;
  PackedTexts.inc  the block of all texts, each ended by a zero byte, as a
                   zlib stream, for util/PackedText.cpp.

A file is written only when its content changes, so that adding a text does
not rebuild what does not use the header.
"""
import pathlib
import re
import sys
import zlib

LITERAL = r'"(?:[^"\\\n]|\\.)*"'
# PackedText("..."), PackedTextKey("..."), PackedPattern("...") and
# PackedTextKey name = "...".
WRAPPED = re.compile(r'(?:\bPacked(?:Text|TextKey|Pattern)\(|\bPackedTextKey\s+\w+\s*=)\s*((?:' + LITERAL + r'\s*)+)')
ESCAPES = {'n': '\n', 't': '\t', 'r': '\r', '0': '\0', '\\': '\\', '"': '"', "'": "'", '?': '?'}


def decoded(literals):
    """The characters of adjacent C++ string literals, as the compiler reads them."""
    text = ''
    for body in re.findall(LITERAL, literals):
        body = body[1:-1]
        i = 0
        while i < len(body):
            if body[i] != '\\':
                text += body[i]
                i += 1
            elif body[i + 1] == 'x':
                digits = re.match(r'[0-9a-fA-F]+', body[i + 2:]).group(0)
                text += chr(int(digits, 16))
                i += 2 + len(digits)
            elif body[i + 1] in ESCAPES and not body[i + 2:i + 3].isdigit():
                text += ESCAPES[body[i + 1]]
                i += 2
            else:
                sys.exit(f'pack-texts: an escape it does not read: {body[i:i + 4]!r}')
    if '\0' in text:
        sys.exit(f'pack-texts: a packed text cannot hold a zero byte: {literals!r}')
    return text


def write_if_changed(path, content):
    if not path.exists() or path.read_text() != content:
        path.write_text(content)


def main():
    output, sources = pathlib.Path(sys.argv[1]), sys.argv[2:]
    written = {'': '""'}  # text -> its spelling in the sources (the first one met)
    for source in sorted(sources):
        for match in WRAPPED.finditer(pathlib.Path(source).read_text(encoding='latin-1')):
            spelling = ' '.join(re.findall(LITERAL, match.group(1)))
            written.setdefault(decoded(match.group(1)), spelling)

    block, entries = bytearray(), []
    for text in sorted(written):
        entries.append(f'    {{{written[text]}, {len(block)}}},\n')
        block += text.encode('latin-1') + b'\0'
    if len(block) > 0xFFFF:
        sys.exit('pack-texts: the texts outgrow the 16-bit offsets')

    output.mkdir(parents=True, exist_ok=True)
    write_if_changed(output / 'PackedTexts.h', (
        '// Made by scripts/pack-texts.py from the sources\' PackedText("...") texts.\n'
        '#pragma once\n\n#include <cstdint>\n#include <string_view>\n\n'
        'namespace stub::packed_texts {\n\n'
        'struct Entry {\n  std::string_view text;\n  uint16_t offset;\n};\n\n'
        'inline constexpr Entry kEntries[] = {\n' + ''.join(entries) + '};\n\n'
        f'inline constexpr uint32_t kUnpackedSize = {len(block)};\n\n'
        '}  // namespace stub::packed_texts\n'))
    packed = zlib.compress(bytes(block), 9)
    rows = [', '.join(f'0x{b:02x}' for b in packed[i:i + 16]) for i in range(0, len(packed), 16)]
    write_if_changed(output / 'PackedTexts.inc', (
        '// Made by scripts/pack-texts.py: the packed texts as one zlib stream.\n'
        'static const unsigned char kPackedBlock[] = {\n    ' + ',\n    '.join(rows) + '};\n'))


if __name__ == '__main__':
    main()
