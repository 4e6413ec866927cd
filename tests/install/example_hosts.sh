#!/bin/sh
# The two example hosts on the shipped example, under Wine: both must run
# the whole trip, print the same, write the same CSS file as qmcss, and
# report a failing call by its code's name and with its code as exit status.
#
#   example_hosts.sh HOST_LINKED HOST_LOADED QMCSS EXAMPLES WORKDIR
set -u
linked=$1 loaded=$2 qmcss=$3 examples=$4 work=$5
rm -rf "$work" && mkdir -p "$work" || exit 1
fail=0
check() {  # check WHAT: counts a failure
    echo "FAIL: $1" >&2
    fail=1
}

for host in linked loaded; do
    eval exe=\$$host
    wine "$exe" "$examples/report.css" "$examples/report.doc" "$work/$host.css" >"$work/$host.out" 2>"$work/$host.err"
    status=$?
    [ $status -eq 0 ] || { check "$host: exit status $status"; cat "$work/$host.err" >&2; }
    grep -q '^filter: 56-byte description, document versions 900 to 1600' "$work/$host.out" ||
        check "$host: no description line"
    grep -q '^import: [1-9][0-9]* records in a block of [0-9]* bytes' "$work/$host.out" || check "$host: no import line"
    grep -q '^export: [0-9]* bytes written to ' "$work/$host.out" || check "$host: no file export line"
    [ -s "$work/$host.css" ] || check "$host: empty CSS file"
done
# The last line names the output file, which differs.
sed '$d' "$work/linked.out" >"$work/linked.cut"
sed '$d' "$work/loaded.out" >"$work/loaded.cut"
cmp -s "$work/linked.cut" "$work/loaded.cut" || check "the two hosts print differently"
cmp -s "$work/linked.css" "$work/loaded.css" || check "the two hosts write different CSS files"
# The memory output, printed after its count line, is the file output.
sed -n '/^export: [0-9]* bytes of CSS$/,$p' "$work/linked.cut" | sed '1d' >"$work/memory.css"
cmp -s "$work/memory.css" "$work/linked.css" || check "memory and file output differ"
if [ "$qmcss" != "-" ]; then
    wine "$qmcss" export "$examples/report.doc" -o "$work/qmcss.css" >/dev/null 2>&1 || check "qmcss export failed"
    cmp -s "$work/qmcss.css" "$work/linked.css" || check "the hosts' CSS differs from qmcss's"
fi

# Failing calls: a document block too short to be one, and a text with no
# rule in it.
printf 'too short' >"$work/short.doc"
printf '/* no rules */\n' >"$work/empty.css"
for host in linked loaded; do
    eval exe=\$$host
    wine "$exe" "$examples/report.css" "$work/short.doc" >/dev/null 2>"$work/$host.err1"
    status=$?
    [ $status -eq 1 ] || check "$host: short document: exit status $status, not 1"
    grep -q '^QM_Export: FLT_ERR_INPUT (1): ' "$work/$host.err1" || check "$host: short document: no FLT_ERR_INPUT message"
    wine "$exe" "$work/empty.css" "$examples/report.doc" >/dev/null 2>"$work/$host.err2"
    status=$?
    [ $status -eq 9 ] || check "$host: no rules: exit status $status, not 9"
    grep -q '^QM_Import: FLT_ERR_GENERAL (9): ' "$work/$host.err2" || check "$host: no rules: no FLT_ERR_GENERAL message"
done
[ $fail -eq 0 ] && echo "example hosts: all checks passed"
exit $fail
