#!/usr/bin/python3
"""Makes the seed element files of resources/satellites/ from Debian
gpredict's data (GPL-2+): data/satdata/satellites.dat and its amateur,
cubesat, noaa and weather .cat lists; goes.txt holds the GOES records.
custom.txt is written empty. satslist.csv is hand-written, not made here.

  apt-get download gpredict && dpkg-deb -x gpredict_*.deb /tmp/gp
  tools/make-satellite-seeds.py /tmp/gp/usr/share/gpredict/data/satdata
"""
import os
import sys

SATDATA = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/gpredict/data/satdata"
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "satellites")


def records():
    recs, cur = {}, {}
    with open(os.path.join(SATDATA, "satellites.dat"), encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.rstrip("\r\n")
            if line.startswith("[") and line.endswith("]"):
                cur = {"id": line[1:-1]}
            elif line.startswith("NAME="):
                cur["name"] = line[5:]
            elif line.startswith("TLE1="):
                cur["l1"] = line[5:]
            elif line.startswith("TLE2="):
                cur["l2"] = line[5:]
                recs[cur["id"]] = cur
    return recs


def write(name, sets):
    with open(os.path.join(OUT, name), "w", encoding="utf-8", newline="\n") as f:
        for r in sets:
            f.write("%s\n%s\n%s\n" % (r["name"], r["l1"], r["l2"]))


def main():
    recs = records()
    os.makedirs(OUT, exist_ok=True)
    for cat in ("amateur", "cubesat", "noaa", "weather"):
        with open(os.path.join(SATDATA, cat + ".cat"), encoding="utf-8") as f:
            ids = [l.strip() for l in f.readlines()[1:] if l.strip()]
        write(cat + ".txt", [recs[i] for i in ids if i in recs])
    goes = sorted((r for r in recs.values() if r["name"].startswith("GOES ")), key=lambda r: int(r["id"]))
    write("goes.txt", goes)
    open(os.path.join(OUT, "custom.txt"), "w").close()


if __name__ == "__main__":
    main()
