#!/bin/sh
# Renders qmcss's preview of the shipped example in headless Chromium and
# checks that the picture is not blank: the page must draw its samples, not
# just a background.
# Usage: render_preview.sh QMCSS EXAMPLES_DIR OUT_DIR
set -eu
QMCSS=$1
EXAMPLES=$2
OUT=$3
mkdir -p "$OUT"
"$QMCSS" preview "$EXAMPLES/report.css" -o "$OUT/report.html"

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
python3 - "$OUT/report.png" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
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
colours, prev, at = set(), bytearray(stride), 0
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
    if y % 8 == 0:
        for x in range(0, width, 4):
            colours.add(bytes(line[x * channels:x * channels + 3]))
    prev = line
print('render_preview: %dx%d picture, %d distinct colours sampled' % (width, height, len(colours)))
if len(colours) < 8:
    sys.exit('render_preview: the picture is blank (%d colours)' % len(colours))
PY
