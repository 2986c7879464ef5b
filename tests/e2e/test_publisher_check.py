"""The publisher signature check under Wine (through signature_host.exe) on
packages signed with osslsigncode: the pinned key's signature over the
unchanged file passes; everything else is refused with its reason. And the
published digest: right, wrong, absent."""
import hashlib
import shutil

import pytest

import harness
import signing

HOST = harness.WIN_BIN / 'signature_host.exe'


@pytest.fixture(scope='module')
def signed(tmp_path_factory):
    """(folder, unsigned package, its signed copy, pin, other publisher)."""
    folder = tmp_path_factory.mktemp('signed')
    publisher = signing.make_publisher(folder / 'keys', 'Demo Publisher')
    other = signing.make_publisher(folder / 'keys', 'Someone Else')
    (folder / 'product').mkdir()
    (folder / 'product' / 'readme.txt').write_text('Read me.\r\n')
    package = folder / 'Unsigned.exe'
    harness.stubpack('build', '--stub', harness.WIN_BIN / 'stub.exe', '--engine', harness.WIN_BIN / 'Engine.exe',
                     '--dir', folder / 'product', '--out', package, '--seed', '7', '--quiet',
                     '--publisher-cert', publisher[0])
    return folder, package, signing.sign(publisher, package, folder / 'Signed.exe'), signing.pin_of(publisher[0]), other


def check(path, pin, *mode):
    result = path.parent / (path.name + '.result')
    code = harness.run(HOST, *mode, harness.winpath(path), pin, harness.winpath(result), timeout=60)
    return code, result.read_text()


def test_the_published_digest_right_wrong_absent(signed):
    _, _, package, _, _ = signed
    right = hashlib.sha256(package.read_bytes()).hexdigest()
    wrong = hashlib.sha256(b'another file').hexdigest()
    assert check(package, right, '/digest') == (0, '')
    assert check(package, right.upper(), '/digest') == (0, '')
    assert check(package, '', '/digest') == (0, '')
    assert check(package, wrong, '/digest') == (1, 'its SHA-256 is not the published one')
    assert check(package, right[:-1], '/digest')[0] == 1


def flipped(source, target, offset_from):
    """A copy of `source` with one byte flipped at offset_from(bytes)."""
    data = bytearray(source.read_bytes())
    data[offset_from(data)] ^= 0x01
    target.write_bytes(bytes(data))
    return target


def test_the_pinned_publishers_unchanged_package_passes(signed):
    folder, _, package, pin, _ = signed
    assert check(package, pin) == (0, '')
    assert check(package, pin.upper()) == (0, '')


def test_everything_else_is_refused_with_its_reason(signed):
    folder, unsigned, package, pin, other = signed
    data = package.read_bytes()
    table = int.from_bytes(data[0x198:0x19C], 'little')
    logical_end = int.from_bytes(data[0xFC:0x100], 'little')
    header_offset = int.from_bytes(data[logical_end - 74 + 4:logical_end - 74 + 8], 'little')
    foreign = signing.sign(other, unsigned, folder / 'Foreign.exe')
    # Another file signed by the same publisher: its signature pasted onto ours.
    shutil.copy(unsigned, folder / 'Other.exe')
    with open(folder / 'Other.exe', 'ab') as f:
        f.write(b'another release')
    other_signed = signing.sign((folder / 'keys' / 'Demo Publisher.crt', folder / 'keys' / 'Demo Publisher.key'),
                                folder / 'Other.exe', folder / 'OtherSigned.exe')
    outside = folder / 'Outside.exe'
    outside.write_bytes(data[:0x198] + (len(data) + 8).to_bytes(4, 'little') + data[0x19C:])
    pasted = folder / 'Pasted.exe'
    other_data = other_signed.read_bytes()
    other_table = int.from_bytes(other_data[0x198:0x19C], 'little')
    pasted.write_bytes(data[:table] + other_data[other_table:])
    # The signature (DER, 0x30 0x82 and a 16-bit length) ends with the signer's signature value.
    assert data[table + 8:table + 10] == b'\x30\x82'
    signature_end = table + 8 + 4 + int.from_bytes(data[table + 10:table + 12], 'big')

    cases = [
        ('unsigned', unsigned, 'the file is not signed'),
        ('another key', foreign, 'the file is signed with another key'),
        ('a byte in the image', flipped(package, folder / 'Image.exe', lambda d: 0x1000), 'changed after'),
        ('a byte in the payload', flipped(package, folder / 'Payload.exe', lambda d: header_offset + 10),
         'changed after'),
        ('a byte in the trailer', flipped(package, folder / 'Trailer.exe', lambda d: logical_end - 74 + 30),
         'changed after'),
        ('another file\'s signature', pasted, 'changed after'),
        ('a byte of the signer\'s signature', flipped(package, folder / 'Signature.exe',
                                                      lambda d: signature_end - 5),
         'the signature does not verify'),
        ('a table past the end', outside, 'points outside the file'),
        ('bytes after the table', None, 'bytes follow the signature table'),
    ]
    appended = folder / 'Appended.exe'
    appended.write_bytes(data + b'MZ tail')
    for what, path, reason in cases:
        code, text = check(path or appended, pin)
        assert code == 1 and reason in text, f'{what}: {code} {text!r}'
    # The pin decides: our own package against another publisher's pin.
    code, text = check(package, signing.pin_of(other[0]))
    assert code == 1 and 'another key' in text, text
