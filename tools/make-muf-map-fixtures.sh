#!/bin/sh
# Makes the tiny GIF maps the MUF calculator's tests serve (Qt reads GIF but
# cannot write it). Each map has a 118-row title band in another colour than
# the map below it, as the real foF2 and hmF2 maps do:
#   fof2.gif   600 x 480, rows 0-117 red, rows 118-479 blue
#   hmf2.gif   600 x 480, rows 0-117 yellow, rows 118-479 green
#   short.gif  600 x 118, nothing left below the band
# Needs imagemagick; the build does not.
set -e
cd "$(dirname "$0")/../propagation/tests/data"
convert -size 600x118 xc:'rgb(255,0,0)' -size 600x362 xc:'rgb(0,0,255)' -append -strip fof2.gif
convert -size 600x118 xc:'rgb(255,255,0)' -size 600x362 xc:'rgb(0,128,0)' -append -strip hmf2.gif
convert -size 600x118 xc:'rgb(255,0,255)' -strip short.gif
ls -l fof2.gif hmf2.gif short.gif
