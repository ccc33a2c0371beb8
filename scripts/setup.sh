#!/usr/bin/env bash
# Installs the Debian packages Vistrel builds, runs and tests with. Idempotent: when
# everything is already present it prints nothing and touches nothing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libsqlite3-dev libcurl4-openssl-dev ca-certificates
  nlohmann-json3-dev libsimdjson-dev libfmt-dev libspng-dev libssl-dev libsodium-dev
  libicu-dev libtweeny-dev librsvg2-dev libcairo2-dev
  fonts-noto-core fonts-noto-cjk
  libgtest-dev libgmock-dev libcpp-httplib-dev libbenchmark-dev
  curl time
)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
