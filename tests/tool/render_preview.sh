#!/bin/sh
# Renders qmcss's preview of the shipped example in headless Chromium and
# checks that the picture is not blank: the page must draw its samples, not
# just a background. Then renders the preview of states.css (beside this
# script) and checks, in the page as Chromium built it, that the index
# links every style to its card, that each card's kind is the record's, and
# that declarations in all three states are there and drawn in three
# colours, and that a value var() gave is shown.
# Usage: render_preview.sh QMCSS EXAMPLES_DIR OUT_DIR
set -eu
QMCSS=$1
EXAMPLES=$2
OUT=$3
mkdir -p "$OUT"
"$QMCSS" preview "$EXAMPLES/report.css" -o "$OUT/report.html"
"$QMCSS" preview "$(dirname "$0")/states.css" -o "$OUT/states.html"
"$QMCSS" import --json "$(dirname "$0")/states.css" >"$OUT/states.json"

browser=${CHROMIUM:-$(command -v chromium || command -v chromium-browser || true)}
if [ -z "$browser" ]; then
    echo "render_preview: no chromium on PATH (Debian package chromium); set CHROMIUM to its path" >&2
    exit 1
fi
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
# Chromium refuses to start as root without its sandbox turned off; users
# are not root, so the flag is passed only then.
sandbox=
[ "$(id -u)" -eq 0 ] && sandbox=--no-sandbox
rm -f "$OUT/report.png"
"$browser" --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync $sandbox --user-data-dir="$profile" \
    --window-size=1000,1400 --screenshot="$OUT/report.png" "file://$(cd "$OUT" && pwd)/report.html" \
    >"$OUT/chromium.log" 2>&1 || true
if [ ! -s "$OUT/report.png" ]; then
    echo "render_preview: chromium wrote no picture (see $OUT/chromium.log)" >&2
    exit 1
fi
page="file://$(cd "$OUT" && pwd)/states.html"
"$browser" --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync $sandbox --user-data-dir="$profile" \
    --dump-dom "$page" >"$OUT/states.dom" 2>>"$OUT/chromium.log" || true
rm -f "$OUT/states.png"
"$browser" --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync $sandbox --user-data-dir="$profile" \
    --window-size=1000,900 --force-device-scale-factor=2 --screenshot="$OUT/states.png" "$page" \
    >>"$OUT/chromium.log" 2>&1 || true
if [ ! -s "$OUT/states.dom" ] || [ ! -s "$OUT/states.png" ]; then
    echo "render_preview: chromium gave no page or picture of states.html (see $OUT/chromium.log)" >&2
    exit 1
fi
python3 - "$OUT/report.png" "$OUT/states.dom" "$OUT/states.png" "$OUT/states.json" <<'PY'
import html.parser, json, struct, sys, zlib

def pixels(path):
  data = open(path, 'rb').read()
  assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
  pos, idat, width, height, depth, ctype = 8, b'', 0, 0, 0, 0
  while pos < len(data):
      length, kind = struct.unpack('>I4s', data[pos:pos + 8])
      body = data[pos + 8:pos + 8 + length]
      if kind == b'IHDR':
          width, height, depth, ctype = struct.unpack('>IIBB', body[:10])
      elif kind == b'IDAT':
          idat += body
      pos += 12 + length
  channels = {2: 3, 6: 4, 0: 1, 4: 2}[ctype]
  assert depth == 8, 'unexpected bit depth %d' % depth
  raw = zlib.decompress(idat)
  stride = width * channels
  rows, prev, at = [], bytearray(stride), 0
  for y in range(height):
      f = raw[at]; line = bytearray(raw[at + 1:at + 1 + stride]); at += 1 + stride
      for i in range(stride):
          a = line[i - channels] if i >= channels else 0
          b = prev[i]; c = prev[i - channels] if i >= channels else 0
          if f == 1: line[i] = (line[i] + a) & 255
          elif f == 2: line[i] = (line[i] + b) & 255
          elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
          elif f == 4:
              p = a + b - c; pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
              line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
      rows.append(bytes(line))
      prev = line
  return width, height, channels, rows


width, height, channels, rows = pixels(sys.argv[1])
colours = set()
for y in range(0, height, 8):
    for x in range(0, width, 4):
        colours.add(rows[y][x * channels:x * channels + 3])
print('render_preview: %dx%d picture, %d distinct colours sampled' % (width, height, len(colours)))
if len(colours) < 8:
    sys.exit('render_preview: the picture is blank (%d colours)' % len(colours))

# The states page as Chromium built it.
class Dom(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(); self.ids = set(); self.links = []; self.states = {}; self.kinds = {}; self.inindex = 0
        self.substituted = 0
        self.stack = []
    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if 'id' in a: self.ids.add(a['id'])
        if tag == 'nav' and a.get('id') == 'index': self.inindex = 1
        if tag == 'a' and self.inindex and a.get('href', '').startswith('#style-'): self.links.append(a['href'][1:])
        if 'data-state' in a: self.states[a['data-state']] = self.states.get(a['data-state'], 0) + 1
        if 'data-substituted' in a: self.substituted += 1
        if 'data-kind' in a and 'id' in a: self.kinds[a['id']] = a['data-kind']
    def handle_endtag(self, tag):
        if tag == 'nav': self.inindex = 0
d = Dom(); d.feed(open(sys.argv[2], encoding='utf-8').read())
records = json.load(open(sys.argv[4]))['records']
fail = []
if sorted(d.links) != sorted('style-%d' % r['number'] for r in records):
    fail.append('the index links %s, the records are %d' % (d.links, len(records)))
for target in d.links:
    if target not in d.ids: fail.append('index link #%s has no card' % target)
for r in records:
    card = 'style-%d' % r['number']
    if d.kinds.get(card) != r['kind']['name']:
        fail.append('card %s is a %s style, its record %s' % (card, d.kinds.get(card), r['kind']['name']))
for state in ('stored', 'no-record-form', 'dropped'):
    if not d.states.get(state): fail.append('no declaration is shown as %s' % state)
if not d.substituted: fail.append('no substituted value is shown beside its var()')
# Each state is drawn in its own colour: green, amber, red text.
width, height, channels, rows = pixels(sys.argv[3])
want = {'stored': (0x00, 0x66, 0x00), 'no-record-form': (0xaa, 0x66, 0x00), 'dropped': (0xaa, 0x00, 0x00)}
seen = {k: 0 for k in want}
for y in range(0, height, 2):
    row = rows[y]
    for x in range(0, width):
        p = row[x * channels:x * channels + 3]
        for k, c in want.items():
            if abs(p[0] - c[0]) + abs(p[1] - c[1]) + abs(p[2] - c[2]) < 24: seen[k] += 1
for k, n in seen.items():
    if n < 20: fail.append('the %s colour is not drawn (%d pixels)' % (k, n))
if fail:
    sys.exit('render_preview: ' + '; '.join(fail))
print('render_preview: states page: %d styles indexed, states %s, colours %s' % (len(d.links), d.states, seen))
PY
