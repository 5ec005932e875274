#!/usr/bin/python3
"""Writes the licence fixtures the VHF/UHF tests read into OUTDIR:

  l_LMpriv/LO.dat EN.dat EM.dat FR.dat   a category folder (home 40 N, 75 W, 50 miles)
  l_LMpriv.zip                            those four files as top-level entries
  l_paging.zip                            a second, small category
  l_coast/                                text in Windows-1252 beside UTF-8 (home 36 N, 106 W, 400 miles)
  hostile.zip                             entries that must not leave the category folder
  damaged.zip                             an entry whose data fails its CRC check
  notzip.zip                              a text file under an archive's name

Usage: make-licence-fixtures.py OUTDIR
"""
import os
import stat
import sys
import zipfile

OUT = sys.argv[1]
DATE = (2015, 8, 24, 3, 15, 42)


def fields(n, values):
    f = [""] * n
    for i, v in values.items():
        f[i] = str(v)
    return "|".join(f)


def lo(lid, call, num, city, county, state, elev, lat, lon, n=51):
    v = {0: "LO", 1: lid, 4: call, 7: "T", 8: num, 12: city, 13: county, 14: state, 18: elev}
    for i, x in enumerate(lat):
        v[19 + i] = x
    for i, x in enumerate(lon):
        v[23 + i] = x
    return fields(n, v)


def en(lid, call, etype, name, n=27):
    return fields(n, {0: "EN", 1: lid, 4: call, 5: etype, 7: name})


def em(lid, call, emission, n=16):
    return fields(n, {0: "EM", 1: lid, 4: call, 9: emission})


def fr(lid, call, num, cls, mhz, power="", erp="", n=30):
    return fields(n, {0: "FR", 1: lid, 4: call, 6: num, 8: cls, 10: mhz, 15: power, 16: erp})


LO = [
    lo(1001, "W1DOG", 1, "PHILADELPHIA", "PHILADELPHIA", "PA", "12.5", (40, 10, "0.0", "N"), (75, 0, "0.0", "W")),
    lo(1001, "W1DOG", 2, "SCRANTON", "LACKAWANNA", "PA", "300", (41, 24, "0", "N"), (75, 40, "0", "W")),
    lo(1002, "KB2XYZ", 1, "OLDTOWN", "CAMDEN", "NJ", "20", (39, 50, "0", "N"), (75, 10, "0", "W")),
    lo(1002, "KB2XYZ", 1, "NEWTOWN", "CAMDEN", "NJ", "25", (39, 50, "0", "N"), (75, 10, "0", "W")),
    lo(1003, "WQF333", 1, "ERIE", "ERIE", "PA", "200", (42, 0, "0", "N"), (80, 0, "0", "W")),
    lo(1004, "K4EDG", 1, "TRENTON", "MERCER", "NJ", "0", (40, 18, "0", "N"), (74, 42, "0", "W")),
    lo(1006, "W6LOA", 1, "DOVER", "KENT", "DE", "5", (39, 55, "0", "N"), (75, 5, "0", "W"), n=50),
    lo(1007, "W7LOB", 1, "WILMINGTON", "NEW CASTLE", "DE", "7", (39, 45, "0", "N"), (75, 30, "0", "W"), n=52),
    "LO|1008|||W8SHT||F|T|1|||||",
]
EN = [
    en(1001, "W1DOG", "L", "Dog's Hill Radio"),
    en(1002, "KB2XYZ", "L", "First Name Co"),
    en(1002, "KB2XYZ", "CL", "Contact Person"),
    en(1003, "WQF333", "L", "Far Away Inc"),
    en(1004, "K4EDG", "L", "Edge Services"),
    en(1006, "W6LOA", "L", "Thirty Field Entity", n=30),
    en(1007, "W7LOB", "L", "Long Lines LLC"),
]
EM = [
    em(1001, "W1DOG", "11K2F3E"),
    em(1002, "KB2XYZ", "20K0F3E"),
    em(1002, "KB2XYZ", "16K0F3E"),
    em(1002, "KB2XYZ", "11K0F3E"),
    em(1003, "WQF333", "16K0F3E"),
    em(1006, "W6LOA", "E15", n=15),
    em(1007, "W7LOB", "E17", n=17),
]
FR = [
    fr(1001, "W1DOG", 1, "FB", "146.52000000", "50", "100"),
    fr(1001, "W1DOG", 2, "FB2", "146.52100000"),
    fr(1002, "KB2XYZ", 1, "MO", "146.51900000", "5", ""),
    fr(1002, "KB2XYZ", 9, "MO", "460.12500000"),
    fr(1003, "WQF333", 1, "FB", "155.10000000"),
    fr(1004, "K4EDG", 1, "FX1", "152.00000000"),
    fr(1006, "W6LOA", 1, "FB", "462.55000000", n=29),
    fr(1007, "W7LOB", 1, "FB", "467.70000000", n=31),
    "FR|1006|||W6LOA||1|||",
]

