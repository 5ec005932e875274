#!/usr/bin/python3
"""Local test servers for Quillmere's tests, started by qm_testkit.

    testserver.py MODE WORKDIR      MODE: http | https | ftp | proxy

Binds 127.0.0.1 on a free port and prints "READY <port>" on stdout. Exits
when stdin closes (the test process ended or dropped the server).

WORKDIR/routes.json maps a path to a reply (read on every request):
    {"/a.txt": {"status": 200, "headers": [["K", "V"]], "body": "FILE",
                "kind": "normal" | "slow" | "hang", "chunk": N, "interval_ms": N}}
Unknown paths get a 404 page. Every request that arrives is appended to
WORKDIR/requests.jsonl before the reply is sent. For ftp, WORKDIR/root is
served read-only to the anonymous user; the paths listed in WORKDIR/stall.json
send their first byte and then nothing more. For https, WORKDIR/tls/ca.pem is
the CA that signed the server's certificate.
"""
import base64
import http.client
import json
import os
import select
import socket
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

MODE = sys.argv[1]
WORKDIR = sys.argv[2]
LOG_LOCK = threading.Lock()
NOT_FOUND = b"<html><head><title>404 Not Found</title></head><body><h1>Not Found</h1></body></html>\n"


def record(entry):
    line = json.dumps(entry) + "\n"
    with LOG_LOCK:
        with open(os.path.join(WORKDIR, "requests.jsonl"), "a") as f:
            f.write(line)


def routes():
    try:
        with open(os.path.join(WORKDIR, "routes.json")) as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


def watch_stdin():
    try:
        sys.stdin.buffer.read()
    finally:
        os._exit(0)


def peer_closed(sock):
    r, _, _ = select.select([sock], [], [], 0.2)
    if not r:
        return False
    try:
        return sock.recv(1, socket.MSG_PEEK) == b""
    except OSError:
        return True


class Handler(BaseHTTPRequestHandler):
    def log_message(self, fmt, *args):
        pass

    def setup(self):
        if MODE == "https":
            self.request = TLS_CONTEXT.wrap_socket(self.request, server_side=True)
        super().setup()

    def read_body(self):
        n = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(n) if n > 0 else b""

    def record_request(self, body=b""):
        parts = urllib.parse.urlsplit(self.path)
        record({
            "method": self.command,
            "target": self.path,
            "path": parts.path if MODE != "proxy" or parts.scheme else self.path,
            "query": parts.query,
            "headers": [[k, v] for k, v in self.headers.items()],
            "body": base64.b64encode(body).decode("ascii"),
        })

    def handle_any(self):
        body = self.read_body()
        self.record_request(body)
        if MODE == "proxy":
            return self.forward(body)
        path = urllib.parse.urlsplit(self.path).path
        r = routes().get(path)
        if r is None:
            return self.reply(404, [["Content-Type", "text/html"]], NOT_FOUND)
        data = b""
        if r.get("body"):
            with open(os.path.join(WORKDIR, r["body"]), "rb") as f:
                data = f.read()
        kind = r.get("kind", "normal")
        if kind == "hang":
            # Accepts the request and never answers, until the client goes.
            deadline = time.time() + 600
            while time.time() < deadline and not peer_closed(self.connection):
                pass
            self.close_connection = True
            return
        if kind == "slow":
            self.send_response(r.get("status", 200))
            for k, v in r.get("headers", []):
                self.send_header(k, v)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            chunk = max(1, r.get("chunk", 1))
            try:
                for i in range(0, len(data), chunk):
                    self.wfile.write(data[i:i + chunk])
                    self.wfile.flush()
                    time.sleep(r.get("interval_ms", 100) / 1000.0)
            except OSError:
                pass
            self.close_connection = True
            return
        self.reply(r.get("status", 200), r.get("headers", []), data)

    def reply(self, status, headers, data):
        self.send_response(status)
        for k, v in headers:
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(data)

    def forward(self, body):
        parts = urllib.parse.urlsplit(self.path)
        if parts.scheme != "http":
            return self.reply(400, [], b"absolute http URL expected\n")
        conn = http.client.HTTPConnection(parts.hostname, parts.port or 80, timeout=120)
        target = parts.path or "/"
        if parts.query:
            target += "?" + parts.query
        hop = {"proxy-connection", "connection", "keep-alive", "te", "trailer", "upgrade", "proxy-authorization"}
        headers = {k: v for k, v in self.headers.items() if k.lower() not in hop}
        try:
            conn.request(self.command, target, body=body or None, headers=headers)
            resp = conn.getresponse()
            data = resp.read()
        except OSError as e:
            return self.reply(502, [], ("proxy: %s\n" % e).encode())
        out = [[k, v] for k, v in resp.getheaders()
               if k.lower() not in hop and k.lower() not in ("content-length", "transfer-encoding")]
        self.reply(resp.status, out, data)

    def do_CONNECT(self):
        self.record_request()
        host, _, port = self.path.rpartition(":")
        try:
            upstream = socket.create_connection((host, int(port)), timeout=30)
        except (OSError, ValueError):
            return self.reply(502, [], b"")
        self.send_response(200, "Connection established")
        self.end_headers()
        self.wfile.flush()
        socks = [self.connection, upstream]
        try:
            while True:
                r, _, _ = select.select(socks, [], [], 60)
                if not r:
                    break
                for s in r:
                    data = s.recv(65536)
                    if not data:
                        raise OSError
                    (upstream if s is self.connection else self.connection).sendall(data)
        except OSError:
            pass
        upstream.close()
        self.close_connection = True

    do_GET = do_POST = do_HEAD = do_PUT = do_DELETE = handle_any


