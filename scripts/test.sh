#!/usr/bin/env bash
# Installs what is missing, checks the folder graph, builds, and runs the whole suite
# headless: once as built, then the package's install into a clean Debian root (as root),
# then a bounded fuzzing run of the readers, then the suite again with AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

# The folders include each other one way only; a loop or an upward include stops here.
python3 "$root/scripts/check_layers.py" "$root"

bash "$root/scripts/build.sh" build
ctest --test-dir "$root/build" --output-on-failure --parallel "$jobs"

# The package installed with apt-get into a clean Debian 12 root, as on a fresh machine, and
# the installed program tried there. It needs root (debootstrap, chroot, mounts) and the
# Debian mirror; it installs the package the suite has just built and checked, when there is one.
if [ "$(id -u)" -eq 0 ]; then
    built=("$root"/build/tests/package/release/packages/brindlemark_*.deb)
    if [ -f "${built[0]}" ]; then
        bash "$root/scripts/check_package_install.sh" "${built[0]}"
    else
        bash "$root/scripts/check_package_install.sh"
    fi
else
    echo "SKIPPED the clean-root install check (scripts/check_package_install.sh): it needs root" \
         "for debootstrap, chroot and mounts; run it with sudo" >&2
fi

# About a minute for each fuzz target: the workbook, settings, INI, snapshot, vCard, CSV, .xlsx
# and .ods readers.
bash "$root/scripts/fuzz.sh" "${BRINDLEMARK_FUZZ_SECONDS:-60}"

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
bash "$root/scripts/build.sh" build-sanitize -DBRINDLEMARK_SANITIZE=ON -DBRINDLEMARK_BENCH=OFF
ctest --test-dir "$root/build-sanitize" --output-on-failure --parallel "$jobs" --label-exclude external
