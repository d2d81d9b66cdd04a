#!/usr/bin/env bash
# Installs what is missing, checks the formatting, runs clang-tidy, builds everything and
# runs every test: the release build with warnings as errors, the core and simulator tests
# under ASan and UBSan, and the Windows build of the core, the simulator, hvtctl and their
# tests, run under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/check-format.sh

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

cmake --preset default
scripts/check-tidy.sh
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"

cmake --preset sanitize
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"

cmake --preset windows
cmake --build --preset windows -j "$jobs"
ctest --preset windows