def make_tls():
    tls = os.path.join(WORKDIR, "tls")
    os.makedirs(tls, exist_ok=True)

    def run(*args):
        subprocess.run(["openssl"] + list(args), cwd=tls, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    run("req", "-x509", *ec, "-keyout", "ca.key", "-out", "ca.pem", "-days", "30",
        "-subj", "/CN=Quillmere Test CA",
        "-addext", "basicConstraints=critical,CA:TRUE",
        "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    run("req", *ec, "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1")
    with open(os.path.join(tls, "ext.cnf"), "w") as f:
        f.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                "basicConstraints=CA:FALSE\n"
                "keyUsage=critical,digitalSignature\n"
                "extendedKeyUsage=serverAuth\n")
    run("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
        "-CAcreateserial", "-out", "server.pem", "-days", "30", "-extfile", "ext.cnf")
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(os.path.join(tls, "server.pem"), os.path.join(tls, "server.key"))
    return ctx


def serve_ftp():
    import logging
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler
    from pyftpdlib.servers import ThreadedFTPServer

    logging.getLogger("pyftpdlib").setLevel(logging.ERROR)
    root = os.path.join(WORKDIR, "root")
    os.makedirs(root, exist_ok=True)
    auth = DummyAuthorizer()
    auth.add_anonymous(root)

    class StallingProducer:
        """Sends the first piece of a file, then never another byte."""

        def __init__(self, head):
            self.head = head

        def more(self):
            if self.head:
                head, self.head = self.head, b""
                return head
            time.sleep(3600)
            return b""

    def stalled_paths():
        try:
            with open(os.path.join(WORKDIR, "stall.json")) as f:
                return json.load(f)
        except (OSError, ValueError):
            return []

    class RecordingHandler(FTPHandler):
        def ftp_RETR(self, file):
            rel = "/" + os.path.relpath(file, os.path.realpath(root)).replace(os.sep, "/")
            record({"method": "RETR", "target": file, "path": rel,
                    "query": "", "headers": [], "body": ""})
            if rel in stalled_paths():
                with open(file, "rb") as f:
                    head = f.read(1)
                self.push_dtp_data(StallingProducer(head), isproducer=True, cmd="RETR")
                return file
            return super().ftp_RETR(file)

    RecordingHandler.authorizer = auth
    RecordingHandler.banner = "test ftp ready"
    server = ThreadedFTPServer(("127.0.0.1", 0), RecordingHandler)
    print("READY %d" % server.address[1], flush=True)
    server.serve_forever()


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = False

    def handle_error(self, request, client_address):
        pass  # failed handshakes and dropped clients are expected in tests


if __name__ == "__main__":
    threading.Thread(target=watch_stdin, daemon=True).start()
    if MODE == "ftp":
        serve_ftp()
        sys.exit(0)
    if MODE == "https":
        TLS_CONTEXT = make_tls()
    httpd = Server(("127.0.0.1", 0), Handler)
    print("READY %d" % httpd.server_address[1], flush=True)
    httpd.serve_forever()
