#!/usr/bin/env bash
# Installs what is missing, builds, prepares the demo and starts the program on it.
source "$(dirname "$0")/scripts/common.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ]; then
  echo "demo.sh: no display (set DISPLAY, e.g. run under Xvfb) - the program needs a screen." >&2
  exit 1
fi
install_missing
build
DEMO=${LVQ_DEMO_DIR:-$ROOT/demo}
"$ROOT/tools/setup-demo.sh" "$BUILD" "$DEMO"
export LABELPRINT_SYSTEM_DRIVE="$DEMO/C"
exec "$BUILD/labelprint" "$@"