PAGING = {
    "LO.dat": [lo(2001, "WPG201", 1, "CHESTER", "DELAWARE", "PA", "30", (39, 51, "0", "N"), (75, 21, "0", "W"))],
    "EN.dat": [en(2001, "WPG201", "L", "Pager Co")],
    "EM.dat": [em(2001, "WPG201", "16K0F1D")],
    "FR.dat": [fr(2001, "WPG201", 1, "FB6", "152.48000000", "250", "350")],
}


# Place and licensee names as the real files hold them: Windows-1252 bytes
# in most lines, UTF-8 in a newer one.
ENCODINGS = {
    "LO.dat": [
        lo(3001, "WQE301", 1, "CAÑON CITY", "FREMONT", "CO", "1630", (38, 26, "0", "N"), (105, 14, "0", "W")).encode("cp1252"),
        lo(3002, "WQE302", 1, "LAS CRUCES", "DOÑA ANA", "NM", "1190", (32, 19, "0", "N"), (106, 46, "0", "W")).encode("cp1252"),
        lo(3003, "WQE303", 1, "ESPAÑOLA", "RIO ARRIBA", "NM", "1700", (35, 59, "0", "N"), (106, 4, "0", "W")).encode("utf-8"),
    ],
    "EN.dat": [
        en(3001, "WQE301", "L", "O’Neil Radio").encode("cp1252"),
        en(3002, "WQE302", "L", "Peña Towers").encode("cp1252"),
        en(3003, "WQE303", "L", "Peña Towers").encode("utf-8"),
    ],
    "EM.dat": [em(i, c, "11K2F3E").encode() for i, c in ((3001, "WQE301"), (3002, "WQE302"), (3003, "WQE303"))],
    "FR.dat": [fr(i, c, 1, "FB", m).encode() for i, c, m in
               ((3001, "WQE301", "154.10000000"), (3002, "WQE302", "154.20000000"), (3003, "WQE303", "154.30000000"))],
}


def text(lines):
    return "".join(l + "\r\n" for l in lines).encode("latin-1")


def info(name, date=DATE, mode=None):
    i = zipfile.ZipInfo(name, date_time=date)
    i.compress_type = zipfile.ZIP_DEFLATED
    if mode is not None:
        i.create_system = 3
        i.external_attr = mode << 16
    return i


os.makedirs(os.path.join(OUT, "l_LMpriv"), exist_ok=True)
files = {"LO.dat": LO, "EN.dat": EN, "EM.dat": EM, "FR.dat": FR}
for name, lines in files.items():
    with open(os.path.join(OUT, "l_LMpriv", name), "wb") as f:
        f.write(text(lines))

os.makedirs(os.path.join(OUT, "l_coast"), exist_ok=True)
for name, lines in ENCODINGS.items():
    with open(os.path.join(OUT, "l_coast", name), "wb") as f:
        f.write(b"".join(l + b"\r\n" for l in lines))

with zipfile.ZipFile(os.path.join(OUT, "l_LMpriv.zip"), "w") as z:
    for name, lines in files.items():
        z.writestr(info(name), text(lines))

with zipfile.ZipFile(os.path.join(OUT, "l_paging.zip"), "w") as z:
    for name, lines in PAGING.items():
        z.writestr(info(name, (2016, 1, 2, 10, 20, 30)), text(lines))

with zipfile.ZipFile(os.path.join(OUT, "hostile.zip"), "w") as z:
    for name, lines in files.items():
        z.writestr(info(name), text(lines))
    z.writestr(info("docs/"), b"")
    z.writestr(info("sub/dir/x.dat"), b"inside\n")
    z.writestr(info("../evil.dat"), b"evil\n")
    z.writestr(info("/abs.dat"), b"absolute\n")
    z.writestr(info("a/../../b.dat"), b"evil\n")
    z.writestr(info("link.dat", mode=stat.S_IFLNK | 0o777), b"/etc/passwd")

# A CRC that does not match the stored (uncompressed) data of EN.dat.
good = os.path.join(OUT, "damaged.zip")
with zipfile.ZipFile(good, "w") as z:
    z.writestr(info("LO.dat"), text(LO))
    i = info("EN.dat")
    i.compress_type = zipfile.ZIP_STORED
    z.writestr(i, text(EN))
data = bytearray(open(good, "rb").read())
pos = data.find(b"Dog's Hill")
data[pos] = ord("H")
open(good, "wb").write(bytes(data))

with open(os.path.join(OUT, "notzip.zip"), "wb") as f:
    f.write(b"<html>not found</html>\n")
