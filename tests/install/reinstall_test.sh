#!/usr/bin/env bash
# The README's install commands run twice under a fresh home, as one does after an
# update, with the user's labour list, master and settings edited in between: the
# user's data folder (under the README's ~/.local, share/dov of the install) keeps
# every file byte for byte and the install writes nothing there but the starter set's
# own folder; a copy the user deleted comes back from the starter set at the next
# start. A home an earlier install left its files in (share/dov itself) keeps them as
# the user's own. Skipped (77) without the databases' tools the README's commands run.
#   reinstall_test.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)
for tool in update-mime-database update-desktop-database; do
  command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
done
tmp=$(mktemp -d)
pid=
# Ends the programs this test started and the shells that started them; false if
# a program outlived it.
stop() {
  local ended=0
  end_programs || ended=1
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=
  fi
  return $ended
}
trap 'stop || true; rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

. "$(dirname "$0")/readme_route.sh"
. "$(dirname "$0")/program.sh"
user=$home/.local/share/dov
starter=(ﾏｽﾀｰ.mst 労務単価.rab 設定.stt ヘッダー.hdr 表紙.frm 宛先印刷設定.aps 分電盤.dat 制御盤.dat 配線器具.dat 照明器具.dat)

# Starts the installed program and waits until it takes open requests (it made the
# user's copies and wrote the profile before), then ends it.
start_once() {
  rm -f "$tmp"/run/dov-open-*
  desktop "$program" >>"$tmp/program.log" 2>&1 &
  pid=$!
  wait_listening "$pid" "$tmp/run" "$tmp/program.log"
  stop || fail "the program did not end when told: $(programs)"
  [ -z "$(programs)" ] || fail "programs left running: $(programs)"
}
# The user's files: names, sizes, times and contents (the starter set's folder apart).
snapshot() {
  (cd "$user" && find . -mindepth 1 -path ./starter -prune -o -printf '%p %s %T@\n' | sort &&
     find . -path ./starter -prune -o -type f -exec sha256sum {} + | sort)
}
# The profile entry of a settings file.
entry() { sed -n "s/^$1=//p" "$profile"; }

# The user's own labour list, master and settings, as the program writes them: the
# starter's tables with 電工 at 26,000, IV電線 1.6mm at 33 and the rounding changed.
mkdir -p "$tmp/tables" "$tmp/edited"
cp "$source_dir"/data/starter/*.csv "$tmp/tables"
sed -i 's/^1,電工(見本),25000,/1,電工(見本),26000,/' "$tmp/tables/labour.csv"
sed -i 's/^1,,IV電線,1.6mm,ｍ,30,/1,,IV電線,1.6mm,ｍ,33,/' "$tmp/tables/master.csv"
sed -i 's/^桁の丸め,0$/桁の丸め,1/' "$tmp/tables/settings.csv"
ASAN_OPTIONS=detect_leaks=0 "$build/dov_starter_data" "$tmp/tables" "$tmp/edited" >/dev/null ||
  fail "the edited tables were not written"
edited=(労務単価.rab ﾏｽﾀｰ.mst 設定.stt)
for f in "${edited[@]}"; do cmp -s "$build/$f" "$tmp/edited/$f" && fail "$f was not edited"; done

readme_install "$tmp/install1.log"
for f in "${starter[@]}"; do
  cmp -s "$build/$f" "$home/.local/share/dov/starter/$f" || fail "the starter's $f is not installed"
done
start_once
for f in "${starter[@]}"; do cmp -s "$build/$f" "$user/$f" || fail "no user copy of $f"; done
[ "$(entry Roumu_File)" = "$user/労務単価.rab" ] || fail "the profile does not name the user's labour list"

# Edited by the user, then installed again.
for f in "${edited[@]}"; do cp "$tmp/edited/$f" "$user/$f"; done
printf 'a file of the user\n' >"$user/own.txt"
snapshot >"$tmp/user.before"
readme_install "$tmp/install2.log"
snapshot | cmp -s "$tmp/user.before" - || { snapshot | diff "$tmp/user.before" - >&2; fail "the second install changed the user's files"; }
# Nothing the install names lies in the user's folder itself.
grep -F "$user/" "$tmp/install2.log" | grep -vF "$user/starter/" >&2 && fail "the install wrote into the user's folder"

# A deleted copy comes back from the starter set; the user's edits stay.
rm "$user/ヘッダー.hdr"
start_once
cmp -s "$build/ヘッダー.hdr" "$user/ヘッダー.hdr" || fail "the deleted header form did not come back"
for f in "${edited[@]}"; do cmp -s "$tmp/edited/$f" "$user/$f" || fail "the user's $f changed at the start"; done

# An earlier install put its files in share/dov itself, the user's folder; edited there by
# the user or not, they are the user's own after the update, and the profile names them.
rm -rf "$home" "$tmp/run"/dov-open-*
mkdir -p "$user"
for f in "${starter[@]}"; do cp "$build/$f" "$user/$f"; done
for f in "${edited[@]}"; do cp "$tmp/edited/$f" "$user/$f"; done
snapshot >"$tmp/user.before"
readme_install "$tmp/install3.log"
start_once
snapshot | cmp -s "$tmp/user.before" - || { snapshot | diff "$tmp/user.before" - >&2; fail "the update changed the earlier install's files"; }
[ "$(entry Roumu_File)" = "$user/労務単価.rab" ] || fail "the profile does not name the user's labour list"
[ "$(entry Master_Dat)" = "$user/ﾏｽﾀｰ.mst" ] || fail "the profile does not name the user's master"
echo "the README's install leaves the user's files alone"
