#!/usr/bin/python3
"""The HTTP server of the browser's HTTP test game (run_http_game.sh).

  http_server.py PORT_FILE KEY_FILE [--lifetime SECONDS]

Serves on a free port of 127.0.0.1, written to PORT_FILE once listening,
for at most --lifetime seconds (default 180). /big comes in ten pieces
50 ms apart, so that its progress shows; /slow answers after 4 seconds. Every answer carries CORS
headers, as a server that pages of another origin call must. Packages are
zip archives made here; their signatures (.sig) are made with the PEM
private key in KEY_FILE (openssl dgst -sha256 -sign), a wrong one for
/tampered.zip."""

import argparse
import http.server
import io
import os
import subprocess
import threading
import time
import zipfile

BIG = 300000


def big_body():
    alphabet = b"abcdefghijklmnopqrstuvwxyz"
    return (alphabet * (BIG // 26 + 1))[:BIG]


def zip_of(files):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, data in files.items():
            archive.writestr(name, data)
    return buffer.getvalue()


def signature(key_file, data):
    return subprocess.run(["openssl", "dgst", "-sha256", "-sign", key_file], input=data,
                          stdout=subprocess.PIPE, check=True).stdout


def routes(key_file):
    files = zip_of({"hello.txt": b"hello from the server", "sub/": b"", "sub/level.txt": b"l" * 5000})
    update = zip_of({"probe.txt": b"updated"})
    tampered = zip_of({"probe.txt": b"tampered"})
    return {
        "/big": (200, big_body(), {"X-Kite": "big"}),
        "/huge": (200, b"h" * 400000, {}),
        "/missing": (404, b"no such thing", {}),
        "/files.zip": (200, files, {}),
        "/files.zip.sig": (200, signature(key_file, files), {}),
        "/update.zip": (200, update, {}),
        "/update.zip.sig": (200, signature(key_file, update), {}),
        "/tampered.zip": (200, tampered, {}),
        "/tampered.zip.sig": (200, signature(key_file, update), {}),
        "/version": (200, b"7", {}),
    }


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    table = {}

    def log_message(self, format, *args):
        pass

    def answer(self, status, body, headers, pieces=1):
        self.send_response(status)
        self.send_header("Access-Control-Allow-Origin", "*")
        self.send_header("Access-Control-Allow-Headers", "*")
        self.send_header("Access-Control-Allow-Methods", "GET, POST, HEAD")
        self.send_header("Access-Control-Expose-Headers", "*")
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers.items():
            self.send_header(name, value)
        self.end_headers()
        if self.command == "HEAD":
            return
        # A body in pieces, a little apart, arrives over several frames.
        size = -(-len(body) // pieces)
        try:
            for start in range(0, len(body), size):
                if start:
                    time.sleep(0.05)
                self.wfile.write(body[start:start + size])
                self.wfile.flush()
        except (BrokenPipeError, ConnectionResetError):
            pass  # the client gave up (a cancel, a time limit)

    def do_OPTIONS(self):
        self.answer(204, b"", {})

    def do_GET(self):
        if self.path == "/slow":
            time.sleep(4)
            self.answer(200, b"late", {})
            return
        status, body, headers = self.table.get(self.path, (404, b"no such thing", {}))
        range_header = self.headers.get("Range", "")
        if status == 200 and range_header.startswith("bytes="):
            start = int(range_header[6:].split("-")[0])
            headers = dict(headers, **{"Content-Range": "bytes %d-%d/%d" % (start, len(body) - 1, len(body))})
            status, body = 206, body[start:]
        self.answer(status, body, headers, 10 if self.path == "/big" else 1)

    def do_HEAD(self):
        self.do_GET()

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        text = b"POST|" + self.headers.get("Content-Type", "").encode() + b"|" + body
        self.answer(200, text, {})


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("port_file")
    parser.add_argument("key_file")
    parser.add_argument("--lifetime", type=float, default=180)
    args = parser.parse_args()
    Handler.table = routes(args.key_file)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    threading.Timer(args.lifetime, server.shutdown).start()
    with open(args.port_file + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(args.port_file + ".tmp", args.port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
