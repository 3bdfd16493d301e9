#!/usr/bin/env bash
# Installs what is missing, builds the program (Release) and starts it. Arguments are passed on
# to the program, which does not open files from its window yet.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/bootstrap.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVT_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target veltrane
exec "$build/src/app/veltrane" "$@"
