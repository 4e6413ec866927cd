#!/bin/sh
# Runs the native qmcss and the Windows qmcss.exe (which loads qm16_css.dll
# under Wine) on the same inputs and requires byte-identical output.
# Usage: compare_builds.sh NATIVE_QMCSS WIN32_QMCSS EXAMPLES_DIR
set -u
NATIVE=$1
WINDOWS=$2
EXAMPLES=$3
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0
cp "$EXAMPLES"/report.css "$EXAMPLES"/report.doc "$WORK"/
cd "$WORK" || exit 1

compare() {
    "$NATIVE" "$@" >native.out 2>native.err; n=$?
    wine "$WINDOWS" "$@" >windows.out 2>windows.err; w=$?
    if [ "$n" != "$w" ] || ! cmp -s native.out windows.out; then
        echo "FAIL: qmcss $*: native exit $n, windows exit $w"
        diff native.out windows.out | head -20
        failures=$((failures + 1))
    fi
}

compare import report.css
compare import --json report.css
compare roundtrip --records report.css
compare export report.doc
printf '\377\376h\0001\000{\000c\000o\000l\000o\000r\000:\000r\000e\000d\000}\000' >utf16le.css
compare import --json utf16le.css
printf 'short' >short.doc
compare export short.doc

if [ "$failures" -ne 0 ]; then
    echo "$failures comparison(s) between the native and the Windows tool failed"
    exit 1
fi
echo "native and Windows qmcss agree"
