#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when any is missing.
set -euo pipefail
packages=(qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql ninja-build cmake g++ pkg-config
  postgresql libsqlite3-dev libicu-dev libespeak-ng-dev espeak-ng-data espeak-ng libasound2-dev libsndfile1-dev libsodium-dev
  libfreexl-dev libxlsxwriter-dev libjpeg-dev fonts-noto-cjk python3-fonttools python3-xlrd python3-xlwt python3-openpyxl poppler-utils sox sqlite3
  qt6-translations-l10n xvfb xauth xdg-utils cups printer-driver-cups-pdf clang clang-format)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
