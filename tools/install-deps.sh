#!/bin/sh
# Installs the Debian 12 packages the build and the tests need; does nothing
# when they are all present, so it is safe to run before every build.
set -e
PKGS="build-essential cmake pkg-config
qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libqt6dbus6 libqt6svg6
libcurl4-openssl-dev libsqlite3-dev sqlite3 libminizip-dev zlib1g-dev
libenchant-2-dev hunspell-en-us
googletest libgtest-dev libgmock-dev libbenchmark-dev
python3 python3-pyftpdlib openssl ca-certificates
xvfb xauth fonts-dejavu-core fonts-dejavu-extra ccache
python3-dbusmock dbus-daemon"
# make fuzz also needs clang with its fuzzer and sanitizer runtimes.
if [ "${1:-}" = fuzz ]; then PKGS="$PKGS clang-14 libclang-rt-14-dev"; fi
missing=""
for p in $PKGS; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends $missing
