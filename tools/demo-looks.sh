#!/usr/bin/env bash
# Renders every built-in look (ofxrender --set preset=N) on two pieces of sample footage, one
# image per look and footage, plus a labelled contact sheet per footage, and the sheet again as a
# small JPEG to pass around (the README shows the cat's); prints every file written.
#   bash tools/demo-looks.sh BUILD_DIR OUT_DIR
set -euo pipefail
if [ $# -ne 2 ]; then
    echo "usage: bash tools/demo-looks.sh BUILD_DIR OUT_DIR" >&2
    exit 2
fi
BUILD=$1
OUT=$2/looks
source "$(dirname "$0")/demo-setup.sh"
demo_setup demo-looks.sh "$BUILD"

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# The looks' names, as the plug-in offers them (option 0 is "- Select -").
mapfile -t NAMES < <("$OFXRENDER" --plugin "$BUNDLE" --describe | python3 -c '
import json, sys
params = json.load(sys.stdin)["parameters"]
print("\n".join(next(p for p in params if p["name"] == "preset")["options"][1:]))')
[ ${#NAMES[@]} -eq 24 ] || { echo "demo-looks.sh: expected 24 looks, the plug-in offers ${#NAMES[@]}" >&2; exit 1; }

# The cat as it is; eight frames of the cockatoo at 640x360, so the echo looks have their past.
FRAME=120
for f in $(seq $((FRAME - 7)) $FRAME); do
    oiiotool "$FOOTAGE/cockatoo.mp4" --subimage "$f" --resize 640x360 -o "$WORK/cockatoo.$(printf %04d "$f").png"
done
# Labels need a font file; without one the sheet goes unlabelled.
FONT=$(fc-match -f '%{file}' 'DejaVu Sans:bold' 2>/dev/null || true)

SOURCES=("chelsea|$FOOTAGE/chelsea.png|0" "cockatoo|$WORK/cockatoo.%04d.png|$FRAME")

for source in "${SOURCES[@]}"; do
    IFS='|' read -r label input time <<<"$source"
    mkdir -p "$OUT/$label"
    sheet=()
    for n in $(seq 1 24); do
        name=${NAMES[$((n - 1))]}
        slug=$(printf '%02d-%s' "$n" "$(tr 'A-Z' 'a-z' <<<"$name" | tr -cs 'a-z0-9' '-' | sed 's/-$//')")
        file="$OUT/$label/$slug.png"
        "$OFXRENDER" --plugin "$BUNDLE" --input "$input" --output "$file" --time "$time" --set "preset=$n" >/dev/null
        echo "$file"
        sheet+=("$file" --resize 320x0)
        [ -f "$FONT" ] && sheet+=(--text:x=8:y=24:size=20:color=1,1,0.2:font="$FONT" "$n $name")
    done
    oiiotool "${sheet[@]}" --mosaic:pad=4 6x4 -o "$OUT/$label-sheet.png"
    echo "$OUT/$label-sheet.png"
    oiiotool --nosoftwareattrib "$OUT/$label-sheet.png" --eraseattrib ".*" --resize 1280x0 --ch R,G,B --compression jpeg:80 -o "$OUT/$label-sheet.jpg"
    echo "$OUT/$label-sheet.jpg"
done
