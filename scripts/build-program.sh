#!/usr/bin/env bash
# Builds the program as users get it: Release, static libraries, the `veltrane` target, in
# build/release. scripts/run.sh starts what it builds; scripts/test.sh builds it too, so that
# a symbol defined twice or missing, which shared libraries let pass, fails the tests' run.
# Extra arguments go to the build (for example -j 2).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVT_BUILD_TESTS=OFF \
    -DVT_SANITIZE=OFF -DVT_SHARED_LIBRARIES=OFF >/dev/null
cmake --build "$build" --target veltrane "$@"
