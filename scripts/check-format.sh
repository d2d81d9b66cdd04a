#!/usr/bin/env bash
# Fails when a source file of the project is not formatted with the project's .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' |
  xargs clang-format --dry-run --Werror
echo "Formatting: every source file follows .clang-format."
