#!/usr/bin/env bash
# Installs what the benchmark needs on a fresh clone: the viewer's build packages and npm
# packages (scripts/setup.sh), then the comparison programs it measures against, from Debian's
# packages only. Installs only what is missing, so a warm machine is ready in seconds.
set -euo pipefail
"$(dirname "$0")/../scripts/setup.sh"

# python3-chardet: the apostrophe package needs it but does not depend on it. ReText's web-engine
# preview needs python3-pyqt6.qtwebengine and its Qt windows qt6-qpa-plugins (both recommended
# only). x11-apps brings xwd, the screenshots the "painted" figure compares.
wanted=(pandoc weasyprint ghostwriter apostrophe retext python3-pyqt6.qtwebengine qt6-qpa-plugins
  xvfb xauth dbus-x11 x11-apps xdotool python3-chardet webkit2gtk-driver libgtk-4-dev
  libwebkitgtk-6.0-dev pkg-config build-essential)

missing=()
for package in "${wanted[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
((${#missing[@]})) || exit 0

echo "bench setup: installing ${missing[*]}"
sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
# Another install may hold the dpkg lock: wait for it instead of failing.
apt_get=("${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600)
"${apt_get[@]}" update -qq
DEBIAN_FRONTEND=noninteractive "${apt_get[@]}" install -y -qq --no-install-recommends \
  "${missing[@]}" >/dev/null
