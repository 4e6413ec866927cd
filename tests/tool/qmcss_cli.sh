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
expect 2 "missing.css: cannot open the file for reading: .*\(No such file\|not found\)" -- import "$WORK/missing.css"
printf '' >"$WORK/empty.css"
expect 1 "FLT_ERR_INPUT" -- import "$WORK/empty.css"
printf '/* only a comment */' >"$WORK/comment.css"
expect 9 "FLT_ERR_GENERAL: the CSS text holds no rule" -- import "$WORK/comment.css"
printf '0123456789abcd' >"$WORK/short.doc"
expect 1 "FLT_ERR_INPUT: the document block is too short" -- export "$WORK/short.doc"
expect 1 "FLT_ERR_INPUT: the document block is too short" -- export "$WORK/short.doc" -o "$WORK/never.css"
[ ! -e "$WORK/never.css" ] && [ ! -e "$WORK/never.css.part" ] || { echo "FAIL: failed export left a file"; failures=$((failures + 1)); }
printf '[{"name": "x", "fields": {"nonsense": 1}}]' >"$WORK/bad.json"
expect 2 'bad.json: style 1 "x": no field called' -- doc --json "$WORK/bad.json" -o "$WORK/bad.doc"
printf '[{"name": ' >"$WORK/broken.json"
expect 2 "broken.json: bad JSON" -- doc --json "$WORK/broken.json" -o "$WORK/bad.doc"
[ ! -e "$WORK/bad.doc" ] || { echo "FAIL: failed doc left a file"; failures=$((failures + 1)); }
expect 2 "not an import output block" -- doc --block "$EXAMPLES/report.css" -o "$WORK/bad.doc"
printf '[{"name": "a/b"}]' >"$WORK/slash.json"
ok doc --json "$WORK/slash.json" -o "$WORK/slash.doc"
expect 11 "FLT_ERR_STYLENAME" -- export "$WORK/slash.doc"

expect 11 'slash.doc: FLT_ERR_STYLENAME: record 1, style "a/b": character ./. at 2' -- export "$WORK/slash.doc"

# ---- Usage, version, exit codes ---------------------------------------------
expect 2 "^qmcss: .*--nonsense" -- import --nonsense "$EXAMPLES/report.css"
grep -q -- "--help" "$WORK/err" || { echo "FAIL: usage error without a hint to --help"; failures=$((failures + 1)); }
expect 2 "^qmcss: .*required" -- import
expect 2 "^qmcss: " -- frobnicate
ok --version
grep -q "^qmcss [0-9][0-9.]* (qm16_css [0-9.]*): host document format versions [0-9]* to [0-9]*" "$WORK/out" ||
    { echo "FAIL: --version says: $(cat "$WORK/out")"; failures=$((failures + 1)); }
ok --help
grep -q "Exit status" "$WORK/out" || { echo "FAIL: --help lists no exit codes"; failures=$((failures + 1)); }
ok doc --version 1200 --json "$EXAMPLES/report.json" -o "$WORK/v1200.doc"

# ---- Inputs that cannot be read, and files that are no document ---------------
mkdir "$WORK/folder.css"
expect 2 "folder.css: cannot read: it is a directory" -- import "$WORK/folder.css"
if [ -z "$RUNNER" ]; then
    expect 1 "/dev/zero: FLT_ERR_INPUT" -- import /dev/zero
    ok import - <"$EXAMPLES/report.css"
    cp "$WORK/out" "$WORK/stdin.txt"
    ok import "$EXAMPLES/report.css"
    cmp -s "$WORK/out" "$WORK/stdin.txt" || { echo "FAIL: import - differs from import FILE"; failures=$((failures + 1)); }
    if [ "$(id -u)" -ne 0 ]; then
        printf 'p{color:red}' >"$WORK/secret.css"; chmod 000 "$WORK/secret.css"
        expect 2 "secret.css: cannot open the file for reading: Permission denied" -- import "$WORK/secret.css"
    fi
fi
ok doc --version 1700 --json "$EXAMPLES/report.json" -o "$WORK/v1700.doc"
expect 10 "v1700.doc: FLT_ERR_VERSION: the document format version (it says 1700) is newer than" -- export "$WORK/v1700.doc"
ok doc --version 100 --json "$EXAMPLES/report.json" -o "$WORK/v100.doc"
expect 1 "v100.doc: FLT_ERR_INPUT: the document format version 100 is below" -- export "$WORK/v100.doc"

