#!/usr/bin/env bash
# Sets everything up and starts the program against the demo host.
# Without a display it runs headless for a few seconds and ends (a smoke run).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD=${BRX_BUILD_DIR:-$(pwd)/build}
export BRX_PROGRAM_DIR="$BUILD/program"
export ODBCINI="$BUILD/host/odbc.ini"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Brak ekranu: program uruchomiony bez okna (QT_QPA_PLATFORM=offscreen) na 5 sekund."
  export QT_QPA_PLATFORM=offscreen BRX_SMOKE_EXIT_MS=${BRX_SMOKE_EXIT_MS:-5000}
fi
exec "$BUILD/program/ReportsBRX" "$@"
