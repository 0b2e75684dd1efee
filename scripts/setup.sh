#!/usr/bin/env bash
# Installs what building and testing ridescene needs on Debian 12, then configures and builds one tree.
# Usage: scripts/setup.sh BUILD_DIR [extra cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ cmake ninja-build pkg-config libglm-dev nlohmann-json3-dev libcurl4-openssl-dev libboost-dev
  libssl-dev libsqlite3-dev libpng-dev libjpeg62-turbo-dev libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev
  ca-certificates openssl libsdl2-dev libegl-dev libopengl-dev libgl-dev libegl-mesa0 libgl1-mesa-dri
  libfreetype-dev libharfbuzz-dev fonts-noto-cjk fonts-noto-core fonts-symbola xvfb xauth libavformat-dev libavcodec-dev libswscale-dev
  libavutil-dev ffmpeg libxml2-dev libxml2-utils python3 clang-14 libclang-rt-14-dev)
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

# The reference services of peer/ run on the npm packages its lock file names (the socket.io server and client).
if ! (cd peer && npm ls --depth=0 >/dev/null 2>&1); then
  (cd peer && npm ci --no-audit --no-fund --loglevel=error)
fi

# The tests read the module's FIT files with Garmin's own FIT SDK, the npm package its lock file names.
if ! (cd tests/tools && npm ls --depth=0 >/dev/null 2>&1); then
  (cd tests/tools && npm ci --no-audit --no-fund --loglevel=error)
fi

build="${1:?build folder}"
shift
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
