#!/usr/bin/env python3
"""Holds COUNT idle connections open to the world table on 127.0.0.1:PORT, then reads the table
while they are open: prints the server's resident memory before and with them, and the slowest
of twenty reads of the table."""
import socket
import sys
import time
import urllib.request


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def slowest_read_ms(port):
    slowest = 0.0
    for _ in range(20):
        started = time.monotonic()
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/api/table", timeout=10) as answer:
            answer.read()
        slowest = max(slowest, (time.monotonic() - started) * 1000)
    return slowest


def main():
    port, pid, count = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
    before = resident_kib(pid)
    idle = [socket.create_connection(("127.0.0.1", port)) for _ in range(count)]
    time.sleep(1)  # the server has taken each one to a thread of its own
    with_idle = resident_kib(pid)
    slowest = slowest_read_ms(port)
    for connection in idle:
        connection.close()
    print(f"  {count} idle connections: memory {before // 1024} MiB -> {with_idle // 1024} MiB, "
          f"slowest of 20 table reads meanwhile {slowest:.1f} ms")


if __name__ == "__main__":
    main()
