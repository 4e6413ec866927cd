#!/bin/sh
# What qmcss tells about a sheet, as a table of command lines: each row runs
# one command on a small sheet and checks its exit code and a pattern (an
# extended regular expression) on standard output or standard error; "!"
# before the stream means the pattern must not be there. A pattern that
# ends at the line's end allows the carriage return that Windows writes on
# standard error (".?$").
# Usage: qmcss_truth.sh QMCSS EXAMPLES_DIR [RUNNER]   (RUNNER: e.g. wine)
set -u
QMCSS=$1
EXAMPLES=$2
RUNNER=${3:-}
W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT
failures=0

# t CODE [!]out|err PATTERN -- ARGS...
t() {
    code=$1; stream=$2; pattern=$3; shift 4
    $RUNNER "$QMCSS" "$@" >"$W/out" 2>"$W/err" </dev/null
    got=$?
    want=present
    case $stream in !*) want=absent; stream=${stream#!} ;; esac
    if grep -E -q -- "$pattern" "$W/$stream"; then found=present; else found=absent; fi
    if [ "$got" != "$code" ] || [ "$found" != "$want" ]; then
        echo "FAIL: qmcss $* -> exit $got (want $code); $stream should have $want /$pattern/:"
        sed 's/^/    /' "$W/$stream" | head -20
        failures=$((failures + 1))
    fi
}
# count N STREAM PATTERN: the last command's stream has N matching lines.
count() {
    n=$(grep -E -c -- "$3" "$W/$2")
    [ "$n" = "$1" ] || { echo "FAIL: $n lines match /$3/ in $2, want $1"; failures=$((failures + 1)); }
}
sheet() { printf "$2" >"$W/$1"; }

# ---- UTF-8 out: ANSI text through the code page ------------------------------
sheet cafe.css 'p { font-family: "Caf\351" }\nq { color: Caf\351 }\n'
t 0 out '"faceName": "Café"'            -- import --json "$W/cafe.css" -o "$W/cafe.block"
t 0 out '"ansiBytes": \{ *$'            -- import --json "$W/cafe.css"
t 0 out '"faceName": "436166E9"'          -- import --json "$W/cafe.css"
t 0 out "faceName +'Café'"               -- import "$W/cafe.css"
t 0 err "'color: Café' dropped"         -- import --warnings "$W/cafe.css"
t 0 out '<h3>p <span'                    -- preview "$W/cafe.css"
t 0 out "font-family:'Café'"             -- preview "$W/cafe.css"
# the JSON reads back to the same ANSI face name
$RUNNER "$QMCSS" import --json "$W/cafe.css" >"$W/cafe.json" 2>/dev/null
t 0 '!err' '.'                           -- doc --json "$W/cafe.json" -o "$W/cafe.doc"
$RUNNER "$QMCSS" export "$W/cafe.doc" >"$W/cafe-json.out" 2>/dev/null
$RUNNER "$QMCSS" roundtrip "$W/cafe.css" >"$W/cafe-round.out" 2>/dev/null
cmp -s "$W/cafe-json.out" "$W/cafe-round.out" || { echo "FAIL: the face name changed through import --json and doc --json"; failures=$((failures + 1)); }
# a failed command writes no output file
if [ -z "$RUNNER" ]; then
    $RUNNER "$QMCSS" import "$W/cafe.css" -o "$W/never.block" >&- 2>/dev/null
    [ ! -e "$W/never.block" ] || { echo "FAIL: a failed import left its -o file"; failures=$((failures + 1)); }
fi

# ---- The decoding ---------------------------------------------------------------
sheet charset.css '@charset "UTF-8";\np { font-family: "Caf\303\251 \342\230\203", serif }\n'
t 0 err "1:1: note: '@charset \"UTF-8\"' read: the import decoded the text as UTF-8 \[charset\]" -- import --warnings "$W/charset.css"
t 0 err "2:24: warning: character U\+2603 '☃' is not in the ANSI code page" -- import --warnings "$W/charset.css"
t 0 '!err' 'skipped whole'           -- import --warnings "$W/charset.css"
sheet unmarked.css 'p { font-family: "Caf\303\251" }\n'
t 0 err "1:22: warning: the text is read as ANSI, but its bytes above 0x7F are UTF-8 .*'é' in UTF-8" -- import --warnings "$W/unmarked.css"
t 0 out '"decoding": "UTF-8 \(@charset\)"' -- import --json "$W/charset.css"

