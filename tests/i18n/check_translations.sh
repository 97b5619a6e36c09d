#!/usr/bin/env bash
# No Russian text of the sources is shown untranslated: every Russian string
# literal stands in a Tr/tr call (ts_table literals), and every text the
# sources pass to Tr/tr has a finished English translation (lupdate collects
# the texts into a copy of the .ts, ts_table check lists those without one).
#   check_translations.sh LUPDATE TS_TABLE FILE.ts WORK_DIR LUPDATE_ARGS...
set -euo pipefail
lupdate=$1 ts_table=$2 ts=$3 work=$4
shift 4
if [ ! -x "$lupdate" ]; then
  echo "lupdate not found: install qt6-l10n-tools (scripts/setup.sh)" >&2
  exit 1
fi
status=0
if ! "$ts_table" literals src; then
  echo "Wrap these texts in Tr(\"...\") (core, CLI) or tr(\"...\") (Qt), see README, \"Translations\"." >&2
  status=1
fi
mkdir -p "$work"
copy="$work/$(basename "$ts")"
cp "$ts" "$copy"
"$lupdate" "$@" -ts "$copy" 2>/dev/null
if ! "$ts_table" check "$copy"; then
  echo "Add the English in $ts: cmake --build BUILD --target kestrova_lupdate, then translate the texts marked unfinished." >&2
  status=1
fi
exit $status
