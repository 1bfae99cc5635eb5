#!/usr/bin/env bash
# Instructions of a painted Enter in a 9,999-row item with a change 元に戻す
# could take back held, and with none (BM_EnterWithChangeHeld of dov_qt_bench),
# counted by callgrind over the Enters only; prints both and their ratio. Then
# those of a click on a quantity, a digit and Enter (BM_ClickAndEnter) in that
# estimate and in a totals category of 9,999 rows (category 2 of a converted
# totals, category 1 of one typed by hand), each against the estimate's.
#   bench/enter_instructions.sh [build folder]      (default: build-bench)
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v valgrind >/dev/null; then  # callgrind counts the instructions
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends valgrind
fi
build=${1:-build-bench}
out=$(mktemp -d)
for held in 0 1; do
  QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out/$held" \
    "$build/dov_qt_bench" --benchmark_filter="BM_EnterWithChangeHeld/$held/" >/dev/null 2>&1
  callgrind_annotate "$out/$held" | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }' >"$out/$held.ir"
done
none=$(cat "$out/0.ir") held=$(cat "$out/1.ir")
# 20 Enters each.
awk -v a="$held" -v b="$none" 'BEGIN { printf "an Enter, none held: %.1f M instructions; a change held: %.1f M; ratio %.3f\n", b / 20e6, a / 20e6, a / b }'
# A click, a digit and Enter: 20 steps each.
count() {
  QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out/click$1" \
    "$build/dov_qt_bench" --benchmark_filter="BM_ClickAndEnter/$1/" >/dev/null 2>&1
  callgrind_annotate "$out/click$1" | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }'
}
estimate=$(count 0) converted=$(count 2) byhand=$(count 1)
awk -v e="$estimate" -v c="$converted" -v h="$byhand" 'BEGIN {
  printf "a click and Enter, estimate item of 9,999 rows: %.1f M instructions\n", e / 20e6
  printf "  totals category 2 of 9,999 rows: %.1f M (%.2f x the estimate)\n", c / 20e6, c / e
  printf "  totals category 1 of 9,999 rows: %.1f M (%.2f x the estimate)\n", h / 20e6, h / e }'