# ---- Three states ------------------------------------------------------------------
sheet states.css '.n { color: red; z-index: 2; text-transform: uppercase; margin: -1px; font-family: Georgia, "Times New Roman", serif; width: 2vw; qq: 1 }\n'
t 0 err "1:18: warning: 'z-index: 2' read, but the record is the same without it \[no-record-form\]" -- import --warnings "$W/states.css"
t 0 err "'margin: -1px' read, but the record is the same without it" -- import --warnings "$W/states.css"
t 0 err "the record holds one face, 'Georgia'; '\"Times New Roman\", serif' has no record form \[no-record-form\]" -- import --warnings "$W/states.css"
t 0 err '7 declarations: 2 stored \(1 of them in part\), 3 without record form, 2 dropped; 0 at-rules skipped; dropped: unit 1, unknown-property 1.?$' -- import --warnings "$W/states.css"
t 0 '!err' "'color: red'"                -- import --warnings "$W/states.css"
t 0 out '"withoutRecordForm": 3'            -- import --json "$W/states.css"
t 0 out 'data-state="no-record-form">z-index: 2;' -- preview "$W/states.css"
t 0 out 'data-state="stored">color: red;</span>  <span class="meta">line 1</span>.*' -- preview "$W/states.css"
t 0 out 'stored: textColor'                 -- preview "$W/states.css"
t 0 out 'data-state="dropped">qq: 1;'       -- preview "$W/states.css"
# a shorthand stored in part: the longhands the record would be the same without
sheet border.css 'p { border: 2px double blue }\n'
t 0 err "'border: 2px double blue': the record would be the same without border-color \[no-record-form\]" -- import --warnings "$W/border.css"
t 0 err '1 declarations: 1 stored \(1 of them in part\)' -- import --warnings "$W/border.css"
# the sum adds up: declarations once, longhands and at-rules apart
sheet vw.css '@media print { p { color: red } }\np{margin:1vw}'
t 0 err 'vw.css: 1 rules, 1 styles; 1 declarations: 0 stored, 0 without record form, 1 dropped; 1 at-rules skipped; dropped: unit 1.?$' -- import --warnings "$W/vw.css"
count 1 err "'margin: 1vw' dropped: unit 'vw' is not one of .* rem"
# rem is a length of the root font size
sheet rem.css ':root { font-size: 20px }\np{margin:1rem}'
t 0 err 'rem.css: 2 rules, 2 styles; 2 declarations: 2 stored, 0 without record form, 0 dropped' -- import --warnings "$W/rem.css"
t 0 out 'spaceBefore +300 +\(15pt\)|spaceBefore.*300'          -- import "$W/rem.css"

