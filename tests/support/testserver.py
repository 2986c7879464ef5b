#!/usr/bin/env python3
"""A loopback HTTP(S) server for tests that can misbehave on purpose.

The path chooses the behaviour: /BEHAVIOUR/SIZE/NAME[?options]. SIZE is the
body's length in bytes; byte i of every body is i % 251 (body_bytes), so a
client can check what it got. NAME is free (it becomes the file name).

  file        SIZE bytes with Content-Length (and Last-Modified); ?cache=1
              marks it fresh for an hour, so a cache may answer for it
  nolength    SIZE bytes, no Content-Length, the connection closes at the end
  chunked     SIZE bytes chunked (64 KiB chunks), ended by the last chunk
  chunkcut    chunked, the connection closes after SIZE bytes without the last
              chunk; with ?mid=N inside a chunk that announced N more bytes
  short       Content-Length SIZE, only SIZE - by bytes sent (?by=N, default 100)
  reset       Content-Length SIZE, the connection is reset after ?after=N bytes
  page404     an HTML "404 Not Found" page served with status 200
  status      status SIZE (404, 500 ...) with a plain text body
  redirect    302 to /file/SIZE/NAME
  slowstart   waits ?delay=SECONDS (default 2) before answering like file
  trickle     like file, ?piece=N bytes (default 1024) every ?every=MS (default 50)
  stall       Content-Length SIZE, ?after=N bytes (default 1000), then nothing
  auth        like file, but only with Basic credentials user:secret (else 401)
  zero        Content-Length 0
  real        the file NAME of the server's folder (TestServer(root=FOLDER)), whole
  realshort   that file with its full Content-Length, SIZE bytes short, then hang up
  realtrickle that file in 64 KiB pieces, one every SIZE milliseconds

Every HEAD request is refused (405), so a client must not depend on it.
Each request is logged as (method, path, user agent) in server.requests.

In a test:  with TestServer() as server: server.url('/file/100/a.bin')
With TLS:   TestServer(tls=(certfile, keyfile)); make_authority() makes a test
            authority and a server certificate for 127.0.0.1 with openssl.
As a program (for ctest fixtures and the demo):
  testserver.py start STATE_DIR [--root FOLDER]
                                  serve in the background: http, https with
                                  the trusted test authority, https with an
                                  untrusted one, each serving FOLDER's files
                                  (real, realshort, realtrickle); ports in
                                  STATE_DIR/ports
  testserver.py stop STATE_DIR
  testserver.py serve [--port N]  serve plain http in the foreground
"""
import base64
import http.server
import os
import signal
import socket
import ssl
import struct
import subprocess
import sys
import threading
import time
from email.utils import formatdate
from pathlib import Path
from urllib.parse import parse_qs, urlsplit

_PATTERN = bytes(i % 251 for i in range(251 * 1024))


def body_bytes(size, start=0):
    """Bytes start..start+size of every body: byte i is i % 251."""
    out = bytearray()
    while size > 0:
        offset = start % 251
        take = min(size, len(_PATTERN) - offset)
        out += _PATTERN[offset:offset + take]
        start += take
        size -= take
    return bytes(out)


PAGE_404 = (b'<html><head><title>404 Not Found</title></head>\r\n'
            b'<body><h1>Not Found</h1><p>The requested URL was not found on this server.</p></body></html>\r\n')


