#!/usr/bin/env python3
"""Serves the browser's build (build/web) on 127.0.0.1 and prints the address to open.

    python3 scripts/serve-web.py [PORT]     (PORT 0: any free port; default 8080)

QUINTAR_WEB_SITE names another folder to serve. Any static web server will do for the folder;
this one is Python's own, which never serves a file outside the folder (".." and its escapes are
dropped from every path) and answers a malformed address with "not found". Only this machine
can reach it.
"""

import errno
import functools
import http.server
import os
import pathlib
import sys

SITE = pathlib.Path(
    os.environ.get("QUINTAR_WEB_SITE", pathlib.Path(__file__).resolve().parent.parent / "build" / "web")
).resolve()


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        ".html": "text/html; charset=utf-8",
        ".js": "text/javascript; charset=utf-8",
        ".css": "text/css; charset=utf-8",
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json",
        ".svg": "image/svg+xml",
        ".png": "image/png",
    }

    # A path the file system cannot even name (a NUL byte among its escapes) is not found.
    def send_head(self):
        try:
            return super().send_head()
        except ValueError:
            self.send_error(404)
            return None

    # The folder is the page and nothing else: no listing of it.
    def list_directory(self, path):
        self.send_error(404)
        return None

    # A reload always asks again, so that a new build is seen at once.
    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        pass


# The port to serve on, from the command line or QUINTAR_WEB_PORT; anything but a port number is
# said so plainly, naming where it came from.
def chosen_port():
    if len(sys.argv) > 1:
        given, source = sys.argv[1], "The port"
    else:
        given, source = os.environ.get("QUINTAR_WEB_PORT") or "8080", "QUINTAR_WEB_PORT"
    if not (given.isascii() and given.isdigit() and int(given) <= 65535):
        sys.exit(f"{source} must be a number from 0 to 65535 (0: any free port), not {given!r}")
    return int(given)


def main():
    port = chosen_port()
    if not (SITE / "index.html").is_file():
        sys.exit(f"{SITE} holds no page: build it first with make web")
    handler = functools.partial(SiteHandler, directory=str(SITE))
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    except OSError as error:
        if error.errno == errno.EADDRINUSE:
            sys.exit(f"Port {port} is in use by another program: serve on another one, as in "
                     f"QUINTAR_WEB_PORT={port + 1} make serve")
        sys.exit(f"Cannot serve on 127.0.0.1:{port}: {error.strerror}")
    print(f"QUINTAR is served at http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
