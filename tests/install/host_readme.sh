#!/bin/sh
# The package's README (docs/README.md) repeats, for the host's engineers,
# numbers whose source is the public header: the result codes, the
# functions' ordinals and the accepted document versions. Fails, naming
# the number, where the two disagree.
#
#   host_readme.sh HEADER README
set -u
header=$1 readme=$2
fail=0
value() { sed -n "s/^#define $1 \([0-9][0-9]*\).*/\1/p" "$header"; }

# Every result code of the header is a row of the table, and every row a code.
codes=$(sed -n 's/^#define \(QM16_FLT_[A-Z_]*\) \([0-9][0-9]*\).*/\2 \1/p' "$header")
[ -n "$codes" ] || { echo "FAIL: no result codes in $header" >&2; exit 1; }
echo "$codes" | while read -r code name; do
    grep -qF "| $code | \`$name\` |" "$readme" || { echo "FAIL: README has no row '| $code | \`$name\` |'" >&2; exit 1; }
done || fail=1
grep -o '^| [0-9]* | `QM16_FLT_[A-Z_]*`' "$readme" | while read -r _ code _ name; do
    name=$(echo "$name" | tr -d '`')
    [ "$(value "$name")" = "$code" ] || { echo "FAIL: README gives $name as $code, the header does not" >&2; exit 1; }
done || fail=1

for pair in QM_Import:QM16_ORDINAL_IMPORT QM_Export:QM16_ORDINAL_EXPORT GetFilterInfo:QM16_ORDINAL_FILTERINFO; do
    fn=${pair%%:*} ordinal=$(value "${pair#*:}")
    grep -qF "**\`$fn\`** (ordinal $ordinal)" "$readme" || { echo "FAIL: README does not give $fn as ordinal $ordinal" >&2; fail=1; }
done
versions="$(value QM16_MIN_DOCUMENT_VERSION) to $(value QM16_MAX_DOCUMENT_VERSION)"
grep -qF "versions $versions" "$readme" || { echo "FAIL: README does not give the document versions $versions" >&2; fail=1; }
size=$(value QM16_FILTERINFO_SIZE)
grep -qF "$size-byte description" "$readme" || { echo "FAIL: README does not give the description record's $size bytes" >&2; fail=1; }
exit $fail