# ---- Custom properties and var() ---------------------------------------------------------
# definitions are counted apart, neither stored nor dropped; a declaration
# holding var() is in the state its substituted text gives
sheet var.css ':root { --c: red; --pad: 4pt; --loop: var(--loop2); --loop2: var(--loop); }\np { --own: 6pt; color: var(--c); margin-left: var(--own); border-color: var(--nowhere); margin-top: var(--loop); margin-right: var(--c) }\n.s { --s: var(--s, red); color: var(--s) }\n.f { color: var(--c2, #123456); background-color: var(--pad) }\n'
t 0 err 'var.css: 4 rules, 4 styles; 8 declarations: 3 stored \(3 through var\(\)\), 0 without record form, 5 dropped; 6 custom properties defined; 0 at-rules skipped; dropped: keyword 1, value 1, var-cycle 2, var-undefined 1.?$' -- import --warnings "$W/var.css"
t 0 err "2:59: warning: 'border-color: var\(--nowhere\)' dropped: custom property '--nowhere' is not defined .*\[var-undefined\]" -- import --warnings "$W/var.css"
t 0 err "2:89: warning: 'margin-top: var\(--loop\)' dropped: custom property '--loop2?' refers to itself \[var-cycle\]" -- import --warnings "$W/var.css"
t 0 err "3:26: warning: 'color: var\(--s\)' dropped: custom property '--s' refers to itself \[var-cycle\]" -- import --warnings "$W/var.css"
t 0 '!err' "'(color: var\(--c\)|margin-left: var\(--own\))'|--own|custom propert(y|ies) [^;]*dropped" -- import --warnings "$W/var.css"
t 0 err "2:114: warning: 'margin-right: var\(--c\)' dropped: var\(\) gave 'red', and margin-right does not take 'red' \[keyword\]" -- import --warnings "$W/var.css"
t 0 err 'var.css: stored through var\(\): 3'        -- import --summary "$W/var.css"
t 0 err 'var.css: dropped: var-undefined: 1'       -- import --summary "$W/var.css"
t 0 out '"storedThroughVar": 3,'                   -- import --json "$W/var.css"
t 0 out '"customProperties": 6,'                   -- import --json "$W/var.css"
t 0 out '"reason": "var-undefined",'              -- import --json "$W/var.css"
t 0 out '"detail": "--nowhere"'                    -- import --json "$W/var.css"
t 0 out 'data-state="stored">color: var\(--c\);</span>  <span class="subst" data-substituted="">&rarr; red</span>' -- preview "$W/var.css"
t 0 out 'data-state="stored">margin-left: var\(--own\);</span>  <span class="subst" data-substituted="">&rarr; 6pt</span>' -- preview "$W/var.css"
t 0 out 'data-state="dropped">border-color: var\(--nowhere\);</span>' -- preview "$W/var.css"
t 0 out '\[var-undefined\] .*--nowhere'                -- preview "$W/var.css"
t 0 out 'data-state="custom-property">--c: red;'       -- preview "$W/var.css"
# a var() that is not var(--name), and a fallback of no text
sheet syntax-var.css 'p { color: var(x); margin-left: var(--a,) }\n'
t 0 err "1:5: warning: 'color: var\(x\)' dropped: a var\(\) is not var\(--name\) or var\(--name, fallback\) \[var-syntax\]" -- import --warnings "$W/syntax-var.css"
t 0 err "1:20: warning: 'margin-left: var\(--a,\)' dropped: var\(\) gave no text" -- import --warnings "$W/syntax-var.css"
# a selector whose own scope lacks the name, beside one that has it
sheet part.css '.a, .b { color: var(--x) }\n.a { --x: red }\n'
t 0 err "1:10: warning: 'color: var\(--x\)' not substituted under '\.b': custom property '--x' is not defined.*\[var-undefined\]" -- import --warnings "$W/part.css"
t 0 err '1 declarations: 1 stored \(1 through var\(\)\), 0 without record form, 0 dropped;' -- import --warnings "$W/part.css"
# the limits: a chain deeper than 16 levels, a text longer than 8192 bytes
awk 'BEGIN { printf ":root { --v0: 1pt;"; for (i = 1; i <= 20; i++) printf " --v%d: var(--v%d);", i, i - 1; print " }"
             printf ":root { --l: "; for (i = 0; i < 9000; i++) printf "x"; print "; }"
             print "p { margin-left: var(--v20); margin-right: var(--v10); font-family: var(--l) }" }' >"$W/limits.css"
t 0 err "3:5: warning: 'margin-left: var\(--v20\)' dropped: var\(\) nests more than 16 levels deep at '--v[0-9]+' \[var-too-deep\]" -- import --warnings "$W/limits.css"
t 0 err "3:56: warning: 'font-family: var\(--l\)' dropped: the substitution of '--l' is longer than 8192 bytes \[var-too-long\]" -- import --warnings "$W/limits.css"
t 0 err '3 declarations: 1 stored \(1 through var\(\)\), 0 without record form, 2 dropped; 22 custom properties defined;' -- import --warnings "$W/limits.css"

# ---- Notes only where they are true ---------------------------------------------------
sheet important.css 'p { width: 1vw !important; color: red !important }\na/b { qq: 1 }\nc/d { color: red }\n'
t 0 err "'color: red' !important honoured" -- import --warnings "$W/important.css"
count 1 err '\[important\]'
count 1 err '\[export-name\]'
t 0 err "style 'c/d' holds '/'"         -- import --warnings "$W/important.css"

