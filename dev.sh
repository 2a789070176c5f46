#!/usr/bin/env bash
# Set-up, build, demo, test and bench for Orvane Molvy.
#   ./dev.sh demo    build, then render the sample footage into out/ (every built-in look in out/looks/)
#   ./dev.sh test    build, run the test suite, then again under ASan + UBSan, then the thread
#                    tests under ThreadSanitizer
#   ./dev.sh bench   build optimised, run the benchmarks
# One build folder per build type, so that going from one command to another rebuilds nothing
# that is up to date: build-release/ (demo, bench), build/ (test), build-asan/, build-tsan/.
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
JOBS=$(nproc 2>/dev/null || echo 4)

# Debian packages the build, the tests, the demo footage and the benchmarks need.
PACKAGES=(cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          libopenimageio-dev openimageio-tools python3-imageio libopencv-dev
          libtbb-dev locales fonts-dejavu-core)

ensure_packages() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "dev.sh: installing ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq || apt-get update
        apt-get install -y -qq "${missing[@]}"
    else
        echo "dev.sh: missing packages; run: sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
}

# The preset-file tests read and write under a locale whose decimal separator is a comma.
ensure_comma_locale() {
    locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' && return 0
    if [ "$(id -u)" -eq 0 ]; then
        localedef -i de_DE -f UTF-8 de_DE.UTF-8
    else
        echo "dev.sh: no de_DE.UTF-8 locale; run: sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8" >&2
    fi
}

# build DIR [cmake options...]; TARGETS="a b" builds only those (and what they need)
build() {
    local dir=$1; shift
    local werror=OFF
    [ "${CI:-}" = "true" ] && werror=ON
    cmake -S "$ROOT" -B "$dir" -DMOLVY_WERROR=$werror "$@" >/dev/null
    local targets=()
    for t in ${TARGETS:-}; do targets+=(--target "$t"); done
    cmake --build "$dir" --parallel "$JOBS" "${targets[@]}"
}

# run_tests DIR [ctest options...]
# ctest writes a line when a test starts and another when it ends; the log keeps the ends.
run_tests() {
    local dir=$1; shift
    ctest --test-dir "$dir" --output-on-failure --parallel "$JOBS" --timeout 600 "$@" \
        | grep --line-buffered -v -E '^ +Start +[0-9]+: '
}

cmd=${1:-}
case "$cmd" in
    demo)
        ensure_packages
        build "$ROOT/build-release" -DCMAKE_BUILD_TYPE=Release
        bash "$ROOT/tools/demo.sh" "$ROOT/build-release" "$ROOT/out"
        bash "$ROOT/tools/demo-looks.sh" "$ROOT/build-release" "$ROOT/out"
        ;;
    test)
        ensure_packages
        ensure_comma_locale
        build "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
        run_tests "$ROOT/build"
        echo "dev.sh: sanitizer pass (AddressSanitizer + UndefinedBehaviorSanitizer)"
        build "$ROOT/build-asan" -DCMAKE_BUILD_TYPE=Debug -DMOLVY_SANITIZE=ON
        ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
            run_tests "$ROOT/build-asan"
        echo "dev.sh: thread pass (ThreadSanitizer, the tests labelled threads)"
        TARGETS="thread_tests host_thread_tests molvy_renderer_thread_tests plugin_thread_tests" \
            build "$ROOT/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOLVY_TSAN=ON
        TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 run_tests "$ROOT/build-tsan" -L threads
        ;;
    bench)
        ensure_packages
        build "$ROOT/build-release" -DCMAKE_BUILD_TYPE=Release
        bash "$ROOT/bench/run.sh" "$ROOT/build-release"
        ;;
    *)
        echo "usage: ./dev.sh demo | test | bench" >&2
        exit 2
        ;;
esac
