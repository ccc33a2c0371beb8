#!/usr/bin/env bash
# Installs what is missing, builds the sanitized debug build and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh debug
cd build/debug
ctest --output-on-failure --parallel "$(nproc)" "$@"
