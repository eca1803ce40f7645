#!/usr/bin/env bash
# Installs what is missing, builds the program and the demo tools, prepares the demo
# and starts the program on it.
source "$(dirname "$0")/scripts/common.sh"
# Xvfb and a window manager for a machine without a screen.
install_missing xvfb openbox
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ]; then
  cat >&2 <<'MSG'
demo.sh: no display - the program needs a screen. On a machine without one, start a
virtual screen with a window manager and run the demo on it:
    Xvfb :99 -screen 0 1280x1024x24 &
    DISPLAY=:99 openbox &
    DISPLAY=:99 ./demo.sh
MSG
  exit 1
fi
build labelprint lvq_makedb lvq_encode lvq_sqlcmd
DEMO=${LVQ_DEMO_DIR:-$ROOT/demo}
"$ROOT/tools/setup-demo.sh" "$BUILD" "$DEMO"
export LABELPRINT_SYSTEM_DRIVE="$DEMO/C"
cat <<'MSG'
labelprint: log in as user DEMO with password DEMO.
  The label list opens a second later. Try first: Ins, type PW100-1L and Enter, Enter in
  No. of Labels (or F10) to save the line; pick "S - Shelf labels 3 x 8" as label type and
  press F10 for a preview. A GRV number (e.g. 1234, Enter) or a promotion number (e.g. 1,
  Tab) typed in its field is checked; its "Import GRV Lines" or "Import Promo Lines" button
  then adds the lines. F8 adds the price changes of a time range.
MSG
exec "$BUILD/labelprint" "$@"
