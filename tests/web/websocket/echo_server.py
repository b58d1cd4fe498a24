#!/usr/bin/python3
"""A small WebSocket echo server for the browser's WebSocket test, on
127.0.0.1 (RFC 6455, Python's standard library only).

  echo_server.py PORT_FILE [--lifetime SECONDS]

Listens on a free loopback port, writes the port to PORT_FILE and serves
until the lifetime is over (120 s unless given). Each text or binary
message comes back as it came, except three text commands: a text
beginning "len:" is answered with its length in bytes, "big:N" with a
binary message of N bytes, and "close" with a close frame (1000), after
which the connection ends. The first sub-protocol a client
asks for is chosen."""

import argparse
import base64
import hashlib
import os
import socket
import struct
import sys
import threading
import time

GUID = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11"
MAX_HEAD = 16384
MAX_MESSAGE = 1 << 20


def read_exactly(connection, count):
    data = b""
    while len(data) < count:
        chunk = connection.recv(count - len(data))
        if not chunk:
            raise ConnectionError("the client went away")
        data += chunk
    return data


def handshake(connection):
    head = b""
    while b"\r\n\r\n" not in head:
        chunk = connection.recv(1024)
        if not chunk or len(head) > MAX_HEAD:
            raise ConnectionError("no request head")
        head += chunk
    headers = {}
    for line in head.decode("latin-1").split("\r\n")[1:]:
        name, _, value = line.partition(":")
        headers[name.strip().lower()] = value.strip()
    accept = base64.b64encode(hashlib.sha1((headers["sec-websocket-key"] + GUID).encode()).digest()).decode()
    answer = ("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
              "Sec-WebSocket-Accept: %s\r\n" % accept)
    protocols = [p.strip() for p in headers.get("sec-websocket-protocol", "").split(",") if p.strip()]
    if protocols:
        answer += "Sec-WebSocket-Protocol: %s\r\n" % protocols[0]
    connection.sendall((answer + "\r\n").encode())


def send_frame(connection, opcode, payload):
    header = bytes([0x80 | opcode])
    if len(payload) < 126:
        header += bytes([len(payload)])
    elif len(payload) < 65536:
        header += bytes([126]) + struct.pack(">H", len(payload))
    else:
        header += bytes([127]) + struct.pack(">Q", len(payload))
    connection.sendall(header + payload)


def read_frame(connection):
    first, second = read_exactly(connection, 2)
    length = second & 0x7F
    if length == 126:
        length = struct.unpack(">H", read_exactly(connection, 2))[0]
    elif length == 127:
        length = struct.unpack(">Q", read_exactly(connection, 8))[0]
    if length > MAX_MESSAGE:
        raise ConnectionError("a frame too large")
    mask = read_exactly(connection, 4) if second & 0x80 else b"\0\0\0\0"
    payload = bytes(b ^ mask[i % 4] for i, b in enumerate(read_exactly(connection, length)))
    return first & 0x80 != 0, first & 0x0F, payload


def serve(connection):
    with connection:
        handshake(connection)
        message, kind = b"", 0
        while True:
            final, opcode, payload = read_frame(connection)
            if opcode == 0x8:
                send_frame(connection, 0x8, payload[:2])
                return
            if opcode == 0x9:
                send_frame(connection, 0xA, payload)
                continue
            if opcode in (0x1, 0x2):
                message, kind = b"", opcode
            message += payload
            if len(message) > MAX_MESSAGE:
                return
            if not final:
                continue
            if kind == 0x1 and message == b"close":
                send_frame(connection, 0x8, struct.pack(">H", 1000))
                return
            if kind == 0x1 and message.startswith(b"len:"):
                send_frame(connection, 0x1, str(len(message)).encode())
                continue
            if kind == 0x1 and message.startswith(b"big:"):
                send_frame(connection, 0x2, b"x" * min(int(message[4:]), MAX_MESSAGE))
                continue
            send_frame(connection, kind, message)


def serve_quietly(connection):
    try:
        serve(connection)
    except (ConnectionError, OSError, KeyError, ValueError):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("port_file")
    parser.add_argument("--lifetime", type=float, default=120)
    arguments = parser.parse_args()
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    listener.settimeout(0.5)
    with open(arguments.port_file + ".part", "w") as out:
        out.write(str(listener.getsockname()[1]))
    os.replace(arguments.port_file + ".part", arguments.port_file)
    end = time.monotonic() + arguments.lifetime
    while time.monotonic() < end:
        try:
            connection, _ = listener.accept()
        except socket.timeout:
            continue
        connection.settimeout(arguments.lifetime)
        threading.Thread(target=serve_quietly, args=(connection,), daemon=True).start()
    return 0


if __name__ == "__main__":
    sys.exit(main())
