#!/usr/bin/env bash
# Installs what is missing, checks the formatting, runs clang-tidy, builds everything and
# runs every test: the release build with warnings as errors and its Debian package, the
# core and simulator tests under ASan and UBSan, and the Windows build of the core, the
# simulator, hvtctl and their tests, run under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/check-format.sh

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

# A PostgreSQL server of the tests' own for the run records: a cluster in a temporary
# folder, a Unix socket only, stopped and removed at the end.
pg_folder=$(mktemp -d /tmp/hvt-pg.XXXXXX)
chmod 755 "$pg_folder"
pg_port=$((50000 + RANDOM % 10000))
stop_pg() {
  scripts/pg-test-server.sh stop "$pg_folder/server" "$pg_port" 2>/dev/null || true
  rm -rf "$pg_folder"
}
trap stop_pg EXIT
scripts/pg-test-server.sh init "$pg_folder/server" "$pg_port"
export HVT_TEST_PG_HOST="$pg_folder/server" HVT_TEST_PG_PORT="$pg_port"
export HVT_TEST_PG_DIR="$pg_folder/server" HVT_TEST_PG_CONTROL="$PWD/scripts/pg-test-server.sh"
export HVT_TEST_PG_REQUIRED=1

cmake --preset default
scripts/check-tidy.sh
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"
scripts/package-check.sh

cmake --preset sanitize
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"

cmake --preset windows
cmake --build --preset windows -j "$jobs"
ctest --preset windows
