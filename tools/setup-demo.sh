#!/usr/bin/env bash
# Prepares the demo folder: a folder standing for the C: drive with the machine configuration.
# Usage: tools/setup-demo.sh BUILD_DIR DEMO_DIR
set -euo pipefail
BUILD=$1; DEMO=$2
mkdir -p "$DEMO/C"
