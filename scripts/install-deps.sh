#!/usr/bin/env bash
# Installs the Debian packages listed in debian-packages.txt that are missing,
# then the npm packages of resources/ (icons, Roboto Mono). A second run is fast.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"

mapfile -t wanted < <(grep -v '^\s*#' "$here/debian-packages.txt" | sed 's/\s//g' | grep -v '^$')
missing=()
for p in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
sudo_cmd=""
if [ "$(id -u)" != 0 ]; then sudo_cmd="sudo"; fi

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    $sudo_cmd apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Node.js and npm may already come with the machine (not from Debian); only then
# are Debian's packages left alone, since they conflict with such an install.
if ! command -v npm >/dev/null 2>&1; then
    $sudo_cmd apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends nodejs npm
fi

if [ -f "$root/resources/package.json" ]; then
    if [ ! -d "$root/resources/node_modules" ] || [ "$root/resources/package-lock.json" -nt "$root/resources/node_modules" ]; then
        (cd "$root/resources" && npm ci --no-audit --no-fund && touch node_modules)
    fi
fi
