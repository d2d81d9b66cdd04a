#!/usr/bin/env bash
# Installs what is missing, builds, and starts the station against the instrument
# simulator on port 1 (an HVT-7240 unless HVT_SIM_MODEL names another model).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target hvt7000 hvt7000-sim

bin=build/default/bin
"$bin/hvt7000-sim" --model "${HVT_SIM_MODEL:-HVT-7240}" --port 1 &
sim_pid=$!
trap 'kill $sim_pid 2>/dev/null || true' EXIT
sleep 0.5

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting the window on a virtual screen (xvfb-run)."
  echo "Choose Setting > Serial Port, port 1, Ok to connect to the simulator."
  exec_prefix=(xvfb-run -a)
else
  exec_prefix=()
fi
"${exec_prefix[@]}" "$bin/hvt7000"
