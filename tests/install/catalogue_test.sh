#!/bin/sh
# Every message that icv's sources mark for translation (with _ or N_) has a translation in each
# catalogue of po/, and no catalogue keeps a message that the sources no longer have; msgfmt
# checks the formats. Skipped (77) without GNU gettext's tools.
#
#   catalogue_test.sh SOURCE_DIR
set -eu

src=$1
for tool in xgettext msgcmp msgfmt; do
  command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
xgettext --language=C++ --keyword=_ --keyword=N_ --from-code=UTF-8 \
  -o "$work/icv.pot" "$src"/host/icv/*.cpp
failures=0
for po in "$src"/po/*.po; do
  msgcmp "$po" "$work/icv.pot" || { echo "FAIL: $po lacks translations" >&2; failures=$((failures + 1)); }
  msgcmp --use-untranslated "$work/icv.pot" "$po" 2>/dev/null ||
    { echo "FAIL: $po translates messages that the sources no longer have" >&2; failures=$((failures + 1)); }
  msgfmt --check -o /dev/null "$po" || { echo "FAIL: msgfmt rejects $po" >&2; failures=$((failures + 1)); }
done
[ "$failures" = 0 ]
