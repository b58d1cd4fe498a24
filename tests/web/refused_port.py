#!/usr/bin/python3
"""Holds a TCP port on 127.0.0.1 that refuses connections: a socket bound to
it that never listens. A port found free and let go could be taken by a
server of another test meanwhile; a held one cannot. Writes the port into
PORT_FILE, then holds it until killed or until --lifetime seconds passed."""

import argparse
import os
import socket
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("port_file")
    parser.add_argument("--lifetime", type=float, default=300)
    args = parser.parse_args()
    with socket.socket() as held:
        held.bind(("127.0.0.1", 0))
        with open(args.port_file + ".tmp", "w") as f:
            f.write(str(held.getsockname()[1]))
        os.replace(args.port_file + ".tmp", args.port_file)
        time.sleep(args.lifetime)


if __name__ == "__main__":
    main()
