#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, run and test Orvelle, then the page's
# npm packages. Installs only what is missing, so a warm machine is ready in seconds.
set -euo pipefail
cd "$(dirname "$0")/.."

build_packages=(build-essential cmake pkg-config libwebkitgtk-6.0-dev libjavascriptcoregtk-6.0-dev libgtk-4-dev
  nlohmann-json3-dev libgtest-dev nodejs npm)
test_packages=(xvfb xauth dbus-x11 webkit2gtk-driver xdotool poppler-utils clang
  libclang-rt-14-dev at-spi2-core libreoffice-writer-nogui
  dpkg-dev file desktop-file-utils appstream lintian)

wanted=("${build_packages[@]}")
if [[ "${1:-}" == "--test" ]]; then wanted+=("${test_packages[@]}"); fi

missing=()
for package in "${wanted[@]}"; do
  # node and npm may come from outside Debian's packages (the machine image ships Node 20).
  if [[ "$package" == nodejs ]] && command -v node >/dev/null; then continue; fi
  if [[ "$package" == npm ]] && command -v npm >/dev/null; then continue; fi
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
fi

if [[ ! -d node_modules ]] || [[ package-lock.json -nt node_modules/.package-lock.json ]]; then
  echo "setup: npm ci"
  npm ci --no-audit --no-fund --loglevel=error
fi