# ---- Values the host's formats cannot hold ------------------------------------
# field value -> the message
range() {
    printf '[{"name": "s", %s}]' "$1" >"$WORK/range.json"
    expect 2 "$2" -- doc --json "$WORK/range.json" -o "$WORK/range.doc"
}
range '"kind": 70000' 'style 1 "s": kind: 70000 is outside 0..65535'
range '"basedOn": 99999' 'style 1 "s": basedOn: 99999 is outside 0..32767'
range '"fields": {"leftIndent": 99999999999}' 'field "leftIndent" (left indent): 99999999999 is outside -32768..32767'
range '"fields": {"frameWidth": -1}' 'field "frameWidth" (frame line width): -1 is outside 0..65535'
range '"fields": {"italic": 256}' 'field "italic" (italic): 256 is outside 0..255'
range '"paraMask": 4294967296' 'paraMask: 4294967296 is outside 0..4294967295'
range '"fields": {"listKind": "zigzag"}' 'field "listKind" (list kind): no value is called "zigzag"'
[ ! -e "$WORK/range.doc" ] || { echo "FAIL: a refused doc left a file"; failures=$((failures + 1)); }
awk 'BEGIN { printf "["; for (i = 0; i < 40000; i++) printf "n"; printf "\"}]" }' | sed 's/^\[/[{"name": "/' >"$WORK/long.json"
expect 2 'long.json: style 1 "n*": name: 40000 UTF-16 units, more than the 32766' -- doc --json "$WORK/long.json" -o "$WORK/long.doc"
awk 'BEGIN { printf "["; for (i = 0; i < 70000; i++) printf "%s{\"name\": \"s%d\"}", (i ? "," : ""), i; print "]" }' >"$WORK/many.json"
expect 2 "many.json: 70000 styles, more than the 65535" -- doc --json "$WORK/many.json" -o "$WORK/many.doc"
awk 'BEGIN { for (i = 0; i < 70000; i++) printf "s%d { color: red }\n", i }' >"$WORK/many.css"
ok import "$WORK/many.css" -o "$WORK/many.block"
expect 2 "many.block: 70000 styles (styleCount), more than the 65535" -- doc --block "$WORK/many.block" -o "$WORK/many.doc"
[ ! -e "$WORK/many.doc" ] || { echo "FAIL: a refused doc left a file"; failures=$((failures + 1)); }

# ---- The records JSON: versioned, enums by name and number, read back ---------
ok import --json "$EXAMPLES/report.css"
cp "$WORK/out" "$WORK/records.json"
grep -q '"format": "qm16-records"' "$WORK/records.json" && grep -q '"version": 1,' "$WORK/records.json" &&
    grep -q '"listKind": {' "$WORK/records.json" ||
    { echo "FAIL: records JSON lacks format, version or named enums"; failures=$((failures + 1)); }
ok doc --json "$WORK/records.json" -o "$WORK/from-json.doc"
ok export "$WORK/from-json.doc"
cmp -s "$WORK/out" "$WORK/from-block.css" || { echo "FAIL: doc --json of import --json exports differently"; failures=$((failures + 1)); }

# ---- Output files ----------------------------------------------------------------
# Each case: the target is prepared, written by an export, and checked. A
# temporary file left in the folder fails every case.
leftovers() {
    if ls -A "$1" | grep -q '^\.qmcss-'; then echo "FAIL: $2: a temporary file was left in $1"; failures=$((failures + 1)); fi
}
ok export "$EXAMPLES/report.doc"
cp "$WORK/out" "$WORK/expected.css"
OUT="$WORK/outputs"
mkdir "$OUT"
# regular file, with its mode kept
printf 'old' >"$OUT/plain.css"; chmod 640 "$OUT/plain.css"
ok export "$EXAMPLES/report.doc" -o "$OUT/plain.css"
cmp -s "$OUT/plain.css" "$WORK/expected.css" || { echo "FAIL: regular file: wrong content"; failures=$((failures + 1)); }
if [ -z "$RUNNER" ]; then
    [ "$(stat -c %a "$OUT/plain.css")" = 640 ] || { echo "FAIL: regular file: mode $(stat -c %a "$OUT/plain.css"), not 640"; failures=$((failures + 1)); }