# ---- Readable at scale ----------------------------------------------------------------
awk 'BEGIN { printf "p { background-image: url(\"x"; for (i = 0; i < 3000; i++) printf "QUFB"; print "\"); margin: 1rem; }" }' >"$W/long.css"
t 0 err "'background-image: url\(\"xQUFB[A-Z]*\.\.\.' dropped" -- import --warnings "$W/long.css"
t 0 '!err' '.{300}'                   -- import --warnings "$W/long.css"
sheet many.css '.a { --x: 1; --y: 2; --z: 3; color: red !important; width: 1vw; height: 2em; qq: 1 }\n'
t 0 err "many.css: 1 rules, 1 styles; 4 declarations: 1 stored, 1 without record form, 2 dropped; 3 custom properties defined;" -- import --warnings "$W/many.css"
t 0 '!err' '\[unit\]|\[no-record-form\]|\[important\]' -- import --reason unknown-property "$W/many.css"
t 0 err '\[unit\]'                         -- import --reason unit,no-record-form "$W/many.css"
t 0 '!err' 'note:'                     -- import --no-notes "$W/many.css"
t 0 err 'many.css: dropped: unit: 1'       -- import --summary "$W/many.css"
t 0 '!err' 'warning:'                  -- import --summary "$W/many.css"
t 0 err 'many.css: 3 more not shown \(--max 1\)' -- import --max 1 "$W/many.css"
t 0 '!err' "$(printf '\033')"           -- import --warnings "$W/many.css"

# ---- The preview ----------------------------------------------------------------------
sheet merge.css '.a { --x: 1; }\n.b { color: red; }\n'
t 0 '!out' '\.a, \.b'                  -- preview "$W/merge.css"
t 0 out 'data-state="custom-property">--x: 1;' -- preview "$W/merge.css"
sheet syntax.css 'a { ; }\nb { color: red }\n'
t 0 '!out' 'a, b'                        -- preview "$W/syntax.css"
t 0 err 'syntax.css: 2 rules, 2 styles; 1 declarations' -- import --warnings "$W/syntax.css"
sheet kinds.css 'p { qq: 1 }\nq { color: red }\nem { display: inline; font-style: italic }\n'
t 0 out '<h3 id="index-neither">neither styles \(1\)</h3>' -- preview "$W/kinds.css"
t 0 out '<h3 id="index-character">character styles \(1\)</h3>' -- preview "$W/kinds.css"
t 0 out 'p <span class="kind">neither style' -- preview "$W/kinds.css"
sheet shared.css 'h1, h2 { color: red }\nh1 { font-style: italic }\n'
t 0 out 'h1: drawn under <a href="#style-1">rule 1</a>' -- preview "$W/shared.css"
t 0 out 'list-style-position:inside'      -- preview "$EXAMPLES/report.css"
t 0 out '<td>spaceAfter</td><td>6pt \(120 twips\)</td>' -- preview "$EXAMPLES/report.css"
t 0 out '^<!DOCTYPE html>'                 -- preview "$W/shared.css" -o -

# ---- Messages ---------------------------------------------------------------------------
$RUNNER "$QMCSS" import "$EXAMPLES/report.css" -o "$W/report.block" >/dev/null 2>&1
printf '[{"name": "x"}]' >"$W/styles.json"
printf '\001\002\003\004\005\006\007\010\011\012\013\014\015\016\017\020\021' >"$W/random.bin"
t 10 err 'report.css: not a document block: it is text, perhaps CSS \(qmcss import reads CSS\)' -- export "$EXAMPLES/report.css"
t 10 err 'styles.json: not a document block: it is JSON text \(qmcss doc --json'                 -- export "$W/styles.json"
t 10 err 'report.block: not a document block: it is an import output block \(qmcss doc --block'  -- export "$W/report.block"
t 2 err 'not an import output block: .*\(it is text, perhaps CSS'                             -- doc --block "$EXAMPLES/report.css" -o "$W/x.doc"
t 1 err 'random.bin: FLT_ERR_INPUT: the document format version 513 is below' -- export "$W/random.bin"
t 2 err "unknown subcommand 'imprt'; the subcommands are import, export, doc, roundtrip, preview" -- imprt x
t 0 out 'SUBCOMMAND'                       -- help
t 0 out '"h1"  \(paragraph style'          -- import "$EXAMPLES/report.css"

if [ "$failures" -ne 0 ]; then
    echo "$failures qmcss truth check(s) failed"
    exit 1
fi
echo "qmcss truth checks passed"
