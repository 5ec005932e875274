#!/usr/bin/env python3
"""Makes the schedule window's data in resources/ from the public EiBi files.

    tools/make-schedule-data.py SKED.csv README.TXT [OUT_DIR]

SKED.csv   an EiBi schedule database (sked-XNN.csv, ISO-8859-1)
README.TXT the EiBi README.TXT of a season (UTF-8 or ISO-8859-1), holding the
           language, country and transmitter-site code lists
OUT_DIR    default: the repository's resources/

Writes:
  eibi-sked.csv    the schedule, re-encoded as Mac OS Roman (characters that
                   Mac OS Roman lacks become "?"), CR LF line ends
  LANGUAGE.txt     code in columns 4-6, name from column 10
  COUNTRY.txt      code in columns 4-6, name from column 9
  TRANSMITTER.txt  "CCC:" country labels in columns 4-7, site part from column 9
The three code files are UTF-8 with CR LF line ends. Only the list lines go
in: headings, prose, blank lines and the trailing note stay out, since the
program reads every line of these files as a list line.
"""
import os
import re
import sys


def read_text(path):
    data = open(path, "rb").read()
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return data.decode("latin-1")


def section(lines, start_pat, end_pat):
    """Lines from the first matching start_pat to the first end_pat after it, both included."""
    start = next(i for i, l in enumerate(lines) if re.match(start_pat, l))
    end = next(i for i in range(start, len(lines)) if re.match(end_pat, lines[i]))
    return [l.rstrip("\r") for l in lines[start:end + 1] if l.strip()]


def write_crlf(path, lines, encoding="utf-8"):
    with open(path, "wb") as f:
        for l in lines:
            f.write(l.encode(encoding) + b"\r\n")


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    sked, readme = sys.argv[1], sys.argv[2]
    out = sys.argv[3] if len(sys.argv) > 3 else os.path.join(os.path.dirname(__file__), "..", "resources")

    lines = read_text(readme).split("\n")
    # Language codes: from "-CW" to the last entry before the country heading.
    lang = section(lines, r"^   -CW   ", r"^         Zomi-Chin: ")
    country = section(lines, r"^   ABW  Aruba", r"^   ZWE  Zimbabwe")
    sites = section(lines, r"^   AFG: ", r"^   ZWE: ")
    write_crlf(os.path.join(out, "LANGUAGE.txt"), lang)
    write_crlf(os.path.join(out, "COUNTRY.txt"), country)
    write_crlf(os.path.join(out, "TRANSMITTER.txt"), sites)

    text = open(sked, "rb").read().decode("latin-1")
    rows = text.replace("\r\n", "\n").replace("\r", "\n").split("\n")
    if rows and rows[-1] == "":
        rows.pop()
    with open(os.path.join(out, "eibi-sked.csv"), "wb") as f:
        for r in rows:
            f.write(r.encode("mac_roman", errors="replace") + b"\r\n")
    print("LANGUAGE.txt %d, COUNTRY.txt %d, TRANSMITTER.txt %d lines; eibi-sked.csv %d lines"
          % (len(lang), len(country), len(sites), len(rows)))


if __name__ == "__main__":
    main()
