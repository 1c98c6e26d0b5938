#!/usr/bin/env python3
"""Writes a C++ header with the pixels of a PNG as 0xAARRGGBB numbers: the window's icon, drawn
by the build from the menus' picture. Reads the PNGs rsvg-convert writes (8 bits a channel, RGB
or RGBA, not interlaced), with the standard library only."""
import struct
import sys
import zlib


def rows(png):
    if png[:8] != b'\x89PNG\r\n\x1a\n':
        sys.exit('not a PNG')
    at, data, header = 8, b'', None
    while at < len(png):
        length, kind = struct.unpack('>I4s', png[at:at + 8])
        body = png[at + 8:at + 8 + length]
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            data += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        sys.exit('only 8-bit RGB or RGBA PNGs without interlace')
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(data)
    stride = width * channels
    previous = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                guess = left + up - corner
                nearest = min((abs(guess - left), 0, left), (abs(guess - up), 1, up),
                              (abs(guess - corner), 2, corner))[2]
                line[i] = (line[i] + nearest) & 0xFF
        previous = line
        yield [(line[x + 3] if channels == 4 else 0xFF) << 24 | line[x] << 16 | line[x + 1] << 8 |
               line[x + 2] for x in range(0, stride, channels)]


def main():
    png_file, header_file = sys.argv[1:3]
    with open(png_file, 'rb') as source:
        pixels = [pixel for row in rows(source.read()) for pixel in row]
    size = int(len(pixels) ** 0.5)
    numbers = ',\n'.join(', '.join(f'0x{p:08X}' for p in pixels[i:i + 8])
                         for i in range(0, len(pixels), 8))
    with open(header_file, 'w') as header:
        header.write('// Written by the build from the menus\' icon: the window\'s own.\n'
                     '#pragma once\n\n#include <cstdint>\n\nnamespace window_icon {\n\n'
                     f'inline constexpr int kSize = {size};\n'
                     f'inline constexpr std::uint32_t kArgb[] = {{\n{numbers}}};\n\n'
                     '}  // namespace window_icon\n')


main()
