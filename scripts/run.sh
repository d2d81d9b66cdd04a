#!/usr/bin/env bash
# Installs what is missing, builds, and starts the station against the instrument
# simulator on port 1 (an HVT-7240 unless HVT_SIM_MODEL names another model). Without a
# display it shows a headless demo instead: hvtctl downloads and runs a sample procedure
# on the simulator and prints the result table.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target hvt7000 hvt7000-sim hvtctl

bin=build/default/bin
sim_args=(--model "${HVT_SIM_MODEL:-HVT-7240}" --port 1)

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: a headless demo with hvtctl against the simulator."
  "$bin/hvt7000-sim" "${sim_args[@]}" --speed 5 --scenario alternate >/dev/null &
  sim_pid=$!
  trap 'kill $sim_pid 2>/dev/null || true' EXIT
  sleep 0.5
  "$bin/hvtctl" identify --port 1
  echo
  "$bin/hvtctl" check --model "${HVT_SIM_MODEL:-HVT-7240}" docs/sample_ProDes.txt &&
    echo "docs/sample_ProDes.txt passes every check of the designer."
  echo
  echo "The simulator is set to fail every other step (--scenario alternate), so steps 2 and 4"
  echo "fail in both loops and the unit fails:"
  status=0
  "$bin/hvtctl" run --port 1 --loops 2 docs/sample_ProDes.txt || status=$?
  case $status in
    0) echo "Unit verdict: PASS (exit 0)" ;;
    1) echo "Unit verdict: FAIL (exit 1: a step failed)" ;;
    *) echo "The run ended with exit $status (the README's hvtctl section says what it means)" ;;
  esac
  echo "Each run is recorded in ${HOME}/HVT-7000/results.db; read them with:"
  echo "  $bin/hvtctl results"
  exit 0
fi

"$bin/hvt7000-sim" "${sim_args[@]}" &
sim_pid=$!
trap 'kill $sim_pid 2>/dev/null || true' EXIT
sleep 0.5
"$bin/hvt7000"
