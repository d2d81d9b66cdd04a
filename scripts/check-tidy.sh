#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy: likely bugs, needless copies, functions over 80 lines) over
# the core, the simulator, the port classes, hvtctl and the run records, with the default build's compile
# commands. Any finding fails.
set -euo pipefail
cd "$(dirname "$0")/.."

database=build/default
if [ ! -f "$database/compile_commands.json" ]; then
  echo "check-tidy: $database/compile_commands.json is missing; configure the default preset first" >&2
  exit 1
fi
mapfile -t sources < <(find src/core src/sim src/port src/cli src/records -name '*.cpp' \
  ! -name '*_win32.cpp' ! -name 'win32_*.cpp' | sort)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if printf '%s\n' "${sources[@]}" |
  xargs -P "$(nproc)" -n 4 clang-tidy -p "$database" --quiet >"$log" 2>/dev/null; then
  echo "clang-tidy: no findings in ${#sources[@]} files."
else
  grep -E "(warning|error):" "$log" | sort -u >&2 || cat "$log" >&2
  echo "clang-tidy: findings above." >&2
  exit 1
fi