fi
# a name of 252 bytes, which leaves no room for a suffix
long=$(printf '%0252d' 0)
ok export "$EXAMPLES/report.doc" -o "$OUT/$long"
cmp -s "$OUT/$long" "$WORK/expected.css" || { echo "FAIL: 252-byte name"; failures=$((failures + 1)); }
rm -f "$OUT/$long"
# the same file as the input, directly and through a link
cp "$EXAMPLES/report.doc" "$OUT/self.doc"
expect 2 "self.doc: is the input file" -- export "$OUT/self.doc" -o "$OUT/self.doc"
cp "$EXAMPLES/report.json" "$OUT/self.json"
expect 2 "self.json: is the input file" -- doc --json "$OUT/self.json" -o "$OUT/self.json"
cmp -s "$OUT/self.json" "$EXAMPLES/report.json" || { echo "FAIL: same as input: the JSON changed"; failures=$((failures + 1)); }
cmp -s "$OUT/self.doc" "$EXAMPLES/report.doc" || { echo "FAIL: same as input: input changed"; failures=$((failures + 1)); }
if [ -z "$RUNNER" ]; then
    # a symbolic link: the file it names is written, the link stays
    printf 'old' >"$OUT/real.css"; chmod 600 "$OUT/real.css"
    ln -s real.css "$OUT/link.css"
    ok export "$EXAMPLES/report.doc" -o "$OUT/link.css"
    [ -L "$OUT/link.css" ] && cmp -s "$OUT/real.css" "$WORK/expected.css" && [ "$(stat -c %a "$OUT/real.css")" = 600 ] ||
        { echo "FAIL: symlink: the link was replaced or its file not written"; failures=$((failures + 1)); }
    ln -s self.doc "$OUT/self-link.doc"
    expect 2 "self-link.doc: is the input file" -- export "$OUT/self.doc" -o "$OUT/self-link.doc"
    # the old fixed temporary name, planted as a link to another file, is left alone
    printf 'victim' >"$OUT/victim"; ln -s victim "$OUT/plain.css.part"
    ok export "$EXAMPLES/report.doc" -o "$OUT/plain.css"
    [ "$(cat "$OUT/victim")" = victim ] || { echo "FAIL: a planted link was followed"; failures=$((failures + 1)); }
    # a named pipe: written straight into, and stays a pipe
    mkfifo "$OUT/pipe"
    cat "$OUT/pipe" >"$WORK/from-pipe.css" &
    ok export "$EXAMPLES/report.doc" -o "$OUT/pipe"
    wait
    [ -p "$OUT/pipe" ] && cmp -s "$WORK/from-pipe.css" "$WORK/expected.css" || { echo "FAIL: fifo"; failures=$((failures + 1)); }
    # standard output as -o -, and failing standard outputs
    ok export "$EXAMPLES/report.doc" -o -
    cmp -s "$WORK/out" "$WORK/expected.css" || { echo "FAIL: -o - differs"; failures=$((failures + 1)); }
    run export "$EXAMPLES/report.doc" >/dev/full 2>"$WORK/err"; got=$?
    [ $got = 2 ] && grep -q "standard output: cannot write" "$WORK/err" || { echo "FAIL: /dev/full stdout: exit $got, $(cat "$WORK/err")"; failures=$((failures + 1)); }
    run import "$EXAMPLES/report.css" >&- 2>"$WORK/err"; got=$?
    [ $got = 2 ] && grep -q "standard output" "$WORK/err" || { echo "FAIL: closed stdout: exit $got, $(cat "$WORK/err")"; failures=$((failures + 1)); }
    run export "$EXAMPLES/report.doc" -o /dev/full 2>"$WORK/err"; got=$?
    [ $got = 2 ] && grep -q "/dev/full: cannot write" "$WORK/err" || { echo "FAIL: -o /dev/full: exit $got, $(cat "$WORK/err")"; failures=$((failures + 1)); }
    # a read-only folder and a full disk: small file systems mounted for the
    # test when it runs as root (which no permission stops), else a folder
    # without write permission
    awk 'BEGIN { for (i = 0; i < 3000; i++) printf "style%d { font-size: 12pt; color: red; margin: 2pt 4pt; }\n", i }' >"$WORK/big.css"
    if [ "$(id -u)" -eq 0 ] && mkdir "$WORK/ro" "$WORK/full" &&
       mount -t tmpfs -o size=64k tmpfs "$WORK/full" 2>/dev/null; then
        mount -t tmpfs -o ro,size=64k tmpfs "$WORK/ro"
        expect 2 "ro/x.block: cannot create a file in .*ro: Read-only file system" -- import "$WORK/big.css" -o "$WORK/ro/x.block"
        printf 'old' >"$WORK/full/x.block"
        expect 2 "full/x.block: cannot write: No space left on device" -- import "$WORK/big.css" -o "$WORK/full/x.block"
        [ "$(cat "$WORK/full/x.block")" = old ] || { echo "FAIL: full disk: the old file was changed"; failures=$((failures + 1)); }
        leftovers "$WORK/full" "full disk"
        printf 'old' >"$WORK/full/x.css"
        dd if=/dev/zero of="$WORK/full/filler" bs=1k count=64 2>/dev/null
        # through the file sink the filter reports the failed write itself
        expect 5 "full/x.css: FLT_ERR_WRITE" -- export "$EXAMPLES/report.doc" -o "$WORK/full/x.css"
        expect 2 "full/x.css: cannot write: No space left on device" -- export --memory "$EXAMPLES/report.doc" -o "$WORK/full/x.css"
        [ "$(cat "$WORK/full/x.css")" = old ] || { echo "FAIL: full disk: the old css was changed"; failures=$((failures + 1)); }
        leftovers "$WORK/full" "full disk"
        umount "$WORK/ro" "$WORK/full"
    elif [ "$(id -u)" -ne 0 ]; then
        mkdir "$WORK/ro"; chmod 555 "$WORK/ro"
        expect 2 "ro/x.block: cannot create a file in .*Permission denied" -- import "$WORK/big.css" -o "$WORK/ro/x.block"
    fi
fi
leftovers "$OUT" "output files"

# What the tool tells about a sheet: a table of its own.
sh "$(dirname "$0")/qmcss_truth.sh" "$QMCSS" "$EXAMPLES" $RUNNER || failures=$((failures + 1))

if [ "$failures" -ne 0 ]; then
    echo "$failures qmcss check(s) failed"
    exit 1
fi
echo "qmcss checks passed"
