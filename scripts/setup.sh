#!/usr/bin/env bash
# Everything a fresh Debian 12 machine needs before the program or the tests can run:
# packages, the build (with the program folder and its local database) and the demo stand-in host.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD=${BRX_BUILD_DIR:-$ROOT/build}

bash scripts/install-deps.sh
# BRX_WERROR=ON (CI) makes every compiler warning an error.
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBRX_WARNINGS_AS_ERRORS="${BRX_WERROR:-OFF}" >/dev/null
cmake --build "$BUILD" -j "$(nproc)"

# The demo host: one SQLite file per library and an odbc.ini with the DSNs KW19 and KW28.
if [ -f standin/build_host.py ]; then
  python3 standin/build_host.py --demo --extension "$BUILD/standin/libbrxhost.so" "$BUILD/host"
fi
