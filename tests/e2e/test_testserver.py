"""The shared loopback server misbehaves exactly as its documentation says,
so tests that lean on it (platform and end-to-end) test what they claim."""
import http.client
import os
import socket
import ssl

import pytest

import testserver
from testserver import PAGE_404, body_bytes


def fetch(server, path, method='GET', headers=None, context=None):
    """(status, headers, body, complete) of one request; complete is False when
    the connection ended before the body was whole."""
    if server.scheme == 'https':
        connection = http.client.HTTPSConnection('127.0.0.1', server.port, timeout=10, context=context)
    else:
        connection = http.client.HTTPConnection('127.0.0.1', server.port, timeout=10)
    connection.request(method, path, headers=headers or {})
    response = connection.getresponse()
    try:
        body, complete = response.read(), True
    except http.client.IncompleteRead as cut:
        body, complete = cut.partial, False
    except ConnectionResetError:
        body, complete = b'', False
    connection.close()
    return response.status, response.headers, body, complete


@pytest.mark.parametrize('path, status, length, size, complete', [
    ('/file/70000/a.bin', 200, '70000', 70000, True),
    ('/nolength/5000/a.bin', 200, None, 5000, True),  # whole, but nothing says so
    ('/chunked/200000/a.bin', 200, None, 200000, True),
    ('/chunkcut/70000/a.bin?mid=100', 200, None, None, False),
    ('/short/1000/a.bin?by=10', 200, '1000', 990, False),
    ('/redirect/10/a.bin', 302, '0', 0, True),
    ('/zero/0/a.bin', 200, '0', 0, True),
    ('/slowstart/100/a.bin?delay=0.2', 200, '100', 100, True),
    ('/trickle/3000/a.bin?piece=1000&every=10', 200, '3000', 3000, True),
])
def test_bodies(http_server, path, status, length, size, complete):
    got_status, headers, body, got_complete = fetch(http_server, path)
    assert (got_status, headers.get('Content-Length'), got_complete) == (status, length, complete)
    if size is not None:
        assert body == body_bytes(size)


def test_reset_and_stall(http_server):
    _, _, body, complete = fetch(http_server, '/reset/300000/a.bin?after=1000')
    assert not complete
    connection = socket.create_connection(('127.0.0.1', http_server.port), timeout=1)
    connection.sendall(b'GET /stall/5000/a.bin?after=100 HTTP/1.1\r\nHost: x\r\n\r\n')
    received = b''
    with pytest.raises(socket.timeout):
        while True:
            piece = connection.recv(65536)
            assert piece, 'the stalled connection must stay open'
            received += piece
    assert received.endswith(body_bytes(100))
    connection.close()


def test_error_pages_auth_head_and_the_log(http_server):
    assert fetch(http_server, '/page404/0/a.bin')[::2] == (200, PAGE_404)
    assert fetch(http_server, '/status/404/a.bin')[0] == 404
    assert fetch(http_server, '/status/500/a.bin')[0] == 500
    assert fetch(http_server, '/auth/10/a.bin')[0] == 401
    assert fetch(http_server, '/auth/10/a.bin', headers={'Authorization': 'Basic dXNlcjpzZWNyZXQ='})[0] == 200
    assert fetch(http_server, '/file/10/a.bin', method='HEAD')[0] == 405
    fetch(http_server, '/file/1/b.bin', headers={'User-Agent': 'HTTP_Connect_3'})
    assert http_server.requests[-2][0] == 'HEAD'
    assert http_server.requests[-1] == ('GET', '/file/1/b.bin', 'HTTP_Connect_3')


def test_tls_with_the_test_authority(https_server, test_authority):
    trusting = ssl.create_default_context(cafile=str(test_authority[1].parent / 'ca.crt'))
    assert fetch(https_server, '/file/100/a.bin', context=trusting)[2] == body_bytes(100)
    with pytest.raises(ssl.SSLCertVerificationError):
        fetch(https_server, '/file/100/a.bin', context=ssl.create_default_context())


def test_files_of_the_servers_folder(tmp_path):
    data = os.urandom(200_000)
    (tmp_path / 'pkg.exe').write_bytes(data)
    (tmp_path.parent / 'outside.txt').write_text('not served')
    with testserver.TestServer(root=tmp_path) as server:
        status, headers, body, complete = fetch(server, '/real/0/pkg.exe')
        assert (status, headers.get('Content-Length'), body, complete) == (200, '200000', data, True)
        status, headers, body, complete = fetch(server, '/realshort/1000/pkg.exe')
        assert (headers.get('Content-Length'), body, complete) == ('200000', data[:199_000], False)
        assert fetch(server, '/realtrickle/1/pkg.exe')[2:] == (data, True)
        assert fetch(server, '/real/0/missing.exe')[0] == 404
        assert fetch(server, '/real/0/..%2Foutside.txt')[0] == 404
        assert fetch(server, '/real/0/../outside.txt')[0] == 404
    with testserver.TestServer() as rootless:
        assert fetch(rootless, '/real/0/pkg.exe')[0] == 404
