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

# apt_get [sudo] ARGS...: apt-get, waiting while another process (an unattended upgrade, a
# second apt) holds the package lock, up to LVQ_APT_WAIT seconds (300); any other failure
# ends at once.
apt_get() {
  local sudo=() out rc waited=0 limit=${LVQ_APT_WAIT:-300}
  if [ "${1:-}" = sudo ]; then sudo=(sudo); shift; fi
  while :; do
    rc=0
    out=$("${sudo[@]}" apt-get "$@" 2>&1) || rc=$?
    if [ $rc -eq 0 ]; then
      [ -z "$out" ] || printf '%s\n' "$out"
      return 0
    fi
    if ! grep -qiE 'could not get lock|unable to (acquire|lock)' <<<"$out"; then
      printf '%s\n' "$out" >&2
      return $rc
    fi
    if [ "$waited" -ge "$limit" ]; then
      printf '%s\n' "$out" >&2
      cat >&2 <<MSG
$(basename "$0"): gave up after waiting ${limit} s for the package lock; another process
(an unattended upgrade, a second apt) still holds it. Nothing was installed. Run the same
command again once that process has ended, or wait longer: LVQ_APT_WAIT=1800 $0
MSG
      return $rc
    fi
    if [ "$waited" -eq 0 ]; then
      echo "Another process holds the package lock; waiting for it (up to ${limit} s)..." >&2
    fi
    sleep 5
    waited=$((waited + 5))
  done
}

install_missing() {
  local missing=() p
  for p in "${PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
  done
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    apt_get $sudo update -qq
    DEBIAN_FRONTEND=noninteractive apt_get $sudo install -y -qq --no-install-recommends "${missing[@]}"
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

# Build and test jobs: LVQ_JOBS, else one per core.
build_jobs() {
  if [[ "${LVQ_JOBS:-}" =~ ^[1-9][0-9]*$ ]]; then
    echo "$LVQ_JOBS"
  else
    nproc
  fi
}

# build [TARGET...]: everything, or only the targets named.
build() {
  if [ ! -f "$BUILD/build.ninja" ]; then
    # shellcheck disable=SC2086 # LVQ_CMAKE_ARGS holds several options
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${LVQ_CMAKE_ARGS:-}
  fi
  if [ $# -gt 0 ]; then
    cmake --build "$BUILD" -j "$(build_jobs)" --target "$@"
  else
    cmake --build "$BUILD" -j "$(build_jobs)"
  fi
}
