#!/usr/bin/env bash
# Installs the Debian 12 packages JXC needs to build, test and run; only what is missing.
set -euo pipefail
packages=(
  cmake ninja-build ccache g++ pkg-config make
  qt6-base-dev libqt6opengl6-dev qt6-charts-dev qt6-5compat-dev qt6-translations-l10n qt6-qpa-plugins
  libsqlite3-dev libsodium-dev libicu-dev libxlsxwriter-dev libbenchmark-dev
  libssl-dev libssl3
  libpq-dev postgresql postgresql-client
  fonts-noto-cjk
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
