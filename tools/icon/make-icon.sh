#!/usr/bin/env bash
# Makes the bundle icon, resources/OrvaneMolvy.png, by rendering sample footage with the effect:
# a square crop of the astronaut photo, drawn as a grid of dots in the photo's own colours.
#   bash tools/icon/make-icon.sh BUILD_DIR
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${1:-$ROOT/build}
FRAME_TOOL="$BUILD/tools/molvy-frame/molvy-frame"
PHOTO=/usr/lib/python3/dist-packages/imageio/resources/images/astronaut.png
[ -x "$FRAME_TOOL" ] || { echo "make-icon.sh: $FRAME_TOOL is not built" >&2; exit 1; }
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
# The face, square, at icon size.
oiiotool "$PHOTO" --cut 256x256+128+20 --resize 128x128 -o "$TMP/crop.png"
"$FRAME_TOOL" --pack Dots --set cell=6 --set nlevels=6 "$TMP/crop.png" "$TMP/icon.png"
oiiotool "$TMP/icon.png" --ch R,G,B,A=1.0 -d uint8 -o "$ROOT/resources/OrvaneMolvy.png"
echo "$ROOT/resources/OrvaneMolvy.png"
