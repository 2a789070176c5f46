#!/usr/bin/env bash
# Renders sample footage through the plug-in bundle with ofxrender, one look a line, and prints
# every file it writes.
#   bash tools/demo.sh BUILD_DIR OUT_DIR
set -euo pipefail
if [ $# -ne 2 ]; then
    echo "usage: bash tools/demo.sh BUILD_DIR OUT_DIR" >&2
    exit 2
fi
BUILD=$1
OUT=$2
source "$(dirname "$0")/demo-setup.sh"
demo_setup demo.sh "$BUILD"
mkdir -p "$OUT"

# A mask made from the footage: the cat's bright fur shows the effect, the dark background the
# untouched picture.
MASK="$OUT/mask-chelsea.png"
oiiotool "$FOOTAGE/chelsea.png" --ch R,G,B --chsum:weight=0.2126,0.7152,0.0722 --subc 0.35 --mulc 4 --clamp:min=0:max=1 \
    --ch 0,0,0 -o "$MASK"
echo "$MASK"

# One look a line: output name | footage (a still, or the movie at a time) | mask or - | options.
LOOKS=(
    "classic-dots          | astronaut.png   | -    | "
    "classic-kana-fixed    | chelsea.png     | -    | --set pack=Kana --set cell=16 --set colorMode=Fixed"
    "classic-edge-grad     | cockatoo.mp4@60 | -    | --set pack=Diamond --set inputMode=Edge --set colorMode=Gradient --set connect=0.6"
    "word-stream           | cockatoo.mp4@120| -    | --set styleMode=1 --set cell=16 --set words=COCKATOO\\ 2024\\ +-*/"
    "mosaic                | astronaut.png   | -    | --set styleMode=2 --set cell=14 --set mosaicLevels=2"
    "scan-lines            | chelsea.png     | -    | --set styleMode=3 --set boostAmount=1.5 --set boostThresh=0.5"
    "hologram              | astronaut.png   | -    | --set styleMode=4 --set sparkleAmount=1.6"
    "spectral-crt          | cockatoo.mp4@90 | -    | --set styleMode=5 --set orvane=8 --set lineSwitch=0.4 --set jitter=0.5"
    "particle-field        | chelsea.png     | -    | --set styleMode=6 --set particleSpacing=6"
    "echo-8-frames         | cockatoo.mp4@150| -    | --set echoCount=8 --set echoDecay=0.85 --set cell=10"
    "posterize-4-crt       | cockatoo.mp4@203| -    | --set styleMode=5 --set posterizeTime=4 --set echoCount=3 --set lineSwitch=0.5"
    "masked-letters        | chelsea.png     | mask | --set pack=Letters --set cell=12 --set colorMode=Fixed"
    "pixel-sort            | astronaut.png   | -    | --set molvyEnable=false --set pixelSort=true --set psAffect=All --set psLength=160"
    "sorted-dots-glow      | chelsea.png     | -    | --set pixelSort=true --set psThreshold=0.4 --set glowIntensity=1.6 --set glowThreshold=0.3"
)

trim() { local s=$1; s=${s#"${s%%[![:space:]]*}"}; printf '%s' "${s%"${s##*[![:space:]]}"}"; }

for look in "${LOOKS[@]}"; do
    IFS='|' read -r name footage mask options <<<"$look"
    name=$(trim "$name")
    footage=$(trim "$footage")
    mask=$(trim "$mask")
    eval "args=($options)"
    time=0
    if [[ $footage == *@* ]]; then
        time=${footage##*@}
        footage=${footage%@*}
    fi
    [ "$mask" = mask ] && args+=(--mask "$MASK")
    file="$OUT/$name.png"
    "$OFXRENDER" --plugin "$BUNDLE" --input "$FOOTAGE/$footage" --output "$file" --time "$time" "${args[@]}" >/dev/null
    echo "$file"
done
