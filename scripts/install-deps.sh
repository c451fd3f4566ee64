#!/usr/bin/env bash
# Installs every Debian package the build, the demo and the tests need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config ninja-build
  qt6-base-dev qt6-base-dev-tools libqt6sql6-odbc libqt6sql6-ibase libqt6svg6 qt6-translations-l10n
  libgl-dev
  firebird3.0-server-core firebird3.0-utils libfbclient2 firebird-dev
  unixodbc unixodbc-dev odbcinst libsqliteodbc libsqlite3-dev sqlite3
  libzip-dev zlib1g-dev libpugixml-dev libzint-dev libcurl4-openssl-dev libssl-dev openssl ca-certificates
  libsodium-dev
  libgtest-dev libgmock-dev
  libcups2-dev cups-daemon cups-client cups-filters
  libxlsxwriter-dev libicu-dev
  poppler-utils zbar-tools python3 python3-aiosmtpd
  faketime
  libreoffice-calc-nogui
  xvfb xauth fonts-dejavu-core fonts-liberation
  locales
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The test suite runs under Polish number and date settings.
if ! locale -a 2>/dev/null | grep -qi '^pl_PL\.utf-\?8$'; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  if grep -q '^# *pl_PL.UTF-8 UTF-8' /etc/locale.gen; then
    $SUDO sed -i 's/^# *pl_PL.UTF-8 UTF-8/pl_PL.UTF-8 UTF-8/' /etc/locale.gen
  elif ! grep -q '^pl_PL.UTF-8 UTF-8' /etc/locale.gen; then
    echo 'pl_PL.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen
fi
