"""Setups that cannot run their engine: damaged or mixed packages, a file that
cannot be written, hidden setups. Each ends with one box in the package's words
(none when hidden), no engine, nothing left in the temp folder and an exit code
that tells what happened."""
import os
import time
import struct

import pytest

import harness
from harness import WIN_BIN, winpath

FAILED, CANCELLED, NO_SPACE, CANNOT_WRITE = 1, 2, 4, 5  # util/ExitCodes.h
OWN_WORDS = 'Das Setup ist defekt'


def damaged(product, build_package, out, *options):
    """A package whose damaged-package text ("s7") is its own."""
    return build_package(product, out, '--lang', 'ENGLISH', '--text', f's7={OWN_WORDS}', *options)


def patch(path, offset, data):
    with open(path, 'r+b') as f:
        f.seek(offset)
        f.write(data)


def trailer_of(path):
    return path.stat().st_size - 74


def header_count(count):
    return lambda p: patch(p, trailer_of(p) + 1, bytes([count]))


def stored_length_into_image(p):
    patch(p, 0xF8, struct.pack('<II', 0, 16))  # high and low parts: the logical end at 16


def ends_with_one_box(process, boxes, words=OWN_WORDS):
    assert boxes.wait(), 'no box'
    caption, text = boxes.text()
    assert caption == 'Error'
    assert words in text, text
    boxes.answer('OK')
    assert boxes.none_within(2), 'a second box followed'
    return process.wait(60)


@pytest.mark.parametrize('what,damage,words', [
    ('header count 4', header_count(4), OWN_WORDS),
    ('header count 255', header_count(255), OWN_WORDS),
    # Without its trailer the package's texts cannot be found: the built-in words.
    ('stored length into the image', stored_length_into_image, 'The setup file is damaged'),
])
def test_damaged_package_is_one_box_and_a_failure(product, build_package, boxes, wine_temp_setups, what, damage,
                                                  words):
    ran = product.record('RecordCommandLine', 'cmdline.txt')
    package = damaged(product, build_package, product.root / 'Setup.exe')
    damage(package)
    before = wine_temp_setups()
    assert ends_with_one_box(harness.Process(package), boxes, words) == FAILED, what
    assert not ran.exists(), f'the engine ran: {what}'
    assert wine_temp_setups() == before


def test_package_without_an_engine_is_damage(product, boxes):
    product.write()
    package = product.root / 'NoEngine.exe'
    harness.stubpack('build', '--stub', WIN_BIN / 'stub.exe', '--dir', product.source, '--out', package,
                     '--seed', '7', '--quiet', '--lang', 'ENGLISH', '--text', f's7={OWN_WORDS}')
    assert ends_with_one_box(harness.Process(package), boxes) == FAILED
    assert not product.target.exists()


@pytest.fixture
def spanned(product, build_package):
    """spanned(out, *options) builds the product as three volumes."""
    size = (WIN_BIN / 'stub.exe').stat().st_size + (WIN_BIN / 'Engine.exe').stat().st_size + 16 * 1024
    product.files['big.bin'] = os.urandom(size * 3 // 2)
    product.destinations['big.bin'] = 'big.bin'
    return lambda out, *options: damaged(product, build_package, out, '--volume-size', str(size), *options)


@pytest.mark.parametrize('what', ['empty last volume', 'volume of another package'])
def test_bad_last_volume_is_one_box_and_a_failure(product, build_package, spanned, boxes, wine_temp_setups, what):
    ran = product.record('RecordCommandLine', 'cmdline.txt')
    package = spanned(product.root / 'P.exe')
    last = product.root / 'P.exe.003'
    if what == 'empty last volume':
        last.write_bytes(b'')
    else:
        # Another build of the product, with another version of its big file.
        product.files['big.bin'] = os.urandom(len(product.files['big.bin']) + 100)
        (product.root / 'other').mkdir()
        other = spanned(product.root / 'other' / 'P.exe')
        last.write_bytes((other.parent / 'P.exe.003').read_bytes())
    before = wine_temp_setups()
    assert ends_with_one_box(harness.Process(package), boxes) == FAILED, what
    assert not ran.exists(), f'the engine ran: {what}'
    assert wine_temp_setups() == before


@pytest.mark.parametrize('content', [b'', b'abc'])
def test_span_disk_switch_naming_no_package_is_one_box(product, build_package, boxes, content):
    ran = product.record('RecordCommandLine', 'cmdline.txt')
    package = damaged(product, build_package, product.root / 'Setup.exe')
    named = product.root / 'volume.001'
    named.write_bytes(content)
    process = harness.Process(package, [f'/SpanDiskFName1={winpath(named)}'])
    assert ends_with_one_box(process, boxes) == FAILED
    assert not ran.exists()


def test_file_that_cannot_be_saved_ends_the_setup(product, build_package, boxes, wine_temp_setups):
    ran = product.record('RecordCommandLine', 'cmdline.txt')
    # A name longer than a Windows path may be, once inside the temp folder.
    long_name = 'n' * 240 + '.txt'
    product.files[long_name] = b'never written'
    product.destinations[long_name] = 'long.txt'
    package = build_package(product, product.root / 'Setup.exe')
    before = wine_temp_setups()
    code = ends_with_one_box(harness.Process(package), boxes, words='Unable to save Extracted File!')
    assert code == CANNOT_WRITE
    assert not ran.exists(), 'the engine ran on a half-unpacked package'
    assert wine_temp_setups() == before, 'the unpacked files were left behind'


@pytest.mark.parametrize('how', [('/hide',), ('--silent',)])
def test_hidden_damaged_setup_shows_no_box_and_fails(product, build_package, boxes, debug_viewer, how):
    ran = product.record('RecordCommandLine', 'cmdline.txt')
    options = how if how[0].startswith('--') else ()
    args = how if how[0].startswith('/') else ()
    package = damaged(product, build_package, product.root / 'Setup.exe', '--wrong-checksum', *options)
    process = harness.Process(package, args)
    end = time.monotonic() + 60
    while process.running():
        assert boxes.none_within(0.5), 'a box waits in a hidden setup'
        assert time.monotonic() < end, 'the hidden setup did not end'
    assert process.wait(5) == FAILED
    assert not ran.exists()
    assert ' ==== setup failed: ' + OWN_WORDS in debug_viewer.text()
