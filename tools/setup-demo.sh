#!/usr/bin/env bash
# Prepares the demo folder: a folder standing for the C: drive with the machine configuration.
# Usage: tools/setup-demo.sh BUILD_DIR DEMO_DIR
set -euo pipefail
BUILD=$1; DEMO=$2
mkdir -p "$DEMO/C"

# Demo databases: till "LumivarTILL" and main "Lumivar" in $DEMO/data (server "sqlite:$DEMO/data").
# Built once; a half-built pair is rebuilt.
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mkdir -p "$DEMO/data"
if [ ! -f "$DEMO/data/LumivarTILL.db" ] || [ ! -f "$DEMO/data/Lumivar.db" ]; then
  "$BUILD/lvq_makedb" --demo --force --schema-dir "$ROOT/db" \
    --till "$DEMO/data/LumivarTILL.db" --main "$DEMO/data/Lumivar.db"
fi
