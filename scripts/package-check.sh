#!/usr/bin/env bash
# Builds the Debian package from the default build and installs it into a temporary root:
# the three programs, the desktop entry and the README must be where a line PC expects
# them, and each program must answer --version from there.
set -euo pipefail
cd "$(dirname "$0")/.."

output=build/package
rm -rf "$output"
if ! log=$(cpack --config build/default/CPackConfig.cmake -B "$output" 2>&1); then
  echo "$log" >&2
  exit 1
fi
package=$(ls "$output"/*.deb)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$package" "$root"
for file in usr/bin/hvt7000 usr/bin/hvtctl usr/bin/hvt7000-sim \
  usr/share/applications/hvt7000.desktop usr/share/doc/hvt7000/README.md; do
  if [ ! -e "$root/$file" ]; then
    echo "package-check: $file is missing from $package" >&2
    exit 1
  fi
done
version=$(sed -n 's/^project(hvt7000 VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
for program in hvtctl hvt7000-sim hvt7000; do
  said=$("$root/usr/bin/$program" --version)
  if [[ "$said" != *"$version"* ]]; then
    echo "package-check: $program --version says '$said', not $version" >&2
    exit 1
  fi
done
echo "package-check: $(basename "$package") installs and runs ($(dpkg-deb -f "$package" Installed-Size) kB)."
