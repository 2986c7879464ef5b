"""Code-signing keys and certificates made with openssl, and packages signed
with osslsigncode, for the tests of signed packages."""
import hashlib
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
