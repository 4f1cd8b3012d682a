#!/usr/bin/env bash
# Builds the benchmark programs (release) and runs every one of them. Each prints
# one "name: value" line per figure. The machine's load is printed before and
# after, since other work on the machine skews the figures.
#
# The text-view benchmark needs a window with OpenGL: without a display it runs
# under a virtual X server (xvfb-run, as test.sh does), and where none can be
# started, on the offscreen platform with Qt Quick's software renderer.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build-bench" -DCMAKE_BUILD_TYPE=Release -DKX_BUILD_BENCH=ON -DBUILD_TESTING=OFF
# The same job count as scripts/build.sh.
cmake --build "$root/build-bench" -j"$(nproc)"

run() {
    if [ -n "${DISPLAY:-}" ]; then
        "$@"
    elif command -v xvfb-run >/dev/null 2>&1; then
        xvfb-run -a -s "-screen 0 1920x1080x24 -dpi 96" "$@"
    else
        echo "# no display and no xvfb-run: offscreen platform, software renderer"
        QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software "$@"
    fi
}

echo "# load before: $(uptime)"
status=0
for b in "$root"/build-bench/bin/bench_*; do
    [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    run "$b" || status=1
done
echo "# load after: $(uptime)"
exit $status
