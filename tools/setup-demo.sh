#!/usr/bin/env bash
# Prepares the demo folder: a folder standing for the C: drive with the machine configuration.
# Usage: tools/setup-demo.sh BUILD_DIR DEMO_DIR
set -euo pipefail
BUILD=$1; DEMO=$2
mkdir -p "$DEMO/C"
DEMO=$(cd "$DEMO" && pwd)

# Demo databases: till "LumivarTILL" and main "Lumivar" in $DEMO/data (server "sqlite:$DEMO/data").
# Built once; a half-built pair is rebuilt. To start again from nothing, remove $DEMO/data.
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mkdir -p "$DEMO/data"
if [ ! -f "$DEMO/data/LumivarTILL.db" ] || [ ! -f "$DEMO/data/Lumivar.db" ]; then
  "$BUILD/lvq_makedb" --demo --force --schema-dir "$ROOT/db" \
    --till "$DEMO/data/LumivarTILL.db" --main "$DEMO/data/Lumivar.db"
fi
# The report layouts of db/reports/ are loaded on every run, each replacing the template
# row of its name: a new or changed layout is in the demo at the next start.
"$BUILD/lvq_makedb" --layouts --till "$DEMO/data/LumivarTILL.db" --reports-dir "$ROOT/db/reports"

# LVQ_DEMO_PRINTER names the till's label printer (a CUPS queue) for the raw label type.
# It is kept in the demo folder for the runs that do not give it; set empty, it goes.
PRINTER_FILE="$DEMO/label-printer"
if [ -n "${LVQ_DEMO_PRINTER+set}" ]; then
  if [ -n "$LVQ_DEMO_PRINTER" ]; then
    printf '%s\n' "$LVQ_DEMO_PRINTER" >"$PRINTER_FILE"
  else
    rm -f "$PRINTER_FILE"
  fi
fi
PRINTER=
if [ -f "$PRINTER_FILE" ]; then
  PRINTER=$(head -n 1 "$PRINTER_FILE")
fi

# Machine configuration of the demo till, encoded by the program's own encoder.
# The Windows folder keeps the date and number settings that start-up writes.
CNF_DIR="$DEMO/C/Program Files (x86)/Common Files/Microsoft Shared/MSHelp16"
mkdir -p "$CNF_DIR" "$DEMO/C/Windows"
"$BUILD/lvq_encode" - "$CNF_DIR/MSHelp24.cnf" <<CNF
[HelpConfig]
Connect=SQLOLEDB.1
Config=sqlite:$DEMO/data
Identify=sa
Access=demo
Link=LumivarTILL

[HelpRemote]
Connect=SQLOLEDB.1
Config=sqlite:$DEMO/data
Identify=sa
Access=demo
Link=Lumivar

[HelpSet]
MainCode=01
HelpCode=01
MainHelpCode=01
CapCode=01
CapName=DEMO
CapMode=K
HelpType=
InitPswd=QJT847
PrtString0=$PRINTER
CNF
