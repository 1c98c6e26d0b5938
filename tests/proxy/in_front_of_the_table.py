#!/usr/bin/env python3
"""A proxy in front of a real quintar-table, both on 127.0.0.1, as the table's configuration
for it puts them, with the configuration's own site address and upstream put to free ports:
Caddy on plain HTTP (the TLS it would end with a certificate it fetches is no part of the
table), nginx on TLS with a certificate made for the run. The table trusts the proxy and allows
one submission a minute: a client counts as the address it comes from (127.0.0.2, 127.0.0.3:
loopback addresses of their own), whatever X-Forwarded-For it writes; a body past 64 KiB is
refused (413).

    in_front_of_the_table.py caddy|nginx CONFIGURATION QUINTAR_TABLE"""
import http.client
import json
import os
import re
import socket
import ssl
import subprocess
import sys
import tempfile
import time
from pathlib import Path

# The longest the table or the proxy may take to start.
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


def replaced(shipped, text, changes):
    """`text` with each of `changes` (old, new) made where the shipped file has it once."""
    for old, new in changes:
        if text.count(old) != 1:
            sys.exit(f"{shipped}: no one '{old}' to put the test's address in")
        text = text.replace(old, new)
    return text


def caddy(shipped, work, site_port, table_port):
    """Caddy's command line for the shipped Caddyfile, its administration endpoint off."""
    text = replaced(shipped, shipped.read_text(), (
        ("table.example.org {", f"http://127.0.0.1:{site_port} {{"),
        ("reverse_proxy 127.0.0.1:8080 {", f"reverse_proxy 127.0.0.1:{table_port} {{"),
        ("{\n\tservers {", "{\n\tadmin off\n\tservers {")))
    (work / "Caddyfile").write_text(text)
    return ["caddy", "run", "--config", str(work / "Caddyfile"), "--adapter", "caddyfile"], None


def nginx(shipped, work, site_port, table_port):
    """nginx's command line for the shipped site in a main configuration of the run's own, and
    the TLS context its clients take (the certificate is the run's)."""
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                    "-subj", "/CN=table.example.org", "-keyout", str(work / "privkey.pem"),
                    "-out", str(work / "fullchain.pem")], check=True, capture_output=True)
    text = replaced(shipped, shipped.read_text(), (
        ("/etc/letsencrypt/live/table.example.org/fullchain.pem", str(work / "fullchain.pem")),
        ("/etc/letsencrypt/live/table.example.org/privkey.pem", str(work / "privkey.pem")),
        ("server 127.0.0.1:8080;", f"server 127.0.0.1:{table_port};"),
        ("    listen 80;\n    listen [::]:80;\n", f"    listen 127.0.0.1:{free_port()};\n"),
        ("    listen 443 ssl http2;\n    listen [::]:443 ssl http2;\n",
         f"    listen 127.0.0.1:{site_port} ssl http2;\n")))
    (work / "site.conf").write_text(text)
    # Its workers run as nobody when it is started as root: the bodies it keeps go where they
    # may write.
    (work / "bodies").mkdir(mode=0o1777)
    os.chmod(work / "bodies", 0o1777)
    os.chmod(work, 0o755)
    (work / "nginx.conf").write_text(f"""daemon off;
pid {work}/nginx.pid;
error_log {work}/nginx.log;
events {{}}
http {{
    access_log off;
    client_body_temp_path {work}/bodies;
    include {work}/site.conf;
}}
""")
    return ["nginx", "-p", str(work), "-c", str(work / "nginx.conf")], \
        ssl._create_unverified_context()


def ask(port, context, method, path, body=None, source="127.0.0.1", headers=None):
    arguments = dict(timeout=10, source_address=(source, 0))
    connection = (http.client.HTTPConnection("127.0.0.1", port, **arguments) if context is None
                  else http.client.HTTPSConnection("127.0.0.1", port, context=context,
                                                   **arguments))
    try:
        connection.request(method, path, body=body, headers=headers or {})
        answer = connection.getresponse()
        return answer.status, answer.read()
    finally:
        connection.close()


def wait_for(proxy, port, context):
    deadline = time.monotonic() + START_SECONDS
    while time.monotonic() < deadline:
        if proxy.poll() is not None:
            sys.exit(f"the proxy ended at its start with {proxy.returncode}")
        try:
            return ask(port, context, "GET", "/healthz")
        except OSError:
            time.sleep(0.05)
    sys.exit("the proxy did not start")


def expect(what, seen, wanted):
    if seen != wanted:
        sys.exit(f"{what}: {seen}, not {wanted}")
    print(f"{what}: {seen}")


def main():
    kind, shipped, binary = sys.argv[1], Path(sys.argv[2]), sys.argv[3]
    configure = {"caddy": caddy, "nginx": nginx}[kind]
    with tempfile.TemporaryDirectory() as folder:
        work = Path(folder)
        table, table_port = start_table(binary, work)
        proxy = None
        try:
            site_port = free_port()
            command, context = configure(shipped, work, site_port, table_port)
            # The proxy's own files (Caddy's certificates' storage and last configuration) in the
            # scratch folder, not in the home of whoever runs the tests.
            env = dict(os.environ, HOME=str(work), XDG_DATA_HOME=str(work / "data"),
                       XDG_CONFIG_HOME=str(work / "config"))
            proxy = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL,
                                     stderr=open(work / "proxy.log", "w"))
            expect("the table's health through the proxy", wait_for(proxy, site_port, context),
                   (200, b"ok\n"))
            status, body = ask(site_port, context, "GET", "/api/table")
            expect("the table's rows through the proxy", (status, sorted(json.loads(body))),
                   (200, ["practice", "ranked"]))

            def send(source, forwarded_for=None, body=b"x"):
                headers = {"Content-Type": "text/plain"}
                if forwarded_for:
                    headers["X-Forwarded-For"] = forwarded_for
                return ask(site_port, context, "POST", "/api/records?name=Anna", body, source,
                           headers)[0]

            # Within its rate a record that is none is refused (422); past it, 429 before reading.
            expect("a first record from 127.0.0.2", send("127.0.0.2"), 422)
            expect("a second record from 127.0.0.2", send("127.0.0.2"), 429)
            expect("127.0.0.2 claiming to be another", send("127.0.0.2", "198.51.100.1"), 429)
            expect("127.0.0.3 claiming to be 127.0.0.2, its own first",
                   send("127.0.0.3", "127.0.0.2"), 422)
            expect("a record past 64 KiB", send("127.0.0.4", body=b"x" * (65 * 1024)), 413)
        finally:
            if proxy is not None:
                proxy.terminate()
                proxy.wait(timeout=30)
            table.terminate()
            table.wait(timeout=30)
        log = (work / "table.log").read_text()
        for client in ("127.0.0.2", "127.0.0.3"):
            if f"quintar-table: {client} POST /api/records" not in log:
                sys.exit(f"the table's log names no submission from {client}:\n{log}")


if __name__ == "__main__":
    main()
