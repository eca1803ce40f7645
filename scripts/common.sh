# Shared by demo.sh and test.sh: install what a fresh Debian 12 machine lacks, then build.
# shellcheck shell=bash
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${LVQ_BUILD_DIR:-$ROOT/build}

PACKAGES=(cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-declarative-dev libqt6sql6-sqlite libqt6sql6-odbc
  libsqlite3-dev sqlite3 tdsodbc libsqliteodbc odbcinst unixodbc-dev libzint-dev libcups2-dev libgl-dev
  cups cups-client cups-bsd zbar-tools poppler-utils fonts-dejavu-core
  libharfbuzz-dev zlib1g-dev)
# Free fonts with the metrics of the ones the windows were laid out for (Arial, Tahoma),
# and a rounded bold one for the main window's title.
PACKAGES+=(fonts-liberation fonts-wine fonts-comfortaa)
# A small font of Chinese and Japanese characters: what the label fonts lack
# is drawn from it, on screen and in PDF files alike.
PACKAGES+=(fonts-wqy-microhei)

install_missing() {
  local missing=() p
  for p in "${PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
  done
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
  # The ODBC driver manager finds the SQL Server driver by the name "FreeTDS";
  # a non-interactive install of tdsodbc does not always register it.
  if ! odbcinst -q -d -n FreeTDS >/dev/null 2>&1; then
    $sudo odbcinst -i -d -f /usr/share/tdsodbc/odbcinst.ini
  fi
  # The tests run the same ODBC path through the SQLite driver ("SQLite3").
  if ! odbcinst -q -d -n SQLite3 >/dev/null 2>&1; then
    $sudo odbcinst -i -d -f /usr/share/sqliteodbc/unixodbc.ini
  fi
}

# build [TARGET...]: everything, or only the targets named.
build() {
  if [ ! -f "$BUILD/build.ninja" ]; then
    # shellcheck disable=SC2086 # LVQ_CMAKE_ARGS holds several options
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${LVQ_CMAKE_ARGS:-}
  fi
  if [ $# -gt 0 ]; then
    cmake --build "$BUILD" -j "$(nproc)" --target "$@"
  else
    cmake --build "$BUILD" -j "$(nproc)"
  fi
}
