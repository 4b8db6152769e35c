#!/usr/bin/env python3
# Serves the page's folder (make serve) on 127.0.0.1 as a well-set static
# server would: gzip-compressed for a browser that takes it (the page, its
# script and the WebAssembly are about a third of their size so), the
# types a browser needs (application/wasm, the manifest's), and
# Cache-Control: no-cache, so a browser asks again each time and a new
# build is what it gets (Last-Modified and 304s keep that cheap).
#   scripts/serve.py FOLDER PORT      (port 0: any free one, said on stdout)
import gzip
import http.server
import os
import sys

COMPRESSED = {'.html', '.js', '.css', '.wasm', '.webmanifest', '.json', '.svg', '.txt'}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        '.wasm': 'application/wasm',
        '.webmanifest': 'application/manifest+json',
        '.js': 'text/javascript',
    }

    def end_headers(self):
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, 'index.html')
        wants = 'gzip' in self.headers.get('Accept-Encoding', '')
        if not wants or os.path.splitext(path)[1] not in COMPRESSED or not os.path.isfile(path):
            return super().send_head()
        stat = os.stat(path)
        modified = self.date_time_string(int(stat.st_mtime))
        if self.headers.get('If-Modified-Since') == modified:
            self.send_response(304)
            self.end_headers()
            return None
        with open(path, 'rb') as file:
            body = gzip.compress(file.read(), compresslevel=9, mtime=0)
        self.send_response(200)
        self.send_header('Content-Type', self.guess_type(path))
        self.send_header('Content-Encoding', 'gzip')
        self.send_header('Vary', 'Accept-Encoding')
        self.send_header('Content-Length', str(len(body)))
        self.send_header('Last-Modified', modified)
        self.end_headers()
        return _Body(body)


class _Body:
    """The compressed bytes as the file object send_head's caller copies."""

    def __init__(self, data):
        self.data = data

    def read(self, size=-1):
        data, self.data = (self.data, b'') if size < 0 else (self.data[:size], self.data[size:])
        return data

    def close(self):
        pass


def main():
    if len(sys.argv) != 3:
        sys.exit('usage: serve.py FOLDER PORT')
    folder, port = sys.argv[1], int(sys.argv[2])
    handler = lambda *args, **kwargs: Handler(*args, directory=folder, **kwargs)
    with http.server.ThreadingHTTPServer(('127.0.0.1', port), handler) as server:
        print(f'serving minehunt at http://127.0.0.1:{server.server_address[1]}/ (Ctrl+C stops)', flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == '__main__':
    main()
