#!/usr/bin/python3
"""Prints a TCP port on 127.0.0.1 that nothing listens on just now (the
system's choice for a socket bound to port 0, closed at once)."""

import socket

with socket.socket() as probe:
    probe.bind(("127.0.0.1", 0))
    print(probe.getsockname()[1])
