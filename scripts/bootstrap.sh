#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the oracles need.
# Idempotent and quiet when everything is already there.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build ccache pkg-config lld
  qt6-base-dev qt6-svg-dev libgl-dev libqscintilla2-qt6-dev adwaita-icon-theme
  zlib1g-dev libbrotli-dev libjpeg-dev libpcre2-dev libfontconfig-dev
  googletest libgtest-dev libbenchmark-dev libharfbuzz-dev
  # the launcher progress test's session bus of its own (dbus-run-session)
  dbus-daemon
  # oracles and reference fonts
  python3 python3-fonttools python3-numpy python3-brotli python3-booleanoperations python3-fontforge python3-ufolib2 python3-glyphslib
  fontforge-nox fontmake
  opentype-sanitizer libharfbuzz-bin woff2 ttfautohint unicode-data potrace
  fonts-dejavu-core fonts-urw-base35 fonts-cantarell fonts-liberation2 fonts-hosny-amiri
  fonts-inter-variable fonts-sil-ezra fonts-noto-core ghostscript qpdf poppler-utils
)

# One query for all of them: this runs before every start of scripts/run.sh.
installed=" $(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null \
  | awk '$2 == "install" && $3 == "ok" && $4 == "installed" { printf "%s ", $1 }' || true) "
missing=()
for p in "${packages[@]}"; do
  [[ "$installed" == *" $p "* ]] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
