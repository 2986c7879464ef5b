"""The package's texts in the user's language: the language table of the
package is matched against the language of the user's locale."""
import harness

GERMAN_AND_ENGLISH = '''[ENGLISH]
s7=The setup file is damaged.
Error=Error
[GERMAN]
s7=Die Setup-Datei ist besch\u00e4digt.
Error=Fehler
BtnText=|&OK|&Abbrechen|&Ja|&Nein|&Abbrechen|&Wiederholen|&Ignorieren|
'''

ONLY_GERMAN = '''[GERMAN]
s7=Die Setup-Datei ist besch\u00e4digt.
Error=Fehler
'''


def error_box_of(product, build_package, boxes, table, locale):
    languages = product.root / 'languages.ini'
    languages.write_bytes(table.encode('cp1252'))
    package = build_package(product, product.root / 'Setup.exe', '--wrong-checksum', '--lang-file', languages)
    process = harness.Process(package, env=harness.locale_env(locale))
    assert boxes.wait()
    caption, text = boxes.text()
    boxes.answer('OK')
    assert process.wait(60) == 1  # a damaged package: the setup failed (util/ExitCodes.h)
    return caption, text


def test_german_user_gets_the_german_entry(product, build_package, boxes):
    caption, text = error_box_of(product, build_package, boxes, GERMAN_AND_ENGLISH, 'de_DE.UTF-8')
    assert caption == 'Fehler'
    assert 'Die Setup-Datei ist besch\u00e4digt.' in text


def test_english_user_gets_the_english_entry(product, build_package, boxes):
    caption, text = error_box_of(product, build_package, boxes, GERMAN_AND_ENGLISH, 'C.UTF-8')
    assert caption == 'Error'
    assert 'The setup file is damaged.' in text


def test_a_single_entry_serves_every_user(product, build_package, boxes):
    caption, text = error_box_of(product, build_package, boxes, ONLY_GERMAN, 'C.UTF-8')
    assert caption == 'Fehler'
