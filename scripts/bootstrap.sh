#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the oracles need.
# Idempotent and quiet when everything is already there.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-svg-dev libgl-dev
  zlib1g-dev libbrotli-dev libjpeg-dev libpcre2-dev libfontconfig-dev
  googletest libgtest-dev libbenchmark-dev
  # oracles and reference fonts
  python3 python3-fonttools python3-brotli python3-booleanoperations python3-fontforge fontforge-nox
  opentype-sanitizer libharfbuzz-bin woff2 ttfautohint unicode-data
  fonts-dejavu-core fonts-urw-base35 fonts-cantarell fonts-liberation2 fonts-hosny-amiri
  fonts-inter-variable fonts-sil-ezra
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
