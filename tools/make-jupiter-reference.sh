#!/bin/sh
# Makes jupiter/tests/data/reference.csv, the positions the Jupiter
# calculators are tested against: Sun and Jupiter from Debian's python3-ephem
# (tools/make-jupiter-reference.py), Jupiter's CML and Io phase from the npm
# package astronomy-engine (tools/make-jupiter-reference.mjs). Run by hand;
# the tests read the committed file and need neither.
set -e
here=$(cd "$(dirname "$0")" && pwd)
out="$here/../jupiter/tests/data/reference.csv"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/make-jupiter-reference.mjs" "$work/"
/usr/bin/python3 "$here/make-jupiter-reference.py" > "$work/ephem.csv"
cd "$work"
npm install --no-save --silent --no-audit --no-fund astronomy-engine@2.1.19
node make-jupiter-reference.mjs < ephem.csv > "$out"
