#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, and runs every test twice: once optimised, once under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"

scripts/setup.sh build/release -DRIDESCENE_WERROR=ON
ctest --test-dir build/release --output-on-failure --parallel "$jobs"

scripts/setup.sh build/sanitize -DRIDESCENE_WERROR=ON -DRIDESCENE_SANITIZE=ON -DRIDESCENE_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure --parallel "$jobs"
