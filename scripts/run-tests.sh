#!/usr/bin/env bash
# Sets everything up and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD=${BRX_BUILD_DIR:-$(pwd)/build}
ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" "$@"
