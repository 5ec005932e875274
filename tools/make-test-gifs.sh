#!/bin/sh
# Makes the small one-colour GIF pictures the graph and image viewer tests
# serve (Qt reads GIF but cannot write it). Needs ImageMagick's convert
# (Debian package imagemagick). Run once from the source tree's top; the
# results are committed.
set -e
cd "$(dirname "$0")/.."
convert -size 200x100 xc:'#3366cc' conditions/graphs/tests/fixtures/plot-200x100.gif
convert -size 300x200 xc:'#cc6633' conditions/images/tests/fixtures/picture-300x200.gif
