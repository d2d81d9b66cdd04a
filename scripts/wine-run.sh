#!/usr/bin/env bash
# Runs a Windows program under Wine, without a display, in a throw-away prefix beside the
# build (created on first use), and passes its exit status on.
set -euo pipefail
prefix="${HVT_WINEPREFIX:-${TMPDIR:-/tmp}/hvt-wineprefix-$(id -u)}"
mkdir -p "$prefix"
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
export WINEPREFIX="$prefix" WINEDEBUG=-all DISPLAY= WAYLAND_DISPLAY=
exec "$wine" "$@"
