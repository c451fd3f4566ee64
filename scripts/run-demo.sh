#!/usr/bin/env bash
# Sets everything up and starts the program against the demo host.
# Without a display it runs headless for a few seconds and ends (a smoke run). Arguments go to the program, so
# `scripts/run-demo.sh software PLQK0PD04` runs an unattended job on the demo.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD=${BRX_BUILD_DIR:-$(pwd)/build}
export BRX_PROGRAM_DIR="$BUILD/program"
export ODBCINI="$BUILD/host/odbc.ini"
# The demo's data end in December 2026: the program and the stand-in host run on the demo's today
# (TODAY of standin/demo_data.py), so the months the dialogs propose and the jobs' "last month" hold figures on
# any date. BRX_TODAY=yyyy-mm-dd set by the caller wins.
if [ -z "${BRX_TODAY:-}" ]; then
  BRX_TODAY=$(python3 -c 'import sys; sys.path.insert(0, sys.argv[1]); import demo_data; print(demo_data.TODAY.isoformat())' standin)
  export BRX_TODAY
fi
echo "Dzień demonstracji: $BRX_TODAY"
# A job given on the command line runs headless on its own and ends when it is done.
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Brak ekranu: program uruchomiony bez okna (QT_QPA_PLATFORM=offscreen) na 5 sekund."
  export QT_QPA_PLATFORM=offscreen BRX_SMOKE_EXIT_MS=${BRX_SMOKE_EXIT_MS:-5000}
fi
exec "$BUILD/program/ReportsBRX" "$@"
