#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite under a virtual X server.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export LANG="${LANG:-C.UTF-8}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -DBUILD_TESTING=ON
cd "$root/build"
xvfb-run -a -s "-screen 0 1920x1080x24 -dpi 96" \
    ctest --output-on-failure -j"$(nproc)" "$@"
