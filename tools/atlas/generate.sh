#!/usr/bin/env bash
# Regenerates renderer/AtlasData.cpp and tools/atlas/atlas-sheet.png from the font.
# Installs the font and FreeType's development files with apt-get when they are missing.
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$(pwd)

FONT_PACKAGE=fonts-noto-cjk
FONT_FILE=/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc
FONT_FAMILY="Noto Sans Mono CJK JP"
PACKAGES=("$FONT_PACKAGE" libfreetype-dev libopenimageio-dev cmake g++)
BUILD=${ATLAS_BUILD_DIR:-$ROOT/build-atlas}

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "generate.sh: missing packages; run: sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "${missing[@]}"
fi

cmake -S "$ROOT/tools/atlas" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" --target molvy_atlasgen --parallel 6
"$BUILD/molvy_atlasgen" "$FONT_FILE" "$FONT_FAMILY" \
    "$ROOT/renderer/AtlasData.cpp" "$ROOT/tools/atlas/atlas-sheet.png"
