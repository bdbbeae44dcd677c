#!/usr/bin/env python3
"""Serves the browser build on the loopback address only.

    serve.py SITE_DIR PORT [--isolated]

As a real host would, text, code, data and fonts go out gzip-compressed to a
browser that accepts it (pictures and sounds are compressed already).
--isolated adds the cross-origin isolation headers a page needs for threads
(the build does not use them by default). Every answer says no-cache so that
a reload always sees the current build.
"""
import functools
import gzip
import http.server
import io
import os
import sys
import threading

COMPRESSED = {'.html', '.js', '.wasm', '.data', '.json', '.webmanifest', '.ttf', '.ico', '.css', '.svg'}


class Handler(http.server.SimpleHTTPRequestHandler):
    isolated = False
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".js": "text/javascript", ".data": "application/octet-stream",
                      ".webmanifest": "application/manifest+json", ".ttf": "font/ttf"}
    # (path, size, modification time) -> the gzip-compressed bytes.
    compressed = {}
    compressing = threading.Lock()

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        if self.isolated:
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split('?')[0].endswith('/'):
                return super().send_head()  # the redirect to the folder's address
            path = os.path.join(path, 'index.html')
        accepted = 'gzip' in self.headers.get('Accept-Encoding', '')
        if not accepted or os.path.splitext(path)[1] not in COMPRESSED or not os.path.isfile(path):
            return super().send_head()
        info = os.stat(path)
        key = (path, info.st_size, info.st_mtime_ns)
        with self.compressing:
            body = self.compressed.get(key)
            if body is None:
                with open(path, 'rb') as f:
                    body = gzip.compress(f.read(), 9)
                self.compressed[key] = body
        self.send_response(200)
        self.send_header('Content-Type', self.guess_type(path))
        self.send_header('Content-Encoding', 'gzip')
        self.send_header('Vary', 'Accept-Encoding')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        return io.BytesIO(body)

    def log_message(self, fmt, *args):
        if "--quiet" not in sys.argv:
            super().log_message(fmt, *args)


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    site, port = sys.argv[1], int(sys.argv[2])
    Handler.isolated = "--isolated" in sys.argv
    handler = functools.partial(Handler, directory=site)
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print(f"serving {site} on http://127.0.0.1:{server.server_address[1]}/", flush=True)
        server.serve_forever()
    return 0


if __name__ == "__main__":
    sys.exit(main())
