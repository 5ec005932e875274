#!/usr/bin/env python3
"""Writes the broadcast-table fixtures and the station files they must give.

    make-fcc-fixtures.py DIR            tables in DIR/fcc, station files in DIR/golden
    make-fcc-fixtures.py --zip ZIP DIR  also the archive of the five tables

The tables have the real shape: "|"-separated, the column counts of the
government tables, "|^|" after the last column and CR LF. The expected
station records below are written out by hand from the rows, and the station
files are written from them with struct, independently of the program.
"""
import os
import struct
import sys
import zipfile

args = sys.argv[1:]
zip_path = None
if args and args[0] == "--zip":
    zip_path, args = args[1], args[2:]
out = args[0]
os.makedirs(os.path.join(out, "fcc"), exist_ok=True)
os.makedirs(os.path.join(out, "golden"), exist_ok=True)


def row(ncols, fields):
    cols = [b""] * ncols
    for n, v in fields.items():
        cols[n - 1] = v if isinstance(v, bytes) else str(v).encode()
    return b"|".join(cols) + b"|^|\r\n"


def table(name, lines):
    with open(os.path.join(out, "fcc", name), "wb") as f:
        for l in lines:
            f.write(l)


# am_ant_sys.dat: 39 columns.
def ant(app, mode, aug, pattern, op, lat, lon, power, rms, towers, date, kind="C", directional="N"):
    return row(39, {1: mode, 3: app, 4: aug, 6: pattern, 12: op,
                    13: lat[0], 14: lat[1], 15: lat[2], 16: lat[3],
                    17: lon[0], 18: lon[1], 19: lon[2], 20: lon[3],
                    23: power, 24: rms[0], 25: rms[1], 26: rms[2], 27: towers, 28: kind,
                    35: directional, 39: date})


table("am_ant_sys.dat", [
    # Day and night rows of one application: one record.
    ant(1001, "DA", 0, "D", "D", (40, "N", 30, 0), (75, "W", 15, 36), "1.0", (100, 110, 120), 1, "03/15/2010", directional="Y"),
    ant(1001, "ND", 1, "N", "N", (40, "N", 30, 0), (75, "W", 15, 36), "0.25", (50, 55, 60), 2, "03/16/2010"),
    # A facility's newest day record (1002) and newest night record (1003): merged.
    ant(1002, "DA", 2, "S", "D", (38, "N", 0, 0), (77, "W", 0, 0), "5", (200, 210, 220), 3, "1/2/2011", directional="y"),
    ant(1003, "DA", 0, "S", "N", (38, "N", 1, 0), (77, "W", 1, 0), "1", (70, 71, 72), 4, "12/31/2009", directional="Y"),
    # Night-only (operation U counts as night): the day values too.
    ant(1004, "ND", 0, "", "U", (35, "S", 15, 0), (100, "E", 0, 0), "5", (0, 0, 0), 1, "07/04/2012"),
    # Facility status CP, and "LICEN " with a blank: left out when written.
    ant(1005, "ND", 0, "", "D", (30, "N", 0, 0), (90, "W", 0, 0), "1", (0, 0, 0), 1, "01/01/2001"),
    ant(1006, "ND", 0, "", "D", (31, "N", 0, 0), (91, "W", 0, 0), "1", (0, 0, 0), 1, "01/01/2001"),
    # No engineering row names it: removed.
    ant(1007, "ND", 0, "", "D", (32, "N", 0, 0), (92, "W", 0, 0), "1", (0, 0, 0), 1, "01/01/2001"),
    # A pending application of facility 500: no record.
    ant(1008, "DA", 0, "", "D", (10, "N", 0, 0), (10, "W", 0, 0), "50", (0, 0, 0), 9, "01/01/2020", kind="P"),
    # Short line without field 39: skipped.
    row(30, {1: "ND", 3: 1009, 4: 0, 13: 33}),
    # No date that reads, bad numbers: still the facility's one record.
    ant(1010, "DA", 0, "", "D", ("abc", "N", "", ""), ("12.5kW", "W", "", ""), "12.5kW", ("", "", ""), "", "n/a"),
    # Its facility id lies outside 0..999,999: reaches no station.
    ant(1011, "ND", 0, "", "D", (34, "N", 0, 0), (93, "W", 0, 0), "1", (0, 0, 0), 1, "01/01/2001"),
])

# am_eng_data.dat: application id in field 2, facility id in field 5.
table("am_eng_data.dat", [row(5, {2: a, 5: f}) for a, f in [
    (1001, 500), (1002, 501), (1003, 501), (1004, 502), (1005, 503), (1006, 504), (1008, 500), (1010, 505),
    (1011, 1000000)]])


