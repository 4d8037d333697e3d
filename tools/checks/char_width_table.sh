#!/usr/bin/env bash
# Fails when console/line_input/char_width_table.h is not what
# tools/char_width_table.py writes from the Unicode Character Database
# installed (Debian's unicode-data): the table was edited by hand, or the
# database moved on and the table must be generated again.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
generated="$(mktemp)"
trap 'rm -f "$generated"' EXIT
python3 "$root/tools/char_width_table.py" >"$generated"
if ! diff -u "$root/console/line_input/char_width_table.h" "$generated"; then
  echo "char_width_table: console/line_input/char_width_table.h differs from the generator's output;" \
    "run: python3 tools/char_width_table.py > console/line_input/char_width_table.h" >&2
  exit 1
fi
