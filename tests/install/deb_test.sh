#!/usr/bin/env bash
# The Debian package: made by cpack from a build (or given), checked for its
# contents and triggers, installed with dpkg into a scratch root, the installed
# program started there offscreen (install_test.sh), installed again as an upgrade
# does, then removed, leaving no file behind; a user's data folder in that root
# keeps every file, byte for byte, throughout. Skipped (77) without cpack and dpkg's tools.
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
for f in ./usr/bin/dov ./usr/share/dov/starter/ﾏｽﾀｰ.mst ./usr/share/dov/starter/設定.stt ./usr/share/applications/dov.desktop \
         ./usr/share/icons/hicolor/scalable/apps/dov.svg ./usr/share/mime/packages/dov.xml; do
  grep -qxF "$f" "$tmp/contents" || fail "the package lacks $f"
done
# The desktop's databases are refreshed by the triggers of the packages keeping them.
dpkg-deb -I "$deb" triggers >"$tmp/triggers" || fail "no triggers"
for d in /usr/share/mime/packages /usr/share/applications /usr/share/icons/hicolor; do
  grep -qx "activate-noawait $d" "$tmp/triggers" || fail "no trigger for $d"
done
grep -q libqt6widgets6 <<<"$(dpkg-deb -f "$deb" Depends)" || fail "the package does not depend on Qt"
# No script of its own runs at install or removal: the package writes its files, nothing else.
dpkg-deb -I "$deb" | awk '{ print $NF }' | grep -xE 'preinst|postinst|prerm|postrm|config' &&
  fail "the package runs maintainer scripts"

# Installed into a scratch root of its own (its dependencies are the host's).
root=$tmp/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status"
force=(--force-depends)
[ "$(id -u)" -eq 0 ] || force+=(--force-not-root --force-bad-path)
dpkg_run() { dpkg --root="$root" "${force[@]}" "$@" >"$tmp/dpkg.log" 2>&1 || { cat "$tmp/dpkg.log" >&2; fail "dpkg $1"; }; }

# A user's data folder with files of the starter's names, the user's own (other bytes),
# and files the program made there.
user=$root/home/user/.local/share/dov
mkdir -p "$user"
for f in ﾏｽﾀｰ.mst 労務単価.rab 設定.stt ヘッダー.hdr 相手先.adr BkUp.DOV; do printf '%s, edited by its user\n' "$f" >"$user/$f"; done
snapshot() { (cd "$user" && find . -printf '%p %s %T@\n' | sort && find . -type f -exec sha256sum {} + | sort); }
snapshot >"$tmp/user.before"
user_alone() { snapshot | cmp -s "$tmp/user.before" - || fail "the user's data folder changed ($1)"; }

dpkg_run -i "$deb"
grep -q '^Status: install ok installed' <<<"$(dpkg --root="$root" -s dov)" || fail "not installed"
user_alone "installed"

bash "$here/install_test.sh" "$build" "$root/usr" /usr

dpkg_run -i "$deb"
user_alone "installed again"
dpkg_run --purge dov
user_alone "removed"
left=$(find "$root/usr" -mindepth 1 \( -type f -o -type l \) 2>/dev/null || true)
[ -z "$left" ] || fail "left after removal: $left"
echo "the package installs, runs and removes cleanly"
