#!/usr/bin/env bash
# Installs what is missing, builds the release build and starts the game. Without a
# display it runs headless. Arguments go to the game (see `--help`).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh release -DVISTREL_TESTS=OFF -DVISTREL_BENCH=OFF
args=()
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  args+=(--headless)
fi
exec build/release/app/vistrel "${args[@]}" "$@"
