#!/usr/bin/env bash
# Installs what is missing, builds the release build and starts the game. Without a
# display the built-in player plays the first levels headless (on a fresh saved game of
# its own, never the player's), writes the last frame as a PNG, says where and stops.
# Arguments go to the game (see `--help`) and win over the headless defaults.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh release -DVISTREL_TESTS=OFF -DVISTREL_BENCH=OFF
game=build/release/app/vistrel
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$game" "$@"
fi
# About 28 s of play at the headless 60 frames a second: the tutorial, levels 2 and 3,
# and the fourth level under way.
frames=1700
data=build/release/play-data
shot=build/release/screenshots/play.png
rm -rf "$data"
mkdir -p "$(dirname "$shot")"
echo "vistrel: no display, so the built-in player plays a few levels headless"
exec "$game" --headless --autoplay --data-dir "$data" --frames "$frames" --screenshot "$shot" "$@"
