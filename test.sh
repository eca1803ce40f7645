#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest.
#   ./test.sh [--sanitize] [ctest options]
# --sanitize builds into build-sanitize with the address and undefined-behaviour
# sanitizers; any report fails the test that made it.
if [ "${1:-}" = "--sanitize" ]; then
  shift
  export LVQ_BUILD_DIR="$(cd "$(dirname "$0")" && pwd)/build-sanitize"
  export LVQ_CMAKE_ARGS="-DLVQ_SANITIZE=ON"
  supp="$(cd "$(dirname "$0")" && pwd)/tests/sanitize/lsan.supp"
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1"
  export LSAN_OPTIONS="suppressions=$supp:print_suppressions=0"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
fi
source "$(dirname "$0")/scripts/common.sh"
install_missing
build
cd "$BUILD"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(build_jobs)" "$@"
