#!/usr/bin/env bash
# The test suite once more with the system clock moved by more than a year (libfaketime, package faketime), so
# that a test or a program path that takes the real date in place of the program's clock (core/Clock.h) fails
# the day it is written, not the day the calendar passes the demo's data. Every case still runs on the demo's
# today (ctest pins BRX_TODAY); only what ignores that pin sees the moved clock.
#
#   scripts/run-tests-moved-clock.sh [ctest arguments]     (after a build: scripts/setup.sh or run-tests.sh)
#   BRX_MOVED_CLOCK='2027-07-01 10:00:00' scripts/run-tests-moved-clock.sh -R SoftwareJob
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BRX_BUILD_DIR:-$(pwd)/build}
# A leap day more than a year after the demo's data. The date-only form keeps the clock running from that
# moment in every process (the "@" form of FAKETIME restarts it in each one), so timeouts and waits still pass.
MOVED=${BRX_MOVED_CLOCK:-2028-02-29 10:00:00}
# The monotonic clock stays the machine's: faked as well, it stalls Qt's timers and the embedded engine's lock
# waits and cancellation (measured with libfaketime 0.9.10).
export FAKETIME_DONT_FAKE_MONOTONIC=1
# Left out by name: the cases whose test server trickles its answer (time.sleep between pieces). Under
# libfaketime their transfers end otherwise than by the clock they test (a stalled transfer cut short, a slow
# check finished early), on any date; they read no date.
EXCLUDE_RE='^(download_tests\.Download\.StalledOrEndlessTransfersAreGivenUpWithTheReason'
EXCLUDE_RE+='|app_tests\.SelfUpdateTest\.OversizedOrStalledSetupIsRefusedWithTheReasonAndNothingKept'
EXCLUDE_RE+='|app_tests\.SelfUpdateTest\.CheckChosenWhileOneRunsStartsNoSecondCheck'
EXCLUDE_RE+='|app_tests\.SelfUpdateTest\.ClosingTheMainWindowDuringADownloadGivesItUpAndTheProgramEnds'
EXCLUDE_RE+='|app_tests\.SelfUpdateTest\.ClosingTheLoginWindowDuringACheckOrADownloadAsksThenGivesItUpAndEndsTheProgram'
# The background update check's cases: two trickle their answer as above; in the third the window's close
# waits a bounded time for the reading thread, and under libfaketime that wait ends before the thread has
# removed its folder, on any date.
EXCLUDE_RE+='|app_tests\.BackgroundUpdateCheckTest\.AnOfferFoundDuringARunIsMadeOnlyAfterTheRun'
EXCLUDE_RE+='|app_tests\.BackgroundUpdateCheckTest\.TheCheckFromTheMenuReplacesTheAutomaticOne'
EXCLUDE_RE+='|app_tests\.BackgroundUpdateCheckTest\.ClosingTheWindowDuringTheCheckEndsTheProgramAtOnce)$'
command -v faketime >/dev/null || { echo "Brak programu faketime (scripts/install-deps.sh go instaluje)." >&2; exit 1; }
echo "Zegar systemowy przesunięty na: $MOVED"
exec faketime "$MOVED" ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" -E "$EXCLUDE_RE" "$@"
