#!/usr/bin/env bash
# Set-up, build, test and run in one place: installs what is missing on a Debian machine,
# configures with CMake and Ninja, builds, and then tests or runs.
#
#   ./dev.sh test   build and run every test
#   ./dev.sh run    build and open the window on the sample catalogue
#   ./dev.sh build  build only
#   ./dev.sh package  build and make the Debian package (build/morilo_<version>_<arch>.deb),
#                     checked by lintian
#   ./dev.sh web-build  build the page (the core as WebAssembly) into build-web/site/
#   ./dev.sh web        build the page and serve it on http://127.0.0.1:8000/, its brotli or
#                       gzip copies to browsers that take them
#   ./dev.sh web-test   build the page and morilo-cli, then run the browser tests
#   ./dev.sh check-format  fail when a C++ file of the project is not clang-format clean
#   ./dev.sh windows  cross-build the core, morilo-cli and the tests for Windows into
#                     build-win/ and make build-win/morilo-cli-windows.zip
#   ./dev.sh windows-test  build both trees and run the Windows tests under Wine
#
# ./dev.sh test also runs the Windows tests when MinGW-w64 and Wine are installed
# (MORILO_TEST_WINDOWS=auto, the default); MORILO_TEST_WINDOWS=1 installs them first, 0 skips.
#
# The build folder is build/ or $MORILO_BUILD_DIR, configured with the preset "dev" of
# CMakePresets.json; options after the command go to CMake (./dev.sh test -DMORILO_WERROR=ON).
set -euo pipefail
cd "$(dirname "$0")"

BUILD_DIR=${MORILO_BUILD_DIR:-build}
# Parallel build and test jobs; a machine shared with others may ask for fewer.
JOBS=${MORILO_JOBS:-$(nproc)}
PACKAGES=(g++ clang cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          qt6-base-dev libxcb1-dev fonts-ipafont-gothic appstream desktop-file-utils dpkg-dev
          libclang-rt-14-dev nlohmann-json3-dev file
          qt6-translations-l10n
          xvfb xauth) # for the README's xvfb-run ./dev.sh run on a machine without a display
# ./dev.sh package also checks the package with these.
PACKAGE_TOOLS=(lintian)

WINDOWS_BUILD_DIR=${MORILO_WINDOWS_BUILD_DIR:-build-win}
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix wine wine64 googletest nlohmann-json3-dev cmake
                  ninja-build)

install_missing() {
    local missing=() pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' \
            || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        # A minimal Debian has no sudo: say what to do instead of "sudo: command not found".
        if ! command -v sudo >/dev/null; then
            cat >&2 <<EOF
dev.sh: these Debian packages are missing: ${missing[*]}
dev.sh: installing them needs root, and sudo is not installed. Either install them as root
  su -c 'apt-get update && apt-get install -y --no-install-recommends ${missing[*]}'
or install sudo as root (apt-get install sudo; adduser $(id -un) sudo), log in again
and run ./dev.sh again.
EOF
            exit 1
        fi
        sudo=(sudo)
    fi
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
    cmake --build "$WEB_BUILD_DIR" --parallel "$JOBS"
}

