#!/bin/sh
# Checks qmcss as a person uses it: every command on the shipped example,
# and the messages and exit codes of the mistakes a person can make.
# Usage: qmcss_cli.sh QMCSS EXAMPLES_DIR [RUNNER]   (RUNNER: e.g. wine)
set -u
QMCSS=$1
EXAMPLES=$2
RUNNER=${3:-}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0

run() { $RUNNER "$QMCSS" "$@"; }

# expect CODE PATTERN -- ARGS...: the exit code is CODE and stderr matches PATTERN.
expect() {
    code=$1; pattern=$2; shift 3
    run "$@" >"$WORK/out" 2>"$WORK/err"
    got=$?
    if [ "$got" != "$code" ] || ! grep -q -- "$pattern" "$WORK/err"; then
        echo "FAIL: qmcss $* -> exit $got, stderr: $(cat "$WORK/err")"
        failures=$((failures + 1))
    fi
}

# ok ARGS...: exit 0.
ok() {
    if ! run "$@" >"$WORK/out" 2>"$WORK/err"; then
        echo "FAIL: qmcss $* -> $(cat "$WORK/err")"
        failures=$((failures + 1))
    fi
}

ok import "$EXAMPLES/report.css"
grep -q '"h1"  (paragraph style' "$WORK/out" || { echo "FAIL: import text lacks h1"; failures=$((failures + 1)); }
ok import --json "$EXAMPLES/report.css" -o "$WORK/report.block"
grep -q '"name": "td.figure"' "$WORK/out" || { echo "FAIL: import JSON lacks td.figure"; failures=$((failures + 1)); }
ok doc --block "$WORK/report.block" -o "$WORK/from-block.doc"
ok export "$WORK/from-block.doc"
cp "$WORK/out" "$WORK/from-block.css"
ok roundtrip "$EXAMPLES/report.css"
cmp -s "$WORK/out" "$WORK/from-block.css" || { echo "FAIL: roundtrip differs from import+doc+export"; failures=$((failures + 1)); }
ok doc --json "$EXAMPLES/report.json" -o "$WORK/report.doc"
cmp -s "$WORK/report.doc" "$EXAMPLES/report.doc" || { echo "FAIL: doc from report.json differs from examples/report.doc"; failures=$((failures + 1)); }
ok export "$EXAMPLES/report.doc"
cp "$WORK/out" "$WORK/memory.css"
ok export "$EXAMPLES/report.doc" -o "$WORK/file.css"
cmp -s "$WORK/file.css" "$WORK/memory.css" || { echo "FAIL: file sink differs from memory sink"; failures=$((failures + 1)); }
ok export --memory "$EXAMPLES/report.doc" -o "$WORK/memory2.css"
cmp -s "$WORK/memory2.css" "$WORK/memory.css" || { echo "FAIL: --memory -o differs"; failures=$((failures + 1)); }
ok --help

# Mistakes a person can make.
expect 2 "missing.css: cannot open" -- import "$WORK/missing.css"
printf '' >"$WORK/empty.css"
expect 1 "FLT_ERR_INPUT" -- import "$WORK/empty.css"
printf '/* only a comment */' >"$WORK/comment.css"
expect 9 "FLT_ERR_GENERAL: the CSS text holds no rule" -- import "$WORK/comment.css"
printf '0123456789abcd' >"$WORK/short.doc"
expect 1 "FLT_ERR_INPUT: the document block is too short" -- export "$WORK/short.doc"
expect 1 "FLT_ERR_INPUT: the document block is too short" -- export "$WORK/short.doc" -o "$WORK/never.css"
[ ! -e "$WORK/never.css" ] && [ ! -e "$WORK/never.css.part" ] || { echo "FAIL: failed export left a file"; failures=$((failures + 1)); }
printf '[{"name": "x", "fields": {"nonsense": 1}}]' >"$WORK/bad.json"
expect 2 "bad.json: style 1: .*no field called" -- doc --json "$WORK/bad.json" -o "$WORK/bad.doc"
printf '[{"name": ' >"$WORK/broken.json"
expect 2 "broken.json: bad JSON" -- doc --json "$WORK/broken.json" -o "$WORK/bad.doc"
[ ! -e "$WORK/bad.doc" ] || { echo "FAIL: failed doc left a file"; failures=$((failures + 1)); }
expect 2 "not an import output block" -- doc --block "$EXAMPLES/report.css" -o "$WORK/bad.doc"
printf '[{"name": "a/b"}]' >"$WORK/slash.json"
ok doc --json "$WORK/slash.json" -o "$WORK/slash.doc"
expect 11 "FLT_ERR_STYLENAME" -- export "$WORK/slash.doc"

if [ "$failures" -ne 0 ]; then
    echo "$failures qmcss check(s) failed"
    exit 1
fi
echo "qmcss checks passed"
