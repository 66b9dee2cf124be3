#!/usr/bin/env bash
# Installs what building, running and testing Brindlemark need on Debian 12.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgsf-1-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-liberation2 fonts-urw-base35
    xvfb xauth xdotool x11-utils desktop-file-utils openbox wmctrl imagemagick
    python3 python3-xlrd libreoffice-calc-nogui poppler-utils
    clang libclang-rt-14-dev
    dpkg-dev file lintian appstream man-db fontconfig debootstrap
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
