#!/usr/bin/env bash
# Installs the Debian packages the game needs (when missing) and builds it.
# Usage: tools/setup.sh [cmake build type]   (sourced by ./play and ./test)
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(build-essential cmake pkg-config git
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  libsqlite3-dev libsecret-1-dev libcurl4-openssl-dev nlohmann-json3-dev libsodium-dev
  libboost-dev libpq-dev postgresql wrk time
  libgtest-dev libbenchmark-dev fonts-dejavu-core clang libclang-rt-dev libcli11-dev
  desktop-file-utils appstream dpkg-dev file
  emscripten node-acorn binaryen tcl chromium)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# SETUP_INSTALL_ONLY=1: the packages only (the browser build runs beside the build).
if [ "${SETUP_INSTALL_ONLY:-0}" = 1 ]; then exit 0; fi

BUILD_TYPE="${1:-RelWithDebInfo}"
BUILD_DIR="${BUILD_DIR:-build}"
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE="$BUILD_TYPE" >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"
