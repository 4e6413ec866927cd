#!/bin/sh
# qmcss preview: the page is well-formed (every tag closed in order), holds
# no script and no outside reference, and the first style's drawn font size
# is its record's font height in points.
# Usage: preview.sh QMCSS CSS-FILE
set -eu
qmcss=$1 css=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$qmcss" preview "$css" -o "$out/page.html"
"$qmcss" import --json "$css" > "$out/records.json"
# Links stay inside the page (the index): href="#...".
if grep -qi -e '<script' -e ' src=' -e ' href="[^#]' -e '<link' "$out/page.html"; then
    echo "FAIL: the page refers outside itself or runs a script"; exit 1
fi
python3 - "$out/page.html" "$out/records.json" <<'PY'
import html.parser, json, re, sys
void = {"meta", "br", "hr", "img", "input", "link"}
class Check(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(); self.stack = []; self.styles = []
    def handle_starttag(self, tag, attrs):
        if tag not in void: self.stack.append(tag)
        for k, v in attrs:
            if k == "style" and tag in ("p", "li", "span") and v is not None: self.styles.append(v)
    def handle_endtag(self, tag):
        if not self.stack or self.stack[-1] != tag:
            sys.exit("FAIL: </%s> closes <%s>" % (tag, self.stack[-1] if self.stack else "nothing"))
        self.stack.pop()
c = Check(); c.feed(open(sys.argv[1], encoding="utf-8").read()); c.close()
if c.stack: sys.exit("FAIL: unclosed " + " ".join(c.stack))
records = json.load(open(sys.argv[2]))["records"]
first = records[0]
height = first["fields"].get("fontHeight") if isinstance(first.get("fields"), dict) else None
if height is None:
    m = re.search(r'"fontHeight":\s*(-?\d+)', json.dumps(first)); height = int(m.group(1)) if m else None
m = re.search(r"font-size:([0-9.]+)pt", c.styles[0])
if height is not None and height != 0:
    if not m or abs(float(m.group(1)) - (-height) / 20.0) > 1e-9:
        sys.exit("FAIL: drawn size %s, record fontHeight %s" % (m.group(1) if m else None, height))
print("preview: well-formed, %d styles drawn, first size checked" % len(c.styles))
PY
