#!/usr/bin/env python3
"""The table's Caddyfile checked for its structure, as far as that goes without Caddy (Debian 12
has none): braces that pair, the global options first, one site block for a host name, every
directive and subdirective one that Caddy's standard build knows in that place, sizes and
durations in Caddy's forms, and the upstream the table listens on."""
import re
import sys

# The places each known directive may stand in, and what may stand inside it.
KNOWN = {
    'global': {'servers'},
    'servers': {'timeouts'},
    'timeouts': {'read_header', 'read_body', 'write', 'idle'},
    'site': {'encode', 'request_body', 'reverse_proxy', 'header', 'log', 'tls'},
    'request_body': {'max_size'},
    'reverse_proxy': {'transport'},
    'transport': {'dial_timeout', 'response_header_timeout'},
}
DURATION = re.compile(r'^[0-9]+(ms|s|m|h)$')
SIZE = re.compile(r'^[0-9]+(B|KB|KiB|MB|MiB)$')
TIMED = {'read_header', 'read_body', 'write', 'idle', 'dial_timeout', 'response_header_timeout'}


def fail(line, why):
    sys.exit(f'{sys.argv[1]}:{line}: {why}')


def check(path, upstream):
    stack = []
    sites = []
    blocks = 0
    for number, raw in enumerate(open(path, encoding='utf-8'), 1):
        line = raw.split('#', 1)[0].strip()
        if not line:
            continue
        words = line.split()
        if line == '}':
            if not stack:
                fail(number, 'a closing brace without its block')
            stack.pop()
            continue
        opens = words[-1] == '{'
        if opens:
            words = words[:-1]
        if not stack:
            if not opens:
                fail(number, 'outside any block')
            place = 'global' if not words else 'site'
            if place == 'global' and blocks:
                fail(number, 'the global options must come first')
            if place == 'site':
                if len(words) != 1 or not re.match(r'^[a-z0-9.-]+\.[a-z]+$', words[0]):
                    fail(number, 'a site block names one host')
                sites.append(words[0])
            blocks += 1
            stack.append(place)
            continue
        name = words[0]
        if name not in KNOWN.get(stack[-1], set()):
            fail(number, f'"{name}" is no directive Caddy takes inside {stack[-1]}')
        if name in TIMED and (len(words) != 2 or not DURATION.match(words[1])):
            fail(number, f'"{name}" takes one duration')
        if name == 'max_size' and (len(words) != 2 or not SIZE.match(words[1])):
            fail(number, '"max_size" takes one size')
        if name == 'reverse_proxy' and words[1:] != [upstream]:
            fail(number, f'the upstream must be the table at {upstream}')
        if name == 'transport' and words[1:] != ['http']:
            fail(number, 'the transport to the table is http')
        if opens:
            stack.append(name)
    if stack:
        fail(number, 'a block is not closed')
    if len(sites) != 1:
        fail(number, 'one site block is expected')


check(sys.argv[1], sys.argv[2])
