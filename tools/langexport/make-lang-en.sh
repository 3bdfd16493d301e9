#!/bin/sh
# Regenerates data/Lang/lang.en from the texts the program registers at start.
# Usage: tools/langexport/make-lang-en.sh [build folder]   (default: build)
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
cmake --build "$build" --target veltrane-langexport
mkdir -p "$root/data/Lang"
QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 "$build/src/app/veltrane-langexport" "$root/data/Lang/lang.en"
