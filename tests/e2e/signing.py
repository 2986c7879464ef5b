"""Code-signing keys and certificates made with openssl, and packages signed
with osslsigncode, for the tests of signed packages."""
import hashlib
import shutil
import subprocess
from pathlib import Path


def make_publisher(folder: Path, name: str):
    """(certificate.pem, key.pem) of a self-signed code-signing certificate."""
    folder.mkdir(parents=True, exist_ok=True)
    cert, key = folder / f'{name}.crt', folder / f'{name}.key'
    subprocess.run(['openssl', 'req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-keyout', key, '-out', cert,
                    '-days', '3650', '-subj', f'/CN={name}', '-addext', 'extendedKeyUsage=codeSigning'],
                   check=True, capture_output=True)
    return cert, key


def pin_of(cert: Path):
    """The SHA-256 of the certificate's public key, as openssl computes it."""
    key = subprocess.run(['openssl', 'x509', '-in', cert, '-pubkey', '-noout'], check=True, capture_output=True).stdout
    der = subprocess.run(['openssl', 'pkey', '-pubin', '-outform', 'DER'], input=key, check=True,
                         capture_output=True).stdout
    return hashlib.sha256(der).hexdigest()


def sign(publisher, unsigned: Path, signed: Path):
    """Signs `unsigned` into `signed` with osslsigncode (no time stamp)."""
    cert, key = publisher
    subprocess.run(['osslsigncode', 'sign', '-certs', cert, '-key', key, '-n', 'Demo Product',
                    '-in', unsigned, '-out', signed], check=True, capture_output=True)
    return signed


def osslsigncode_verify(path: Path, cert: Path):
    """osslsigncode's own verdict on a signed file: (passed, output)."""
    result = subprocess.run(['osslsigncode', 'verify', '-CAfile', cert, '-in', path], capture_output=True, text=True)
    return result.returncode == 0, result.stdout + result.stderr


def has_certificate_table(path: Path):
    """Whether a 32-bit image's certificate table entry is set."""
    data = path.read_bytes()
    return any(data[0x198:0x1A0])


def make_publishers(folder: Path):
    """(the product's publisher, someone else): certificates and keys made by openssl."""
    return make_publisher(folder, 'Demo Publisher'), make_publisher(folder, 'Someone Else')


def sign_as_case(package: Path, publisher, changed_after: bool):
    """Signs `package` in place with `publisher` (None: leaves it unsigned), then
    adds bytes after the signature when `changed_after`."""
    if publisher:
        signed = sign(publisher, package, package.with_name(package.name + '.signed'))
        shutil.move(signed, package)
    if changed_after:
        with open(package, 'ab') as f:
            f.write(b'\0' * 16)
    return package
