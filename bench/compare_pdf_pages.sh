#!/usr/bin/env bash
# Compares two PDFs page by page as images (pdftoppm, grey): prints the pages that
# differ and exits 1 when any does. Used to prove that a faster way of printing
# draws the same pages, e.g.:
#   build-bench/dov_qt_bench pdf before.pdf   (at the old commit)
#   build-bench/dov_qt_bench pdf after.pdf
#   bench/compare_pdf_pages.sh before.pdf after.pdf [dpi]
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 a.pdf b.pdf [dpi]" >&2; exit 2; }
dpi="${3:-100}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
pdftoppm -r "$dpi" -gray "$1" "$work/a" &
pdftoppm -r "$dpi" -gray "$2" "$work/b" &
wait
pages_a=$(ls "$work"/a-*.pgm | wc -l)
pages_b=$(ls "$work"/b-*.pgm | wc -l)
status=0
if [ "$pages_a" != "$pages_b" ]; then
  echo "page counts differ: $pages_a and $pages_b"
  status=1
fi
differ=0
for a in "$work"/a-*.pgm; do
  b="$work/b-${a##*/a-}"
  if [ ! -f "$b" ] || ! cmp -s "$a" "$b"; then
    echo "page ${a##*/a-} differs"
    differ=$((differ + 1))
    status=1
  fi
done
echo "$pages_a pages compared at $dpi dpi, $differ differ"
exit $status