# The browser tests: Debian's chromium driven by puppeteer-core from the lock file, with
# the desktop build's morilo-cli as the reference. One file at a time: each starts its own
# browser, and several side by side starve the page that a Cancel test watches.
web_test() {
    install_missing chromium
    command -v npm >/dev/null || install_missing nodejs npm
    (cd web && npm ci --no-audit --no-fund)
    cmake --build "$BUILD_DIR" --parallel "$JOBS" --target morilo-cli
    MORILO_SITE_DIR="$PWD/$WEB_BUILD_DIR/site" MORILO_CLI="$PWD/$BUILD_DIR/bin/morilo-cli" \
        node --test --test-concurrency=1 web/tests/*.test.mjs
}

configure() {
    install_missing "${PACKAGES[@]}"
    cmake --preset dev -B "$BUILD_DIR" "$@"
}

# Built and tested by folder rather than by preset: CMake 3.25 cannot point a build or test
# preset at another folder, and $MORILO_BUILD_DIR may name one.
build() {
    configure "$@"
    cmake --build "$BUILD_DIR" --parallel "$JOBS"
}

build_windows() {
    install_missing "${WINDOWS_PACKAGES[@]}"
    # CMake reads the toolchain only when it first configures a tree; given again (./dev.sh
    # test after ./dev.sh windows) it warns that the variable went unused.
    local toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake)
    grep -qs '^CMAKE_TOOLCHAIN_FILE:' "$WINDOWS_BUILD_DIR/CMakeCache.txt" && toolchain=()
    cmake -S . -B "$WINDOWS_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release "${toolchain[@]}" \
        -DMORILO_BUILD_GUI=OFF -DMORILO_BUILD_BENCH=OFF
    cmake --build "$WINDOWS_BUILD_DIR" --parallel "$JOBS"
}

test_windows() {
    local start=$SECONDS
    build_windows
    tools/test_windows.sh "$WINDOWS_BUILD_DIR" "$BUILD_DIR"
    echo "dev.sh: the Windows build and its tests took $((SECONDS - start)) s"
}

windows_tools_installed() {
    command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v wine >/dev/null
}

case "${1:-}" in
    build)
        shift
        build "$@"
        ;;
    test)
        shift
        build "$@"
        # Each test has its own time limit (MORILO_TEST_TIMEOUT).
        ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$JOBS"
        # The browser tests too, once the page has been built (./dev.sh web-build).
        if [ -f "$WEB_BUILD_DIR/site/index.html" ]; then
            web_build
            web_test
        fi
        case "${MORILO_TEST_WINDOWS:-auto}" in
            1) test_windows ;;
            0) ;;
            *)
                if windows_tools_installed; then
                    test_windows
                else
                    echo "dev.sh: no MinGW-w64 or Wine, so the Windows build is not tested" \
                         "(MORILO_TEST_WINDOWS=1 or ./dev.sh windows-test installs them)"
                fi
                ;;
        esac
        ;;
    windows)
        shift
        build_windows
        echo "dev.sh: $WINDOWS_BUILD_DIR/morilo-cli-windows.zip"
        ;;
    windows-test)
        shift
        build "$@"
        test_windows
        ;;
    run)
        shift
        build
        if [ -x "$BUILD_DIR/bin/morilo" ]; then
            if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
                cat >&2 <<EOF
dev.sh: no display to open the window on. Either
  - run it on a desktop (a graphical session sets DISPLAY or WAYLAND_DISPLAY),
  - run it on a virtual display: xvfb-run ./dev.sh run (./dev.sh installs xvfb), or
  - use the command-line tool, which needs no display: $BUILD_DIR/bin/morilo-cli --help
EOF
                exit 1
            fi
            exec "$BUILD_DIR/bin/morilo" "$@"
        fi
        exec "$BUILD_DIR/bin/morilo-cli" "$@"
        ;;
    package)
        shift
        build "$@"
        install_missing "${PACKAGE_TOOLS[@]}"
        (cd "$BUILD_DIR" && cpack -G DEB)
        # Others may ship it only when lintian finds no error and no warning.
        lintian -I -E --pedantic --fail-on error,warning "$BUILD_DIR"/morilo_*.deb
        ;;
    check-format)
        install_missing clang-format
        git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
        ;;
    web-build)
        web_build
        ;;
    web)
        web_build
        port=${MORILO_WEB_PORT:-8000}
        echo "dev.sh: serving the page on http://127.0.0.1:$port/"
        exec python3 web/serve-site.py "$WEB_BUILD_DIR/site" "$port"
        ;;
    web-test)
        web_build
        configure
        web_test
        ;;
    *)
        echo "usage: ./dev.sh test | run | build | package | check-format | windows |" \
             "windows-test | web-build | web | web-test" >&2
        exit 2
        ;;
esac
