#!/usr/bin/env bash
# Installs what is missing, builds the program (Release) and starts it. Arguments are passed on
# to the program: the fonts, projects and sources to open.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/bootstrap.sh"
"$root/scripts/build-program.sh"
exec "$root/build/release/src/app/veltrane" "$@"
