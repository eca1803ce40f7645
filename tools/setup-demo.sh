#!/usr/bin/env bash
# Prepares the demo folder: a folder standing for the C: drive with the machine configuration.
# Usage: tools/setup-demo.sh BUILD_DIR DEMO_DIR
set -euo pipefail
BUILD=$1; DEMO=$2
mkdir -p "$DEMO/C"
DEMO=$(cd "$DEMO" && pwd)

# Demo databases: till "LumivarTILL" and main "Lumivar" in $DEMO/data (server "sqlite:$DEMO/data").
# Built once; a half-built pair is rebuilt.
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mkdir -p "$DEMO/data"
if [ ! -f "$DEMO/data/LumivarTILL.db" ] || [ ! -f "$DEMO/data/Lumivar.db" ]; then
  "$BUILD/lvq_makedb" --demo --force --schema-dir "$ROOT/db" \
    --till "$DEMO/data/LumivarTILL.db" --main "$DEMO/data/Lumivar.db"
fi

# Machine configuration of the demo till, encoded by the program's own encoder.
# The Windows folder keeps the date and number settings that start-up writes.
# LVQ_DEMO_PRINTER names the till's label printer (a CUPS queue) for the raw label type.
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
PrtString0=${LVQ_DEMO_PRINTER:-}
CNF
