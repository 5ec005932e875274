#!/usr/bin/env python3
"""Checks the layouts of the schedule window's data files.

    tools/check-schedule-data.py [RESOURCES_DIR]

Exits non-zero, naming file and line, when a file breaks its layout:
  eibi-sked.csv    header line; every further line has a frequency, a time
                   span HHMM-HHMM and at least eight ";"-separated fields;
                   Mac OS Roman (no byte 0x00); CR LF line ends
  LANGUAGE.txt     UTF-8, CR LF; blanks in columns 1-3; code in 4-6; name from 10
  COUNTRY.txt      UTF-8, CR LF; blanks in 1-3; code in 4-6, blanks 7-8; name from 9
  TRANSMITTER.txt  UTF-8, CR LF; blanks in 1-3; a country label "CCC:" ends at
                   column 5-7 or columns 4-8 are blank; site part from column 9
"""
import os
import re
import sys

errors = []


def fail(name, n, why):
    errors.append("%s:%d: %s" % (name, n, why))


def lines_crlf(path, name):
    data = open(path, "rb").read()
    if not data.endswith(b"\r\n"):
        fail(name, 0, "does not end with CR LF")
    body = data[:-2] if data.endswith(b"\r\n") else data
    raw = body.split(b"\r\n")
    for n, l in enumerate(raw, 1):
        if b"\n" in l or b"\r" in l:
            fail(name, n, "line end is not CR LF")
    return raw


def check_codes(folder, name, name_col):
    raw = lines_crlf(os.path.join(folder, name), name)
    for n, b in enumerate(raw, 1):
        try:
            l = b.decode("utf-8")
        except UnicodeDecodeError:
            fail(name, n, "not UTF-8")
            continue
        if not l.startswith("   "):
            fail(name, n, "columns 1-3 are not blank")
        code = l[3:6]
        if code.strip() and not re.match(r"^[A-Za-z0-9-]{1,3} *$", code):
            fail(name, n, "code %r is not in columns 4-6" % code)
        if l[6:name_col - 1].strip():
            fail(name, n, "name does not start at column %d" % name_col)


def check_sites(folder):
    name = "TRANSMITTER.txt"
    raw = lines_crlf(os.path.join(folder, name), name)
    for n, b in enumerate(raw, 1):
        try:
            l = b.decode("utf-8")
        except UnicodeDecodeError:
            fail(name, n, "not UTF-8")
            continue
        if not l.startswith("   "):
            fail(name, n, "columns 1-3 are not blank")
        label = l[3:8]
        if not (re.match(r"^[A-Z0-9]{1,3}: *$", label) or label.strip() == ""):
            fail(name, n, "columns 4-8 hold neither a country label nor blanks: %r" % label)
        if not l[8:].strip():
            fail(name, n, "no site part from column 9")


def check_sked(folder):
    name = "eibi-sked.csv"
    raw = lines_crlf(os.path.join(folder, name), name)
    if not raw or not raw[0].startswith(b"kHz"):
        fail(name, 1, "no header line")
    for n, b in enumerate(raw[1:], 2):
        if b"\0" in b:
            fail(name, n, "NUL byte")
        f = b.split(b";")
        if len(f) < 8:
            fail(name, n, "fewer than eight fields")
            continue
        if not re.match(rb"^\d+(\.\d+)?$", f[0]):
            fail(name, n, "frequency %r" % f[0])
        if not re.match(rb"^\d{4}-\d{4}$", f[1]):
            fail(name, n, "time span %r" % f[1])


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    check_codes(folder, "LANGUAGE.txt", 10)
    check_codes(folder, "COUNTRY.txt", 9)
    check_sites(folder)
    check_sked(folder)
    for e in errors[:50]:
        print(e)
    if errors:
        print("%d layout errors" % len(errors))
        sys.exit(1)
    print("schedule data: layouts hold")


if __name__ == "__main__":
    main()
