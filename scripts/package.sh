#!/usr/bin/env bash
# Builds the Debian package orvelle_<version>_<arch>.deb from a stripped Release build in
# build-package/, then checks it: the desktop entry and the AppStream metadata it installs
# validate, and lintian finds no error. The package's path is the last line printed.
#   ORVELLE_WEBSITE_BASE_URL   the website the package points at (default: the build's default)
#   ORVELLE_PACKAGE_BUILD_DIR  where to build (default: build-package)
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${ORVELLE_PACKAGE_BUILD_DIR:-build-package}
website=()
[[ -n "${ORVELLE_WEBSITE_BASE_URL:-}" ]] && website=(-DORVELLE_WEBSITE_BASE_URL="$ORVELLE_WEBSITE_BASE_URL")

# Debian's hardening flags (stack protector, fortified functions, read-only relocations, bind
# now), as a Debian package build would set them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CFLAGS=$(dpkg-buildflags --get CFLAGS) CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  LDFLAGS=$(dpkg-buildflags --get LDFLAGS) \
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DORVELLE_BUILD_TESTS=OFF "${website[@]}" >/dev/null
cmake --build "$build_dir" -j"${ORVELLE_BUILD_JOBS:-4}"
rm -f "$build_dir"/orvelle_*.deb
(cd "$build_dir" && cpack -G DEB >/dev/null)
package=$(ls "$build_dir"/orvelle_*.deb)

# Check what the package installs, from a scratch unpacking.
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$package" "$root"
desktop-file-validate "$root"/usr/share/applications/*.desktop
appstreamcli validate --no-net --explain "$root"/usr/share/metainfo/*.metainfo.xml >/dev/null
# Errors fail the build; warnings and notes are printed for the record.
lintian --tag-display-limit 0 --fail-on error "$package" || { echo "package: lintian found errors" >&2; exit 1; }

echo "package: $(dpkg-deb -f "$package" Package Version Architecture Installed-Size | tr '\n' ' ')"
echo "package: Depends: $(dpkg-deb -f "$package" Depends)"
realpath "$package"
