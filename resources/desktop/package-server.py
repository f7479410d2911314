#!/usr/bin/env python3
"""Serves the built package archives over HTTP on the loopback address only.

Usage: package-server.py FOLDER PORT
Takes PORT, or the next free port when it is taken, prints "PORT=<port>" once it
listens, and ends when the process that started it ends.
"""
import functools
import http.server
import os
import sys
import threading
import time

ATTEMPTS = 100


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def listen(folder, first_port):
    handler = functools.partial(QuietHandler, directory=folder)
    for port in range(first_port, first_port + ATTEMPTS):
        try:
            return http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
        except OSError:
            continue
    sys.exit(f"package server: no free port from {first_port} to {first_port + ATTEMPTS - 1}")


def end_with_parent(server, parent):
    while os.getppid() == parent:
        time.sleep(1)
    server.shutdown()


def main():
    folder, port = sys.argv[1], int(sys.argv[2])
    server = listen(folder, port)
    print(f"PORT={server.server_address[1]}", flush=True)
    threading.Thread(target=end_with_parent, args=(server, os.getppid()), daemon=True).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