# facility.dat: 30 columns.
def fac(city, state, call, service, fid, status, freq="", channel="", country="US", stype="", network="",
        dma="", virtual=""):
    return row(30, {1: city, 2: state, 6: call, 7: channel, 9: country, 10: freq, 11: service, 15: fid,
                    17: status, 20: stype, 27: network, 28: dma, 29: virtual, 30: "09/14/2016"})


long_city = "\u00c9" * 150   # 300 bytes of UTF-8
table("facility.dat", [
    row(30, {9: "VI", 15: -3}),
    fac("PHILADELPHIA", "PA", "WAAA", "AM", 500, "LICEN", "1470.000000"),
    fac("WASHINGTON", "DC", "WBBB", "AM", 501, "licen", "1500.000000"),
    fac("PERTH", "", "WCCC", "am", 502, "", "1000.000000", country="AS"),
    fac("DALLAS", "TX", "WDDD", "AM", 503, "CP", "600.000000"),
    fac("TULSA", "OK", "WEEE", "AM", 504, "LICEN ", "700.000000"),
    fac("BOISE", "ID", "WFFF", "AM", 505, "LICEN", "800.000000"),
    fac("PHILADELPHIA", "PA", "WFMA", "FM", 600, "LICEN", "88.300000", 202),
    fac("TRENTON", "NJ", "W250XY", "FL", 601, "", "97.900000", 250),
    fac("", "", "NEW", "FM", 602, "FVOID", "101.100000"),
    fac("MIAMI", "FL", "DWXYZ", "FM", 603, "LICAN", "102.100000"),
    fac("OLDTOWN", "ME", "WDUP", "FM", 604, "LICEN", "99.500000"),
    fac("NEWTOWN", "ME", "WDUP", "FM", 604, "LICEN", "99.500000"),
    fac(b"PE\xd1UELAS", "PR", "WPRX", "FM", 605, "LICEN", "12.5kW"),
    fac(long_city, "TX", "KLONG", "FM", 606, "LICEN", "abc"),
    b"SHORTVILLE|ST\r\n",
    fac("FARAWAY", "AK", "KFAR", "FM", 1000000, "LICEN", "90.100000"),
    fac("BALTIMORE", "md", "WTVA", "DT", 700, "LICEN", "614.000000", 38, stype="M", network="ABC",
        dma="BALTIMORE", virtual=2),
    fac("WASHINGTON", "DC", "WTVB", "DT", 701, "LICEN", "174.000000", 7, stype="M"),
    fac("TIJUANA", "", "XHTV", "DT", 702, "", "512.000000", 21, country="MX"),
    fac("YORK", "PA", "DWOLD", "DT", 703, "LICAN", "500.000000", 19),
    fac("RICHMOND", "VA", "WTVX", "TX", 704, "LICEN", "60.000000", 3),
])


# fm_eng_data.dat: 71 columns.
def fme(fid, kind, horz, lat, lon, cls, vert, channel, date):
    return row(71, {20: kind, 21: fid, 30: horz, 31: lat[0], 32: lat[1], 33: lat[2], 34: lat[3],
                    35: lon[0], 36: lon[1], 37: lon[2], 38: lon[3], 50: cls, 53: vert, 63: channel, 71: date})


table("fm_eng_data.dat", [
    fme(600, "C", "6.0", (39, "N", 57, 0), (75, "W", 9, 36), "B", "6.0", 202, "01/01/2015"),
    fme(600, "P", "20", (40, "N", 0, 0), (74, "W", 0, 0), "B", "20", 202, "06/01/2019"),   # pending: ignored
    fme(600, "C", "50", (1, "N", 0, 0), (1, "W", 0, 0), "C", "0", 203, "01/01/2012"),     # older: ERPs only
    fme(604, "C", "3", (44, "N", 30, 0), (69, "W", 0, 0), "A", "3", 258, "05/05/2005"),
    fme(602, "C", "9", (1, "N", 0, 0), (1, "W", 0, 0), "A", "9", 1, "01/01/2001"),
    fme(-5, "C", "9", (1, "N", 0, 0), (1, "W", 0, 0), "A", "9", 1, "01/01/2001"),
    fme("512.9", "C", "9", (1, "N", 0, 0), (1, "W", 0, 0), "A", "9", 1, "01/01/2001"),
    fme(605, "C", "abc", (18, "N", 0, 0), (66, "W", 30, 0), "A", "", "", "1/2/2011"),
    fme(606, "C", "0.1", (5, "N", 0, 0), (5, "W", 0, 0), "A", "", 210, "12/31"),
    fme(601, "C", "0.25", (89, "S", 30, 0), (179, "W", 59, 0), "D", "0.25", 250, "03/15/2010"),
])


