#!/bin/sh
# Makes every world picture the map windows draw, from the NASA Visible Earth
# picture that Debian's xplanet-images ships (equirectangular, 180 W at the
# left edge, 90 N at the top):
#   resources/Map4p.jpg    720 x 512, stretched: grayline and propagation maps
#   resources/map1600.png  1600 x 800: satellite tracking map
# Needs the packages xplanet-images and imagemagick; the build does not.
set -e
cd "$(dirname "$0")/.."
SRC=/usr/share/xplanet/images/earth.jpg
[ -f "$SRC" ] || { echo "missing $SRC (apt-get install xplanet-images)"; exit 1; }
convert "$SRC" -filter Lanczos -resize '720x512!' -strip -quality 92 resources/Map4p.jpg
convert "$SRC" -filter Lanczos -resize '1600x800!' -strip -define png:compression-level=9 resources/map1600.png
ls -l resources/Map4p.jpg resources/map1600.png
