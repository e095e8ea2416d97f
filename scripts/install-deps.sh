#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and any package named on the command
# line (`make format` asks for clang-format); only what is missing, so it is safe to run again.
set -euo pipefail
packages=(
  "$@"
  g++ cmake ninja-build make pkg-config
  qt6-base-dev qt6-base-private-dev qt6-translations-l10n libqt6sql6-sqlite libsqlite3-dev
  libcurl4-openssl-dev libarchive-dev libsodium-dev libzip-dev
  googletest libgtest-dev libgmock-dev
  python3-pyftpdlib python3-aiosmtpd python3-openpyxl
  poppler-utils fonts-liberation libarchive-tools zip clang-format python3 sqlite3 rsync
  xvfb openbox x11-utils xdotool
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