# dtv_channel_assignments.dat: 15 columns; positions packed as DDMMSS.
def dtv(fid, erp, haat, lat, lon, call=""):
    return row(15, {1: fid, 2: "", 6: erp, 7: haat, 9: lat, 10: lon, 15: call})


table("dtv_channel_assignments.dat", [
    dtv(700, "100", "300", "390000", "764500"),
    dtv(700, "500", "350", "393000", "764500"),
    dtv(702, "200", "100", "323015.5", "1170200"),
    dtv(900000, "1", "1", "900000", "900000"),
])


# ---- The station files these tables give -------------------------------------

def text(b, s):
    e = s.encode("utf-8")
    if len(e) > 255:
        n = 255
        while n > 0 and (e[n] & 0xC0) == 0x80:
            n -= 1
        e = e[:n]
    b += struct.pack("<B", len(e)) + e


def am_record(r):
    b = bytearray()
    for k in ("mode", "call", "city", "country", "dayDate", "nightDate", "op", "pattern", "state"):
        text(b, r.get(k, ""))
    for k in ("app", "aug", "fac", "towersDay", "towersNight"):
        b += struct.pack("<I", r.get(k, 0) & 0xFFFFFFFF)
    for k in ("freq", "lat", "lon", "powerDay", "powerNight", "augDay", "augNight", "stdDay", "stdNight",
              "theoDay", "theoNight"):
        b += struct.pack("<d", float(r.get(k, 0)))
    b += struct.pack("<B", 1 if r.get("dir") else 0)
    return b


def fm_record(r):
    b = bytearray()
    for k in ("call", "city", "state", "country", "cls"):
        text(b, r.get(k, ""))
    for k in ("fac", "channel"):
        b += struct.pack("<I", r.get(k, 0) & 0xFFFFFFFF)
    for k in ("freq", "lat", "lon", "horz", "vert", "stamp"):
        b += struct.pack("<d", float(r.get(k, 0)))
    return b


def tv_record(r):
    b = bytearray()
    for k in ("call", "city", "state", "country"):
        text(b, r.get(k, ""))
    b += struct.pack("<I", r.get("fac", 0))
    b += struct.pack("<dd", r.get("lat", 0), r.get("lon", 0))
    b += struct.pack("<II", r.get("rf", 0), r.get("virtual", 0))
    b += struct.pack("<ddd", r.get("freq", 0), r.get("erp", 0), r.get("haat", 0))
    for k in ("status", "type", "network", "dma"):
        text(b, r.get(k, ""))
    b += struct.pack("<d", 0.0)
    return b


def station_file(name, records, make):
    data = struct.pack("<II", 1, len(records)) + b"".join(make(r) for r in records)
    with open(os.path.join(out, "golden", name), "wb") as f:
        f.write(data)


DAY = 86400
def moment(y, m, d):   # seconds from 1904-01-01 to that day
    import datetime
    return (datetime.date(y, m, d) - datetime.date(1904, 1, 1)).days * DAY


station_file("AM-stations.dat", [
    dict(mode="ND", call="WAAA", city="PHILADELPHIA", country="US", dayDate="03/15/2010", nightDate="03/16/2010",
         op="N", pattern="N", state="PA", app=1001, aug=1, fac=500, towersDay=1, towersNight=2, freq=1470.0,
         lat=40 + 30 / 60 + 0 / 3600, lon=-(75 + 15 / 60 + 36 / 3600), powerDay=1.0, powerNight=0.25,
         augDay=100, augNight=50, stdDay=110, stdNight=55, theoDay=120, theoNight=60, dir=False),
    dict(mode="DA", call="WBBB", city="WASHINGTON", country="US", dayDate="1/2/2011", nightDate="12/31/2009",
         op="D", pattern="S", state="DC", app=1002, aug=2, fac=501, towersDay=3, towersNight=4, freq=1500.0,
         lat=38 + 0 / 60 + 0 / 3600, lon=-(77 + 0 / 60 + 0 / 3600), powerDay=5, powerNight=1,
         augDay=200, augNight=70, stdDay=210, stdNight=71, theoDay=220, theoNight=72, dir=True),
    dict(mode="ND", call="WCCC", city="PERTH", country="AS", dayDate="", nightDate="07/04/2012",
         op="U", pattern="", state="", app=1004, aug=0, fac=502, towersDay=1, towersNight=1, freq=1000.0,
         lat=-(35 + 15 / 60 + 0 / 3600), lon=100 + 0 / 60 + 0 / 3600, powerDay=5, powerNight=5),
    dict(mode="DA", call="WFFF", city="BOISE", country="US", dayDate="n/a", op="D", state="ID", app=1010,
         fac=505, freq=800.0, lat=0.0, lon=-12.5, powerDay=12.5),
], am_record)

