#!/usr/bin/env bash
# Builds the benchmark programs (release) and runs every one of them. Each prints
# one "name: value" line per figure.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build-bench" -DCMAKE_BUILD_TYPE=Release -DKX_BUILD_BENCH=ON -DBUILD_TESTING=OFF
cmake --build "$root/build-bench" -j"$(nproc)"
status=0
for b in "$root"/build-bench/bin/bench_*; do
    [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    if [ -n "${DISPLAY:-}" ]; then "$b" || status=1
    else QT_QPA_PLATFORM=offscreen "$b" || status=1; fi
done
exit $status
