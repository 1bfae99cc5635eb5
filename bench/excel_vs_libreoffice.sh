#!/usr/bin/env bash
# The breakdown Excel export of a 9,999-row estimate timed as a whole process, side
# by side with LibreOffice (when installed) writing the same rows to .xlsx from CSV;
# then the export of estimates whose item numbers run to 999 (most items empty).
# Medians of N runs (default 7).   usage: bench/excel_vs_libreoffice.sh [N]
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-7}"
scripts/setup
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DDOV_TESTS=OFF -DDOV_BENCH=ON >/dev/null
cmake --build build-bench --target export_breakdown >/dev/null
tool="$PWD/build-bench/export_breakdown"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

# Median wall time in ms of running the given command $runs times.
median_ms() {
  local times=()
  for ((i = 0; i < runs; i++)); do
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    times+=($(((end - start) / 1000000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}

"$tool" fixture full 9999 full.DOV full.csv
"$tool" fixture sparse 1000 sparse1000.DOV sparse1000.csv
"$tool" fixture sparse 9999 sparse9999.DOV sparse9999.csv

dov=$(median_ms "$tool" export full.DOV full.xlsx)
echo "dov export, 9,999 rows in 100 items:            ${dov} ms"
soffice=$(command -v soffice || command -v libreoffice || true)
if [ -n "$soffice" ]; then
  lo() { "$soffice" --headless --norestore "-env:UserInstallation=file://$work/lo-profile" \
           --infilter="CSV:44,34,76,1" --convert-to xlsx --outdir "$work/lo" full.csv; }
  lo >/dev/null 2>&1  # the first run makes the profile
  office=$(median_ms lo)
  echo "LibreOffice, the same rows from CSV to .xlsx:   ${office} ms"
  awk -v a="$dov" -v b="$office" 'BEGIN { printf "ratio:                                         %.3f (target at most 0.15)\n", a / b }'
else
  echo "LibreOffice is not installed: no side-by-side figure"
fi
echo "dov export, item numbers to 999, 1,000 rows:    $(median_ms "$tool" export sparse1000.DOV s.xlsx) ms"
echo "dov export, item numbers to 999, 9,999 rows:    $(median_ms "$tool" export sparse9999.DOV s.xlsx) ms"
