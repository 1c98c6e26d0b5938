#!/usr/bin/env python3
"""Caddy in front of a real quintar-table, both on 127.0.0.1, as the table's Caddyfile puts them,
with the Caddyfile's own site address and upstream put to free ports (plain HTTP: the TLS Caddy
would end is no part of the table) and Caddy's administration endpoint off. The table trusts
Caddy as its proxy and allows one submission a minute: a client counts as the address it comes
from (127.0.0.2, 127.0.0.3: loopback addresses of their own), whatever X-Forwarded-For it writes;
a body past 64 KiB is refused (413) as the table refuses it.

    caddy_in_front.py CADDYFILE QUINTAR_TABLE"""
import http.client
import json
import os
import re
import socket
import subprocess
import sys
import tempfile
import time
from pathlib import Path

# The longest the table or Caddy may take to start.
START_SECONDS = 30


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def start_table(binary, work):
    log = open(work / "table.log", "w+")
    table = subprocess.Popen([binary, "--listen", "127.0.0.1:0", "--database",
                              f"sqlite:{work / 'table.sqlite'}", "--trusted-proxy", "127.0.0.1",
                              "--rate", "1"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=log)
    deadline = time.monotonic() + START_SECONDS
    while time.monotonic() < deadline:
        found = re.search(r"listening on http://127\.0\.0\.1:(\d+)/",
                          (work / "table.log").read_text())
        if found:
            return table, int(found.group(1))
        if table.poll() is not None:
            sys.exit("the table ended at its start:\n" + (work / "table.log").read_text())
        time.sleep(0.05)
    table.kill()
    sys.exit("the table did not start")


def caddyfile_for(shipped, site_port, table_port):
    text = shipped.read_text()
    # The site's address and the upstream, each as the shipped file names it, exactly once.
    for old, new in (("table.example.org {", f"http://127.0.0.1:{site_port} {{"),
                     ("reverse_proxy 127.0.0.1:8080 {", f"reverse_proxy 127.0.0.1:{table_port} {{"),
                     ("{\n\tservers {", "{\n\tadmin off\n\tservers {")):
        if text.count(old) != 1:
            sys.exit(f"{shipped}: no one '{old}' to put the test's address in")
        text = text.replace(old, new)
    return text


def ask(port, method, path, body=None, source="127.0.0.1", headers=None):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=10,
                                            source_address=(source, 0))
    try:
        connection.request(method, path, body=body, headers=headers or {})
        answer = connection.getresponse()
        return answer.status, answer.read()
    finally:
        connection.close()


def wait_for_caddy(port, caddy):
    deadline = time.monotonic() + START_SECONDS
    while time.monotonic() < deadline:
        if caddy.poll() is not None:
            sys.exit(f"caddy ended at its start with {caddy.returncode}")
        try:
            return ask(port, "GET", "/healthz")
        except OSError:
            time.sleep(0.05)
    sys.exit("caddy did not start")


def expect(what, seen, wanted):
    if seen != wanted:
        sys.exit(f"{what}: {seen}, not {wanted}")
    print(f"{what}: {seen}")


def main():
    shipped, binary = Path(sys.argv[1]), sys.argv[2]
    with tempfile.TemporaryDirectory() as folder:
        work = Path(folder)
        table, table_port = start_table(binary, work)
        caddy = None
        try:
            site_port = free_port()
            (work / "Caddyfile").write_text(caddyfile_for(shipped, site_port, table_port))
            # Caddy's own files (its certificates' storage, its last configuration) in the scratch
            # folder, not in the home of whoever runs the tests.
            env = dict(os.environ, HOME=str(work), XDG_DATA_HOME=str(work / "data"),
                       XDG_CONFIG_HOME=str(work / "config"))
            caddy = subprocess.Popen(["caddy", "run", "--config", str(work / "Caddyfile"),
                                      "--adapter", "caddyfile"], env=env,
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=open(work / "caddy.log", "w"))
            expect("the table's health through Caddy", wait_for_caddy(site_port, caddy),
                   (200, b"ok\n"))
            status, body = ask(site_port, "GET", "/api/table")
            expect("the table's rows through Caddy", (status, sorted(json.loads(body))),
                   (200, ["practice", "ranked"]))

            def send(source, forwarded_for=None):
                headers = {"Content-Type": "text/plain"}
                if forwarded_for:
                    headers["X-Forwarded-For"] = forwarded_for
                return ask(site_port, "POST", "/api/records?name=Anna", b"x", source, headers)[0]

            # Within its rate a record that is none is refused (422); past it, 429 before reading.
            expect("a first record from 127.0.0.2", send("127.0.0.2"), 422)
            expect("a second record from 127.0.0.2", send("127.0.0.2"), 429)
            expect("127.0.0.2 claiming to be another", send("127.0.0.2", "198.51.100.1"), 429)
            expect("127.0.0.3 claiming to be 127.0.0.2, its own first",
                   send("127.0.0.3", "127.0.0.2"), 422)
            status, _ = ask(site_port, "POST", "/api/records?name=Anna", b"x" * (65 * 1024),
                            "127.0.0.4", {"Content-Type": "text/plain"})
            expect("a record past 64 KiB", status, 413)
        finally:
            if caddy is not None:
                caddy.terminate()
                caddy.wait(timeout=30)
            table.terminate()
            table.wait(timeout=30)
        log = (work / "table.log").read_text()
        for client in ("127.0.0.2", "127.0.0.3"):
            if f"quintar-table: {client} POST /api/records" not in log:
                sys.exit(f"the table's log names no submission from {client}:\n{log}")


if __name__ == "__main__":
    main()
