#!/usr/bin/env bash
# Set-up, build, test and run in one place: installs what is missing on a Debian machine,
# configures with CMake and Ninja, builds, and then tests or runs.
#
#   ./dev.sh test   build and run every test
#   ./dev.sh run    build and open the window on the sample catalogue
#   ./dev.sh build  build only
#   ./dev.sh package  build and make the Debian package (build/morilo_<version>_<arch>.deb)
#   ./dev.sh web-build  build the page (the core as WebAssembly) into build-web/site/
#   ./dev.sh web        build the page and serve it on http://127.0.0.1:8000/
#   ./dev.sh web-test   build the page and morilo-cli, then run the browser tests
set -euo pipefail
cd "$(dirname "$0")"

BUILD_DIR=${MORILO_BUILD_DIR:-build}
PACKAGES=(g++ clang cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          qt6-base-dev fonts-ipafont-gothic appstream desktop-file-utils dpkg-dev
          libclang-rt-14-dev nlohmann-json3-dev)

install_missing() {
    local missing=() pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' \
            || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "dev.sh: installing ${missing[*]}"
    "${sudo[@]}" apt-get update
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
        "${missing[@]}"
}

WEB_BUILD_DIR=${MORILO_WEB_BUILD_DIR:-build-web}
WEB_PACKAGES=(emscripten cmake ninja-build python3)

web_build() {
    install_missing "${WEB_PACKAGES[@]}"
    # Emscripten's optimiser needs Debian's acorn, which a node that is not Debian's own
    # does not find by itself.
    export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
    emcmake cmake -S . -B "$WEB_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DMORILO_BUILD_GUI=OFF -DMORILO_BUILD_CLI=OFF -DMORILO_BUILD_TESTS=OFF \
        -DMORILO_BUILD_BENCH=OFF -DMORILO_BUILD_FUZZERS=OFF
    cmake --build "$WEB_BUILD_DIR" --parallel "$(nproc)"
}

# The browser tests: Debian's chromium driven by puppeteer-core from the lock file, with
# the desktop build's morilo-cli as the reference.
web_test() {
    install_missing chromium
    command -v npm >/dev/null || install_missing nodejs npm
    (cd web && npm ci --no-audit --no-fund)
    cmake --build "$BUILD_DIR" --parallel "$(nproc)" --target morilo-cli
    MORILO_SITE_DIR="$PWD/$WEB_BUILD_DIR/site" MORILO_CLI="$PWD/$BUILD_DIR/bin/morilo-cli" \
        node --test web/tests/*.test.mjs
}

configure() {
    install_missing "${PACKAGES[@]}"
    cmake -S . -B "$BUILD_DIR" -G Ninja "$@"
}

build() {
    configure "$@"
    cmake --build "$BUILD_DIR" --parallel "$(nproc)"
}

case "${1:-}" in
    build)
        shift
        build "$@"
        ;;
    test)
        shift
        build "$@"
        # --timeout: the limit of a test that does not set its own (they all do but the
        # fuzz corpus replays).
        ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$(nproc)" --timeout 120
        # The browser tests too, once the page has been built (./dev.sh web-build).
        if [ -f "$WEB_BUILD_DIR/site/index.html" ]; then
            web_build
            web_test
        fi
        ;;
    run)
        shift
        build
        if [ -x "$BUILD_DIR/bin/morilo" ]; then
            exec "$BUILD_DIR/bin/morilo" "$@"
        fi
        exec "$BUILD_DIR/bin/morilo-cli" "$@"
        ;;
    package)
        shift
        build "$@"
        (cd "$BUILD_DIR" && cpack -G DEB)
        ;;
    web-build)
        web_build
        ;;
    web)
        web_build
        echo "dev.sh: serving the page on http://127.0.0.1:8000/"
        exec python3 -m http.server 8000 --bind 127.0.0.1 --directory "$WEB_BUILD_DIR/site"
        ;;
    web-test)
        web_build
        configure
        web_test
        ;;
    *)
        echo "usage: ./dev.sh test | run | build | package | web-build | web | web-test" >&2
        exit 2
        ;;
esac
