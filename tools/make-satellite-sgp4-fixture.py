#!/usr/bin/python3
"""Makes satellites/tests/fixtures/sgp4-reference.txt, the SGP4 reference
positions and passes the orbit model is compared with.

Needs Debian's python3-sgp4 (only for this script; the tests read the
committed file) and gpredict's satellites.dat (its path as the argument;
"apt-get download gpredict" and dpkg-deb -x give it without installing).
The element sets are January 2018 sets of the seed files.

Output lines:
  SAT <days>|<name>|<line 1>|<line 2>
  SUB <unix time> <geocentric lat> <east lon> <elevation> <range km> <range rate km/s>
  PASS <AOS unix> <LOS unix> <max elevation> <time of max unix>
Times are whole seconds; AOS is the first second at or above the horizon,
LOS the first second below it; passes are listed when they reach 10 degrees.
The observer is 40 N, 75 W at 0 m on the WGS84 spheroid.
"""
import math
import sys

from sgp4.api import Satrec, jday

SETS = [(7, "NOAA 15"), (7, "NOAA 18"), (7, "NOAA 19"), (7, "METEOR-M 2"), (7, "JPSS-1"),
        (1, "ISS (ZARYA)")]
SATDATA = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/gpredict/data/satdata/satellites.dat"
LAT, LON, ALT = 40.0, -75.0, 0.0
WGS_A, WGS_F = 6378.137, 1 / 298.257223563
OMEGA = 7.292115146706979e-5


def read_satdata(path):
    sets, cur = {}, {}
    for line in open(path, encoding="utf-8", errors="replace"):
        line = line.strip()
        if line.startswith("NAME="):
            cur = {"name": line[5:]}
        elif line.startswith("TLE1="):
            cur["l1"] = line[5:]
        elif line.startswith("TLE2="):
            cur["l2"] = line[5:]
            sets[cur["name"]] = (cur["l1"], cur["l2"])
    return sets


def gmst(jd_ut1):
    t = (jd_ut1 - 2451545.0) / 36525.0
    g = 67310.54841 + (876600.0 * 3600 + 8640184.812866) * t + 0.093104 * t * t - 6.2e-6 * t ** 3
    return math.radians((g % 86400) / 240.0)


def observer():
    lat, lon = math.radians(LAT), math.radians(LON)
    e2 = WGS_F * (2 - WGS_F)
    n = WGS_A / math.sqrt(1 - e2 * math.sin(lat) ** 2)
    return ((n + ALT / 1000) * math.cos(lat) * math.cos(lon),
            (n + ALT / 1000) * math.cos(lat) * math.sin(lon),
            (n * (1 - e2) + ALT / 1000) * math.sin(lat)), lat, lon


OBS, OLAT, OLON = observer()


def state(sat, unix):
    jd, fr = jday(1970, 1, 1, 0, 0, 0)
    fr += unix / 86400.0
    err, r, v = sat.sgp4(jd, fr)
    if err:
        raise SystemExit("sgp4 error %d" % err)
    th = gmst(jd + fr)
    c, s = math.cos(th), math.sin(th)
    x, y, z = c * r[0] + s * r[1], -s * r[0] + c * r[1], r[2]
    vx, vy, vz = c * v[0] + s * v[1], -s * v[0] + c * v[1], v[2]
    vx += OMEGA * y
    vy -= OMEGA * x
    return (x, y, z), (vx, vy, vz)


def look(sat, unix):
    (x, y, z), (vx, vy, vz) = state(sat, unix)
    dx, dy, dz = x - OBS[0], y - OBS[1], z - OBS[2]
    rng = math.sqrt(dx * dx + dy * dy + dz * dz)
    up = (math.cos(OLAT) * math.cos(OLON) * dx + math.cos(OLAT) * math.sin(OLON) * dy + math.sin(OLAT) * dz)
    el = math.degrees(math.asin(up / rng))
    rate = (dx * vx + dy * vy + dz * vz) / rng
    lat = math.degrees(math.atan2(z, math.hypot(x, y)))
    lon = math.degrees(math.atan2(y, x))
    return lat, lon, el, rng, rate


def main():
    known = read_satdata(SATDATA)
    out = []
    for days, name in SETS:
        l1, l2 = known[name]
        sat = Satrec.twoline2rv(l1, l2)
        epoch_unix = round((sat.jdsatepoch + sat.jdsatepochF - 2440587.5) * 86400)
        start = (epoch_unix // 60) * 60
        end = start + days * 86400
        out.append("SAT %d|%s|%s|%s" % (days, name, l1, l2))
        for t in range(start, end, 600):
            lat, lon, el, rng, rate = look(sat, t)
            out.append("SUB %d %.5f %.5f %.4f %.4f %.5f" % (t, lat, lon, el, rng, rate))
        # Passes at one-second resolution: coarse 30 s steps, then seconds.
        t = start
        prev_up = look(sat, t)[2] >= 0
        while t < end:
            t2 = t + 30
            up = look(sat, t2)[2] >= 0
            if up and not prev_up:
                aos = t + 1
                while look(sat, aos)[2] < 0:
                    aos += 1
                los, best, best_t = aos, -90.0, aos
                while True:
                    el = look(sat, los)[2]
                    if el < 0:
                        break
                    if el > best:
                        best, best_t = el, los
                    los += 1
                if best >= 10 and los < end:
                    out.append("PASS %d %d %.3f %d" % (aos, los, best, best_t))
                t2 = los
                up = False
            prev_up = up
            t = t2
        print(name, file=sys.stderr)
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
