# Sourced by the demo scripts: checks what they need and sets OFXRENDER, BUNDLE and FOOTAGE.
#   source tools/demo-setup.sh; demo_setup NAME BUILD_DIR
demo_setup() {
    local name=$1 build=$2
    OFXRENDER="$build/host/ofxrender"
    BUNDLE="$build/OrvaneMolvy.ofx.bundle"
    FOOTAGE=/usr/lib/python3/dist-packages/imageio/resources/images
    [ -x "$OFXRENDER" ] || { echo "$name: $OFXRENDER is not built" >&2; exit 1; }
    [ -d "$BUNDLE" ] || { echo "$name: $BUNDLE is not built" >&2; exit 1; }
    [ -d "$FOOTAGE" ] || { echo "$name: no sample footage in $FOOTAGE (package python3-imageio)" >&2; exit 1; }
    command -v oiiotool >/dev/null || { echo "$name: oiiotool is missing (package openimageio-tools)" >&2; exit 1; }
}