class _Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'
    server_version = 'StubTestServer/1.0'

    def log_message(self, *args):  # quiet: the request log is kept in memory
        pass

    def _record(self):
        self.server.owner.log(self.command, self.path, self.headers.get('User-Agent', ''))

    def do_HEAD(self):
        self._record()
        self.send_response(405)
        self.send_header('Allow', 'GET')
        self.send_header('Content-Length', '0')
        self.end_headers()

    def do_GET(self):
        self._record()
        url = urlsplit(self.path)
        parts = url.path.strip('/').split('/')
        options = {k: v[-1] for k, v in parse_qs(url.query).items()}
        behaviour = parts[0] if parts else ''
        try:
            size = int(parts[1]) if len(parts) > 1 else 0
        except ValueError:
            size = 0
        name = parts[2] if len(parts) > 2 else 'file.bin'
        handler = getattr(self, '_' + behaviour, None)
        if handler is None:
            return self._plain(404, b'no such behaviour\r\n')
        try:
            handler(size, name, options)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError, OSError):
            self.close_connection = True

    # -- helpers ----------------------------------------------------------------
    def _plain(self, status, body):
        self.send_response(status)
        self.send_header('Content-Type', 'text/plain')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def _headers(self, status=200, length=None, extra=()):
        self.send_response(status)
        self.send_header('Content-Type', 'application/octet-stream')
        self.send_header('Last-Modified', formatdate(1700000000, usegmt=True))
        if length is not None:
            self.send_header('Content-Length', str(length))
        for key, value in extra:
            self.send_header(key, value)
        self.end_headers()

    def _send_body(self, size, start=0, piece=256 * 1024, pause=0.0):
        sent = 0
        while sent < size:
            take = min(piece, size - sent)
            self.wfile.write(body_bytes(take, start + sent))
            sent += take
            if pause:
                self.wfile.flush()
                time.sleep(pause)
        self.wfile.flush()

    def _hang_up(self, reset=False):
        self.wfile.flush()
        if reset:  # linger 0: the close sends a reset instead of a clean end
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack('ii', 1, 0))
        self.close_connection = True
        try:
            self.connection.shutdown(socket.SHUT_RDWR) if not reset else None
        except OSError:
            pass
        self.connection.close()

    # -- behaviours -------------------------------------------------------------
    def _file(self, size, name, options):
        fresh = [('Cache-Control', 'max-age=3600'), ('Expires', formatdate(time.time() + 3600, usegmt=True))]
        self._headers(length=size, extra=fresh if 'cache' in options else ())
        self._send_body(size)

    def _zero(self, size, name, options):
        self._headers(length=0)

    def _nolength(self, size, name, options):
        self._headers(extra=[('Connection', 'close')])
        self._send_body(size)
        self._hang_up()

    def _write_chunks(self, size):
        sent = 0
        while sent < size:
            take = min(64 * 1024, size - sent)
            self.wfile.write(b'%x\r\n' % take + body_bytes(take, sent) + b'\r\n')
            sent += take

    def _chunked(self, size, name, options):
        self._headers(extra=[('Transfer-Encoding', 'chunked')])
        self._write_chunks(size)
        self.wfile.write(b'0\r\n\r\n')
        self.wfile.flush()

    def _chunkcut(self, size, name, options):
        self._headers(extra=[('Transfer-Encoding', 'chunked')])
        self._write_chunks(size)
        missing = int(options.get('mid', 0))
        if missing:
            self.wfile.write(b'%x\r\n' % (2 * missing) + body_bytes(missing, size))
        self._hang_up()

    def _short(self, size, name, options):
        by = int(options.get('by', 100))
        self._headers(length=size)
        self._send_body(max(0, size - by))
        self._hang_up()

    def _reset(self, size, name, options):
        after = int(options.get('after', size // 2))
        self._headers(length=size)
        self._send_body(min(after, size))
        self._hang_up(reset=True)

    def _page404(self, size, name, options):
        self.send_response(200)
        self.send_header('Content-Type', 'text/html')
        self.send_header('Content-Length', str(len(PAGE_404)))
        self.end_headers()
        self.wfile.write(PAGE_404)

    def _status(self, size, name, options):
        self._plain(size or 500, b'plain error body %d\r\n' % (size or 500))

    def _redirect(self, size, name, options):
        self.send_response(302)
        self.send_header('Location', f'/file/{size}/{name}')
        self.send_header('Content-Length', '0')
        self.end_headers()

    def _slowstart(self, size, name, options):
        time.sleep(float(options.get('delay', 2)))
        self._file(size, name, options)

    def _trickle(self, size, name, options):
        self._headers(length=size)
        self._send_body(size, piece=int(options.get('piece', 1024)), pause=int(options.get('every', 50)) / 1000)

    def _stall(self, size, name, options):
        after = int(options.get('after', 1000))
        self._headers(length=size)
        self._send_body(min(after, size))
        self.server.owner.stopping.wait()
        self._hang_up()

    def _auth(self, size, name, options):
        expected = 'Basic ' + base64.b64encode(b'user:secret').decode()
        if self.headers.get('Authorization') != expected:
            self.send_response(401)
            self.send_header('WWW-Authenticate', 'Basic realm="test"')
            self.send_header('Content-Length', '0')
            self.end_headers()
            return
        self._file(size, name, options)

    # -- files of the server's folder ----------------------------------------------
    def _real_bytes(self, name):
        root = self.server.owner.root
        path = root / name if root else None
        if path is None or path.parent != root or not path.is_file():
            self._plain(404, b'no such file\r\n')
            return None
        return path.read_bytes()

    def _real(self, size, name, options):
        data = self._real_bytes(name)
        if data is not None:
            self._headers(length=len(data))
            self.wfile.write(data)

    def _realshort(self, size, name, options):
        data = self._real_bytes(name)
        if data is not None:
            self._headers(length=len(data))
            self.wfile.write(data[:max(0, len(data) - size)])
            self._hang_up()

    def _realtrickle(self, size, name, options):
        data = self._real_bytes(name)
        if data is not None:
            self._headers(length=len(data))
            for at in range(0, len(data), 64 * 1024):
                self.wfile.write(data[at:at + 64 * 1024])
                self.wfile.flush()
                time.sleep(size / 1000)


class _Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True


class TestServer:
    """The server on 127.0.0.1 (port 0: the system picks one), in a thread."""

    def __init__(self, tls=None, port=0, root=None):
        self.root = Path(root).resolve() if root else None
        self.requests = []
        self.stopping = threading.Event()
        self._lock = threading.Lock()
        self._server = _Server(('127.0.0.1', port), _Handler)
        self._server.owner = self
        self.scheme = 'http'
        if tls:
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(*tls)
            self._server.socket = context.wrap_socket(self._server.socket, server_side=True)
            self.scheme = 'https'
        self.port = self._server.server_address[1]
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)
        self._thread.start()

    def log(self, method, path, agent):
        with self._lock:
            self.requests.append((method, path, agent))

    def url(self, path):
        return f'{self.scheme}://127.0.0.1:{self.port}{path}'

    def stop(self):
        self.stopping.set()
        self._server.shutdown()
        self._server.server_close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()


def _openssl(*args):
    subprocess.run(['openssl', *args], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_authority(folder, name='Stub Test Authority'):
    """A test authority and a server certificate for 127.0.0.1 and localhost,
    made with openssl in `folder`. Returns (ca.der, server.crt, server.key)."""
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    ca_key, ca_crt, ca_der = folder / 'ca.key', folder / 'ca.crt', folder / 'ca.der'
    key, csr, crt, ext = folder / 'server.key', folder / 'server.csr', folder / 'server.crt', folder / 'server.ext'
    # Wine's certificate check compares the server name with DNS names only,
    # so the address is also written as a DNS name.
    extensions = ('basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\n'
                  'extendedKeyUsage=serverAuth\nsubjectAltName=IP:127.0.0.1,DNS:127.0.0.1,DNS:localhost\n')
    if not (crt.exists() and ca_der.exists() and ext.exists() and ext.read_text() == extensions):
        _openssl('req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-keyout', ca_key, '-out', ca_crt, '-days', '30',
                 '-subj', f'/CN={name}', '-addext', 'basicConstraints=critical,CA:TRUE',
                 '-addext', 'keyUsage=critical,keyCertSign,cRLSign')
        _openssl('x509', '-in', ca_crt, '-outform', 'DER', '-out', ca_der)
        ext.write_text(extensions)
        _openssl('req', '-newkey', 'rsa:2048', '-nodes', '-keyout', key, '-out', csr, '-subj', '/CN=127.0.0.1')
        _openssl('x509', '-req', '-in', csr, '-CA', ca_crt, '-CAkey', ca_key, '-CAcreateserial', '-out', crt,
                 '-days', '30', '-extfile', ext)
    return ca_der, crt, key


def _serve_in_background(state, root=None):
    """Runs http, trusted https and untrusted https servers until stopped."""
    state = Path(state)
    trusted = make_authority(state / 'trusted')
    untrusted = make_authority(state / 'untrusted', 'Stub Untrusted Authority')
    servers = [TestServer(root=root), TestServer(tls=trusted[1:], root=root),
               TestServer(tls=untrusted[1:], root=root)]
    log = open(state / 'requests.log', 'a', buffering=1)
    for server in servers:
        server.log = lambda m, p, a, log=log: log.write(f'{m} {p} {a}\n')
    (state / 'ports.tmp').write_text(' '.join(str(s.port) for s in servers) + '\n')
    os.replace(state / 'ports.tmp', state / 'ports')
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *a: stop.set())
    stop.wait()
    for server in servers:
        server.stop()


def main(argv):
    command = argv[1] if len(argv) > 1 else 'serve'
    root = argv[argv.index('--root') + 1] if '--root' in argv else None
    if command == 'start':
        state = Path(argv[2])
        state.mkdir(parents=True, exist_ok=True)
        (state / 'ports').unlink(missing_ok=True)
        child = subprocess.Popen([sys.executable, __file__, 'run', str(state)] + (['--root', root] if root else []), start_new_session=True,
                                 stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        (state / 'pid').write_text(str(child.pid))
        for _ in range(300):
            if (state / 'ports').exists():
                print((state / 'ports').read_text().strip())
                return 0
            if child.poll() is not None:
                break
            time.sleep(0.1)
        print('the test server did not start', file=sys.stderr)
        return 1
    if command == 'run':
        _serve_in_background(argv[2], root)
        return 0
    if command == 'stop':
        pid_file = Path(argv[2]) / 'pid'
        if pid_file.exists():
            try:
                os.kill(int(pid_file.read_text()), signal.SIGTERM)
            except ProcessLookupError:
                pass
            pid_file.unlink()
        return 0
    if command == 'serve':
        port = int(argv[argv.index('--port') + 1]) if '--port' in argv else 0
        server = TestServer(port=port)
        print(server.url('/'), flush=True)
        try:
            threading.Event().wait()
        except KeyboardInterrupt:
            server.stop()
        return 0
    print(__doc__)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv))
