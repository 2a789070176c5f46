#!/usr/bin/env bash
# Renders sample footage in a few looks with molvy-frame and prints every file it writes.
#   bash tools/demo.sh BUILD_DIR OUT_DIR
set -euo pipefail
if [ $# -ne 2 ]; then
    echo "usage: bash tools/demo.sh BUILD_DIR OUT_DIR" >&2
    exit 2
fi
BUILD=$1
OUT=$2
FRAME_TOOL="$BUILD/tools/molvy-frame/molvy-frame"
FOOTAGE=/usr/lib/python3/dist-packages/imageio/resources/images
[ -x "$FRAME_TOOL" ] || { echo "demo.sh: $FRAME_TOOL is not built" >&2; exit 1; }
[ -d "$FOOTAGE" ] || { echo "demo.sh: no sample footage in $FOOTAGE (package python3-imageio)" >&2; exit 1; }
mkdir -p "$OUT"

# One look a line: output name | footage (file, or movie@frame) | molvy-frame options.
LOOKS=(
    "classic-dots         | astronaut.png    | --pack Dots"
    "classic-rings        | chelsea.png      | --pack Rings --set cell=10"
    "classic-diamond-edge | cockatoo.mp4@60  | --pack Diamond --set inputMode=1 --set colorMode=1"
    "classic-blocks-grad  | cockatoo.mp4@200 | --pack Blocks --set colorMode=2 --set cell=16"
    "classic-letters      | chelsea.png      | --pack Letters --set cell=16"
    "classic-kana         | cockatoo.mp4@40  | --pack Kana --set cell=16 --set colorMode=1"
    "classic-alphabet     | astronaut.png    | --pack Alphabet --set cell=16 --set nlevels=32"
    "word-stream          | cockatoo.mp4@120 | --set styleMode=1 --set cell=16"
    "word-stream-words    | chelsea.png      | --set styleMode=1 --set cell=14 --set colorMode=2 --set levelMin=0.3 --words 'CAT 2024 WHISKERS +-*/'"
)

trim() { local s=$1; s=${s#"${s%%[![:space:]]*}"}; printf '%s' "${s%"${s##*[![:space:]]}"}"; }

for look in "${LOOKS[@]}"; do
    IFS='|' read -r name footage options <<<"$look"
    name=$(trim "$name")
    footage=$(trim "$footage")
    eval "args=($options)"
    if [[ $footage == *@* ]]; then
        args+=(--subimage "${footage##*@}")
        footage=${footage%@*}
    fi
    file="$OUT/$name.png"
    "$FRAME_TOOL" "${args[@]}" "$FOOTAGE/$footage" "$file"
    echo "$file"
done