station_file("FM-stations.dat", [
    dict(call="WFMA", city="PHILADELPHIA", state="PA", country="US", cls="B", fac=600, channel=202, freq=88.3,
         lat=39 + 57 / 60 + 0 / 3600, lon=-(75 + 9 / 60 + 36 / 3600), horz=50.0, vert=6.0,
         stamp=moment(2015, 1, 1)),
    dict(call="W250XY", city="TRENTON", state="NJ", country="US", cls="D", fac=601, channel=250, freq=97.9,
         lat=-89.0, lon=-(179 + 59 / 60 + 0 / 3600), horz=0.25, vert=0.25, stamp=moment(2010, 3, 15)),
    dict(call="WDUP", city="OLDTOWN", state="ME", country="US", fac=604, freq=99.5),
    dict(call="WDUP", city="NEWTOWN", state="ME", country="US", cls="A", fac=604, channel=258, freq=99.5,
         lat=44 + 30 / 60 + 0 / 3600, lon=-(69 + 0 / 60 + 0 / 3600), horz=3.0, vert=3.0,
         stamp=moment(2005, 5, 5)),
    dict(call="WPRX", city="PE\u00d1UELAS", state="PR", country="US", cls="A", fac=605, channel=0, freq=12.5,
         lat=18 + 0 / 60 + 0 / 3600, lon=-(66 + 30 / 60 + 0 / 3600), horz=0.0, vert=0.0,
         stamp=moment(2011, 1, 2)),
    dict(call="KLONG", city=long_city, state="TX", country="US", fac=606, freq=0.0, horz=0.1),
], fm_record)

station_file("TV-stations.dat", [
    dict(call="WTVA", city="BALTIMORE", state="md", country="US", fac=700, lat=39 + 30 / 60 + (0 + 0) / 3600,
         lon=-(76 + 45 / 60 + (0 + 0) / 3600), rf=38, virtual=2, freq=614.0, erp=500.0, haat=350.0,
         status="LICEN", type="M", network="ABC", dma="BALTIMORE"),
    dict(call="WTVB", city="WASHINGTON", state="DC", country="US", fac=701, rf=7, virtual=0, freq=174.0,
         status="LICEN", type="M"),
    dict(call="XHTV", city="TIJUANA", state="", country="MX", fac=702, lat=32 + 30 / 60 + (15 + 0.5) / 3600,
         lon=-(117 + 2 / 60 + (0 + 0) / 3600), rf=21, freq=512.0, erp=200.0, haat=100.0),
], tv_record)

if zip_path:
    with zipfile.ZipFile(zip_path, "w", zipfile.ZIP_DEFLATED) as z:
        for name in ("am_ant_sys.dat", "am_eng_data.dat", "facility.dat", "fm_eng_data.dat",
                     "dtv_channel_assignments.dat"):
            z.write(os.path.join(out, "fcc", name), name)
    # The same tables with facility.dat grown by 60 MB of rows of its shape
    # (facilities of other services): an update that runs long enough to be
    # stopped midway.
    big_path = os.path.join(os.path.dirname(zip_path), "all-cdbs-files-big.zip")
    with zipfile.ZipFile(big_path, "w", zipfile.ZIP_DEFLATED, compresslevel=1) as z:
        for name in ("am_ant_sys.dat", "am_eng_data.dat", "facility.dat", "fm_eng_data.dat",
                     "dtv_channel_assignments.dat"):
            data = open(os.path.join(out, "fcc", name), "rb").read()
            if name == "facility.dat":
                pad = b"".join(row(30, {1: "TOWN", 2: "PA", 6: "KPAD%d" % i, 7: "5", 9: "US", 10: "88.1",
                                        11: "AM", 15: 800000 + i % 100000, 17: "LICEN"}) for i in range(10000))
                data += pad * 60   # about 60 MB
            z.writestr(zipfile.ZipInfo(name, date_time=(2020, 10, 1, 0, 0, 0)), data,
                       compress_type=zipfile.ZIP_DEFLATED)
