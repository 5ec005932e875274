#!/usr/bin/python3
"""Makes the nine Jupiter emission-probability grids (resources/IOA.bin ..
combined.bin) and the planet marker resources/jupiter19.png.

A grid is 360 x 360 bytes of percent: row R holds Io phase 359 - R, column C
the System III central meridian longitude (CML) C. Each source region is a
plateau over its box in the CML / Io-phase plane with cosine-softened edges
that wrap at 360 degrees; the non-Io regions do not depend on the phase.
combined = 100 (1 - product of (1 - Pk / 100)) over the eight grids.

The boxes are the classic Io-A to Io-D and non-Io regions as published for
decameter observations (Carr, Desch & Alexander 1983; the occurrence maps of
the long-term Nancay statistics, Marques et al. 2017, A&A 604, A17). The
peaks are MODEL VALUES, not observed occurrence rates: they are chosen so
that the program's default search (55 %, Jupiter 5 degrees up) finds the
cores of Io-A and Io-B and nothing else.
Pure Python, no imaging or numeric library needed."""
import math
import os
import struct
import sys
import zlib

# name, CML from, CML to, phase from, phase to (None: any phase), peak %
REGIONS = [
    ("IOA", 200, 290, 195, 265, 60),
    ("IOB", 90, 200, 75, 105, 60),
    ("IOC", 290, 10, 225, 250, 35),
    ("IOD", 0, 200, 95, 130, 20),
    ("nonIOA", 200, 290, None, None, 20),
    ("nonIOB", 120, 200, None, None, 12),
    ("nonIOC", 290, 20, None, None, 10),
    ("nonIOD", 40, 110, None, None, 6),
]
CML_EDGE = 10.0     # degrees over which a region fades out
PHASE_EDGE = 8.0


def outside(x, lo, hi):
    """Degrees from x to the arc lo..hi (going up, wrapping at 360); 0 inside."""
    span = (hi - lo) % 360
    off = (x - lo) % 360
    if off <= span:
        return 0.0
    return min(off - span, 360 - off)


def fade(dist, edge):
    if dist <= 0:
        return 1.0
    if dist >= edge:
        return 0.0
    return 0.5 * (1 + math.cos(math.pi * dist / edge))


def region_grid(c0, c1, p0, p1, peak):
    out = bytearray(360 * 360)
    for row in range(360):
        phase = 359 - row + 0.5
        fp = 1.0 if p0 is None else fade(outside(phase, p0, p1), PHASE_EDGE)
        for col in range(360):
            fc = fade(outside(col + 0.5, c0, c1), CML_EDGE)
            out[row * 360 + col] = int(round(peak * fc * fp))
    return out


def marker_png(path):
    n = 20
    px = []
    for y in range(n):
        row = []
        for x in range(n):
            dx, dy = x + 0.5 - n / 2, y + 0.5 - n / 2
            r = math.hypot(dx, dy)
            a = max(0.0, min(1.0, 9.5 - r))          # soft rim
            band = int((dy + 10) / 2.5) % 2           # cloud belts
            c = (214, 170, 120) if band else (240, 222, 190)
            if abs(dx - 3) < 2.2 and abs(dy - 3) < 1.4:
                c = (190, 90, 60)                     # the red spot
            row.append((*c, int(255 * a)))
        px.append(row)
    raw = b''.join(b'\x00' + b''.join(struct.pack('4B', *p) for p in row) for row in px)

    def chunk(tag, data):
        return struct.pack('>I', len(data)) + tag + data + struct.pack('>I', zlib.crc32(tag + data) & 0xffffffff)
    png = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', n, n, 8, 6, 0, 0, 0))
           + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))
    with open(path, 'wb') as f:
        f.write(png)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else 'resources'
    grids = []
    for name, c0, c1, p0, p1, peak in REGIONS:
        g = region_grid(c0, c1, p0, p1, peak)
        grids.append(g)
        with open(os.path.join(out, name + '.bin'), 'wb') as f:
            f.write(g)
    combined = bytearray(360 * 360)
    for k in range(360 * 360):
        quiet = 1.0
        for g in grids:
            quiet *= 1 - g[k] / 100
        combined[k] = int(round(100 * (1 - quiet)))
    with open(os.path.join(out, 'combined.bin'), 'wb') as f:
        f.write(combined)
    marker_png(os.path.join(out, 'jupiter19.png'))


if __name__ == '__main__':
    main()
