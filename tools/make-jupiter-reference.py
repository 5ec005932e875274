#!/usr/bin/python3
"""First half of the Jupiter reference fixture: about 100 instants from 1990
to 2040 with an observer each, and for each the Sun's apparent right
ascension and declination of date and Jupiter's astrometric J2000 right
ascension and declination (geocentric) and its airless altitude for the
observer, all from Debian's python3-ephem. Writes CSV to stdout; the
instants are fixed by a seeded generator so a rerun gives the same rows.
Run by tools/make-jupiter-reference.sh."""
import math
import random

import ephem

rng = random.Random(24)
print("utc,lat,lon,sun_ra_h,sun_dec,jup_ra_h,jup_dec,jup_alt")
start = ephem.Date("1990/1/1 00:00:00")
end = ephem.Date("2040/12/31 00:00:00")
for i in range(100):
    t = ephem.Date(start + (end - start) * (i + rng.random()) / 100)
    # whole seconds, as the program takes them
    y, mo, d, h, mi, s = t.tuple()
    s = int(s)
    t = ephem.Date((y, mo, d, h, mi, s))
    lat = round(rng.uniform(-60, 65), 2)
    lon = round(rng.uniform(-180, 180), 2)
    sun = ephem.Sun(t)
    obs = ephem.Observer()
    obs.lat = str(lat)
    obs.lon = str(lon)
    obs.elevation = 0
    obs.pressure = 0          # no refraction
    obs.date = t
    jup = ephem.Jupiter(obs)
    print("%04d-%02d-%02dT%02d:%02d:%02dZ,%.2f,%.2f,%.6f,%.5f,%.6f,%.5f,%.4f" % (
        y, mo, d, h, mi, s, lat, lon,
        math.degrees(sun.ra) / 15, math.degrees(sun.dec),
        math.degrees(jup.a_ra) / 15, math.degrees(jup.a_dec),
        math.degrees(jup.alt)))
