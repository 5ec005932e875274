#!/usr/bin/env python3
"""Writes the zip archives the unpacking tests read into the folder given.

Each archive is made with Python's zipfile, then some are damaged on purpose.
Also writes large.extracted: big.dat as zipfile itself extracts it.
"""
import os
import random
import struct
import sys
import zipfile

out = sys.argv[1]
os.makedirs(out, exist_ok=True)
P = lambda n: os.path.join(out, n)


def info(name, date=(2010, 3, 15, 12, 30, 2), system=None, attr=None):
    zi = zipfile.ZipInfo(name, date_time=date)
    zi.compress_type = zipfile.ZIP_DEFLATED
    if system is not None:
        zi.create_system = system
    if attr is not None:
        zi.external_attr = attr
    return zi


# Top-level files, a nested file without folder entries, a folder entry.
with zipfile.ZipFile(P("normal.zip"), "w") as z:
    z.writestr(info("one.dat", (2011, 1, 2, 3, 4, 6)), b"first|table|\r\n")
    z.writestr(info("two.dat", (2009, 12, 31, 23, 58, 0)), b"")
    z.writestr(info("x/y/z.dat"), b"nested\n")
    z.writestr(info("docs/", (2005, 6, 7, 8, 9, 10)), b"")

# Names that try to leave the folder, and a link.
with zipfile.ZipFile(P("hostile.zip"), "w") as z:
    z.writestr(info("/abs.dat"), b"abs")
    z.writestr(info("a//b.dat"), b"ab")
    z.writestr(info("../escape.dat"), b"escaped")
    z.writestr(info("a/../../x.dat"), b"escaped too")
    z.writestr(info("c/../d.dat"), b"dotdot inside")
    z.writestr(info("link.dat", system=3, attr=(0o120777 << 16)), b"/etc/passwd")
    z.writestr(info("linkdir", system=3, attr=(0o120777 << 16)), b"..")
    z.writestr(info("ok.dat"), b"ok")

# One entry of several pieces, compressible but not trivially so.
rnd = random.Random(17)
big = bytearray()
while len(big) < 3_500_000:
    big += ("%d|%s|%0.4f|\r\n" % (rnd.randrange(10**6), "K" + "".join(rnd.choice("ABCDEFGHIJ") for _ in range(3)),
                                   rnd.random() * 100)).encode()
with zipfile.ZipFile(P("large.zip"), "w") as z:
    z.writestr(info("big.dat"), bytes(big))
with zipfile.ZipFile(P("large.zip")) as z:
    with open(P("large.extracted"), "wb") as f:
        f.write(z.read("big.dat"))

# A name no folder can hold (too long), after one good entry.
with zipfile.ZipFile(P("longname.zip"), "w") as z:
    z.writestr(info("fine.dat"), b"fine")
    z.writestr(info("n" * 300 + ".dat"), b"too long")

# A valid archive with no entries, a 0-byte file, an HTML error page.
with zipfile.ZipFile(P("noentries.zip"), "w"):
    pass
open(P("zero.zip"), "wb").close()
with open(P("page404.zip"), "wb") as f:
    f.write(b"<html><head><title>404 Not Found</title></head><body><h1>Not Found</h1></body></html>\n")

# Two entries; the second one's CRC is wrong in both headers.
with zipfile.ZipFile(P("badcrc.zip"), "w") as z:
    z.writestr(info("good.dat"), b"good data\n")
    z.writestr(info("bad.dat"), b"these bytes do not match the stored CRC\n" * 50)
data = bytearray(open(P("badcrc.zip"), "rb").read())
for sig, off in ((b"PK\x03\x04", 14), (b"PK\x01\x02", 16)):
    pos = -1
    while True:
        pos = data.find(sig, pos + 1)
        if pos < 0:
            break
        name_len = struct.unpack_from("<H", data, pos + (26 if sig == b"PK\x03\x04" else 28))[0]
        name_at = pos + (30 if sig == b"PK\x03\x04" else 46)
        if data[name_at:name_at + name_len] == b"bad.dat":
            crc = struct.unpack_from("<I", data, pos + off)[0]
            struct.pack_into("<I", data, pos + off, crc ^ 0x5A5A5A5A)
open(P("badcrc.zip"), "wb").write(bytes(data))

# Compressed data damaged in the middle of the large entry.
data = bytearray(open(P("large.zip"), "rb").read())
mid = len(data) // 2
for i in range(mid, mid + 64):
    data[i] = 0xFF
open(P("corrupt.zip"), "wb").write(bytes(data))

# Cut off: the first two thirds of the large archive.
data = open(P("large.zip"), "rb").read()
open(P("truncated.zip"), "wb").write(data[: len(data) * 2 // 3])

# A stored entry whose data stops halfway: the directory at the end is whole
# and still promises 2,000,000 bytes.
with zipfile.ZipFile(P("cut.zip"), "w") as z:
    zi = zipfile.ZipInfo("short.dat", date_time=(2010, 3, 15, 12, 30, 2))
    zi.compress_type = zipfile.ZIP_STORED
    z.writestr(zi, bytes(range(256)) * (2_000_000 // 256) + bytes(2_000_000 % 256))
data = bytearray(open(P("cut.zip"), "rb").read())
start = 30 + len(b"short.dat")
del data[start + 1_000_000:start + 2_000_000]
eocd = data.rfind(b"PK\x05\x06")
cd = struct.unpack_from("<I", data, eocd + 16)[0]
struct.pack_into("<I", data, eocd + 16, cd - 1_000_000)
open(P("cut.zip"), "wb").write(bytes(data))
