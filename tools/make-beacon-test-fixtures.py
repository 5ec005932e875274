#!/usr/bin/python3
"""Writes stations/beacons/tests/data/rings-ref.txt: the points of the beacon
log map's distance rings from GeographicLib's direct solution (GeodSolve) on a
sphere of radius 6371.2 km, for a few home positions.

Each ring point k lies at the bearing theta_k = k * 0.0785398175 radians,
accumulated as the map accumulates it. Run by hand (the tests read the
committed file). Needs Debian's geographiclib-tools.
"""
import math
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "stations", "beacons", "tests", "data", "rings-ref.txt")
HOMES = [(0.0, 0.0), (45.5, -73.6), (-33.9, 151.2), (64.8, -147.7)]


def main():
    rows = []
    for lat, lon in HOMES:
        for ring in range(8):
            d = 500.0 * (ring + 1)
            theta = 0.0
            for k in range(84):
                rows.append((lat, lon, d, k, theta))
                theta += 0.0785398175
    text = "".join(f"{r[0]} {r[1]} {math.degrees(r[4]):.12f} {r[2] * 1000.0}\n" for r in rows)
    res = subprocess.run(["GeodSolve", "-e", "6371200", "0", "-p", "9"], input=text,
                         capture_output=True, text=True, check=True)
    lines = res.stdout.splitlines()
    assert len(lines) == len(rows)
    with open(OUT, "w") as f:
        f.write("# home_lat home_lon distance_km k lat2 lon2 (GeodSolve -e 6371200 0)\n")
        for r, line in zip(rows, lines):
            lat2, lon2, _azi2 = (float(v) for v in line.split())
            f.write(f"{r[0]} {r[1]} {r[2]:.0f} {r[3]} {lat2:.9f} {lon2:.9f}\n")


if __name__ == "__main__":
    main()
