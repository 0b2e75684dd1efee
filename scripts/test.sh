#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors (the floor check first), and runs every test twice: once optimised, once under
# AddressSanitizer and UndefinedBehaviorSanitizer. In between, the optimised build is installed into a scratch
# prefix and the C host example is built against the installed package and run. Last, every fuzz target runs for
# a minute in its own clang tree (all at once); a finding fails the command.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"
# The release tree is configured for this prefix, so that its installed module looks for its resources there.
prefix="$PWD/build/package-check"
work="$(mktemp -d)"
trap 'rm -rf "$work" "$prefix"' EXIT

scripts/setup.sh build/release -DRIDESCENE_WERROR=ON -DCMAKE_INSTALL_PREFIX="$prefix"
# The build ran the floor check; here the check is checked: an include planted from the core up to the network
# floor, and one from an activity across to another, must each fail it.
for planted in "platform/core/Log.cpp:platform/net/NetworkService.h" "activities/kart/CarMove.cpp:activities/ride/Init.h"; do
  rm -rf "$work/floors" && mkdir -p "$work/floors" && cp -r src "$work/floors/"
  echo "#include \"${planted#*:}\"" >>"$work/floors/src/${planted%%:*}"
  if python3 scripts/check-floors.py "$work/floors" >/dev/null; then
    echo "the floor check let a wrong-way include through: $planted" >&2
    exit 1
  fi
done
ctest --test-dir build/release --output-on-failure --parallel "$jobs"

# The installed package as a new host app meets it: examples/host built with its CMake project and with the
# README's pkg-config line. Each build must see the ride begin, with the module's resources found in the prefix.
rm -rf "$prefix"
cmake --install build/release >/dev/null
cmake -S examples/host -B "$work/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_C_FLAGS="-Wall -Wextra -Werror" >/dev/null
cmake --build "$work/cmake" >/dev/null
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
# shellcheck disable=SC2046  # the flags are meant to split
cc -Wall -Wextra -Werror -o "$work/pkg-config-host" examples/host/host.c $(pkg-config --cflags --libs --static ridescene)
for host in "$work/cmake/ridescene-example-host" "$work/pkg-config-host"; do
  data="$work/data-$(basename "$host")"
  "$host" "$data" >"$work/host.out" || { cat "$work/host.out"; exit 1; }
  if grep -E "not found|missing" "$data/outLog.txt"; then
    echo "$host: the installed module did not find its resources" >&2
    exit 1
  fi
  echo "$(basename "$host"): $(tail -n 1 "$work/host.out")"
done

# Line tables are all a sanitizer's report needs; full debug information would cost a fifth of the build.
scripts/setup.sh build/sanitize -DRIDESCENE_WERROR=ON -DRIDESCENE_SANITIZE=ON -DRIDESCENE_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure --parallel "$jobs"

bash scripts/fuzz.sh 60
