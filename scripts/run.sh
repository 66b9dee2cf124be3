#!/usr/bin/env bash
# Installs what is missing, builds, and starts Brindlemark. Without a display it starts
# under a virtual X server (Xvfb).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" build -DBRINDLEMARK_TESTS=OFF -DBRINDLEMARK_BENCH=OFF
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$root/build/app/brindlemark"
fi
exec "$root/build/app/brindlemark"
