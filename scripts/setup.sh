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
    libxlsxwriter-dev libzip-dev libldap-dev python3-openpyxl
    slapd ldap-utils radicale openssl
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
# The tests start their own LDAP and CardDAV servers on loopback ports with private
# configurations; the packages' system services are kept from starting while they install.
policy=/usr/sbin/policy-rc.d
made_policy=""
if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\nexit 101\n' | $sudo tee "$policy" >/dev/null
    $sudo chmod 755 "$policy"
    made_policy=1
fi
status=0
$sudo apt-get install -y --no-install-recommends "${missing[@]}" || status=$?
[ -n "$made_policy" ] && $sudo rm -f "$policy"
exit "$status"
