#!/usr/bin/env bash
# Remakes the README's pictures in docs/ from the built program: the main window with the
# reference list, the preview of its sheet and the printed page. Run it whenever a window or
# the sheet changes: scripts/screenshots.sh [BUILD_FOLDER] (default build, built when the
# program is missing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
program="$root/$build/app/brindlemark"
if [[ ! -x "$program" ]]; then
    bash "$root/scripts/build.sh" "$build"
fi
# A private X server on a free display, large enough for both windows.
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
    /usr/bin/python3 "$root/scripts/screenshots.py" "$program" \
    "$root/tests/report/phonelist-30.json" "$root/docs"
