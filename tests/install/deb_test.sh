#!/usr/bin/env bash
# The Debian package: made by cpack from a build (or given), checked for its
# contents and triggers, installed with dpkg into a scratch root, the installed
# program started there offscreen (install_test.sh), then removed, leaving no file
# behind. Skipped (77) without cpack and dpkg's tools.
#   deb_test.sh <build folder> [<package.deb>]
set -euo pipefail
build=$(cd "$1" && pwd)
deb=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
for tool in cpack dpkg dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

if [ -z "$deb" ]; then
  (cd "$build" && cpack -G DEB -B "$tmp/cpack" >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log" >&2; fail "cpack"; }
  deb=$(ls "$tmp"/cpack/dov_*.deb)
fi
[ -s "$deb" ] || fail "no package"

# What it holds: the program, its data, the desktop entry, the icon, the file types.
dpkg-deb -c "$deb" | awk '{print $6}' >"$tmp/contents"
for f in ./usr/bin/dov ./usr/share/dov/ﾏｽﾀｰ.mst ./usr/share/dov/設定.stt ./usr/share/applications/dov.desktop \
         ./usr/share/icons/hicolor/scalable/apps/dov.svg ./usr/share/mime/packages/dov.xml; do
  grep -qxF "$f" "$tmp/contents" || fail "the package lacks $f"
done
# The desktop's databases are refreshed by the triggers of the packages keeping them.
dpkg-deb -I "$deb" triggers >"$tmp/triggers" || fail "no triggers"
for d in /usr/share/mime/packages /usr/share/applications /usr/share/icons/hicolor; do
  grep -qx "activate-noawait $d" "$tmp/triggers" || fail "no trigger for $d"
done
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || fail "the package does not depend on Qt"

# Installed into a scratch root of its own (its dependencies are the host's).
root=$tmp/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status"
force=(--force-depends)
[ "$(id -u)" -eq 0 ] || force+=(--force-not-root --force-bad-path)
dpkg --root="$root" "${force[@]}" -i "$deb" >"$tmp/dpkg.log" 2>&1 || { cat "$tmp/dpkg.log" >&2; fail "dpkg -i"; }
dpkg --root="$root" -s dov | grep -q '^Status: install ok installed' || fail "not installed"

bash "$here/install_test.sh" "$build" "$root/usr" /usr

dpkg --root="$root" "${force[@]}" --purge dov >"$tmp/dpkg.log" 2>&1 || { cat "$tmp/dpkg.log" >&2; fail "dpkg --purge"; }
left=$(find "$root/usr" -mindepth 1 \( -type f -o -type l \) 2>/dev/null || true)
[ -z "$left" ] || fail "left after removal: $left"
echo "the package installs, runs and removes cleanly"
