"""A static file server for the browser build: serves one folder on the
loopback address with the headers a page needs for threads and shared
memory (cross-origin isolation), and the WebAssembly type. Used by
tools/web serve and by tools/web page-run."""

import functools
import http.server
import threading


class IsolatedHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
    }

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        # A rebuilt game must never meet an old copy.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, format, *args):
        pass


def start(folder, port=0):
    """Serves folder on 127.0.0.1 from a thread; returns the server (its
    server_address holds the port chosen)."""
    handler = functools.partial(IsolatedHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


if __name__ == "__main__":
    import sys

    server = start(sys.argv[1], int(sys.argv[2]))
    try:
        threading.Event().wait()
    except KeyboardInterrupt:
        server.shutdown()
