#!/usr/bin/python3
"""Writes the reference fixtures of the grayline and azimuthal map tests.

- propagation/tests/data/subsolar-ref.txt: the subsolar point of 100 instants
  1991-2040 from PyEphem (apparent geocentric declination, and right
  ascension minus Greenwich apparent sidereal time).
- propagation/tests/data/aeqd-ref.txt: 20 points projected by PROJ's
  azimuthal-equidistant projection on a sphere of 6371.2 km, turned into the
  azimuthal map's pixels for a 627 x 627 canvas.

Run by hand (the tests only read the committed files). Needs Debian's
python3-ephem and proj-bin.
"""
import math
import os
import random
import subprocess

import ephem

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "propagation", "tests", "data")


def subsolar():
    rnd = random.Random(16)
    lines = ["# UTC instant, subsolar latitude, longitude (degrees; PyEphem %s)" % ephem.__version__]
    for _ in range(100):
        y = rnd.randint(1991, 2040)
        mo = rnd.randint(1, 12)
        d = rnd.randint(1, 28)
        h, mi, s = rnd.randint(0, 23), rnd.randint(0, 59), rnd.randint(0, 59)
        stamp = "%04d/%02d/%02d %02d:%02d:%02d" % (y, mo, d, h, mi, s)
        obs = ephem.Observer()
        obs.lat, obs.lon, obs.elevation = "0", "0", 0
        obs.pressure = 0
        obs.date = stamp
        sun = ephem.Sun(obs.date)   # geocentric apparent position
        gast = float(obs.sidereal_time())
        lon = math.degrees(float(sun.g_ra) - gast)
        lon = (lon + 180.0) % 360.0 - 180.0
        lat = math.degrees(float(sun.g_dec))
        lines.append("%04d-%02d-%02dT%02d:%02d:%02d %.5f %.5f" % (y, mo, d, h, mi, s, lat, lon))
    with open(os.path.join(OUT, "subsolar-ref.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


def aeqd():
    # The view of a 627 x 627 canvas with a 7000 km radius around (40, -75.5).
    lat0, lon0, max_km, size = 40.0, -75.5, 7000.0, 627.0
    scale = (size - 50) / max_km / 2      # pixels per km
    off = size / 2
    rnd = random.Random(38)
    pts = [(round(rnd.uniform(-10, 80), 3), round(rnd.uniform(-170, 20), 3)) for _ in range(20)]
    inp = "".join("%r %r\n" % (lon, lat) for lat, lon in pts)
    res = subprocess.run(["proj", "-f", "%.4f", "+proj=aeqd", "+R=6371200", "+lat_0=%r" % lat0,
                          "+lon_0=%r" % lon0], input=inp, capture_output=True, text=True, check=True)
    lines = ["# centre %r %r, radius %r km, canvas %r x %r; lat lon x_px y_px (proj +proj=aeqd +R=6371200)"
             % (lat0, lon0, max_km, size, size)]
    for (lat, lon), row in zip(pts, res.stdout.split("\n")):
        x_m, y_m = (float(v) for v in row.split())
        lines.append("%r %r %.4f %.4f" % (lat, lon, off + x_m / 1000 * scale, off - y_m / 1000 * scale))
    with open(os.path.join(OUT, "aeqd-ref.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    subsolar()
    aeqd()
