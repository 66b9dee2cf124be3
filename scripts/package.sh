#!/usr/bin/env bash
# Builds the program for release with Debian's hardening flags and makes its Debian package:
#   scripts/package.sh [FOLDER]    (FOLDER defaults to build-package)
# The last line printed is the package's path.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-build-package}
[[ $dir = /* ]] || dir=$root/$dir
bash "$root/scripts/setup.sh"

# The flags a Debian package is built with, every hardening feature on.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)

cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
      -DBRINDLEMARK_TESTS=OFF -DBRINDLEMARK_BENCH=OFF -DBRINDLEMARK_FUZZ=OFF \
      -DBRINDLEMARK_SANITIZE=OFF \
      -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
      -DCMAKE_STRIP="$root/scripts/strip_for_debian.sh" >&2
cmake --build "$dir" --parallel "${BRINDLEMARK_JOBS:-8}" >&2

rm -rf "$dir/packages"
cpack --config "$dir/CPackConfig.cmake" -B "$dir/packages" >&2
debs=("$dir"/packages/brindlemark_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "package.sh: expected one package in $dir/packages" >&2
    exit 1
fi
echo "${debs[0]}"
