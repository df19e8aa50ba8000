#!/usr/bin/env bash
# Set-up, build, test and run in one place: installs what is missing on a Debian machine,
# configures with CMake and Ninja, builds, and then tests or runs.
#
#   ./dev.sh test   build and run every test
#   ./dev.sh run    build and open the window on the sample catalogue
#   ./dev.sh build  build only
#   ./dev.sh package  build and make the Debian package (build/morilo_<version>_<arch>.deb),
#                     checked by lintian
set -euo pipefail
cd "$(dirname "$0")"

BUILD_DIR=${MORILO_BUILD_DIR:-build}
# Parallel build and test jobs; a machine shared with others may ask for fewer.
JOBS=${MORILO_JOBS:-$(nproc)}
PACKAGES=(g++ clang cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          qt6-base-dev fonts-ipafont-gothic appstream desktop-file-utils dpkg-dev
          libclang-rt-14-dev nlohmann-json3-dev file)
# ./dev.sh package also checks the package with these.
PACKAGE_TOOLS=(lintian)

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

configure() {
    install_missing "${PACKAGES[@]}"
    cmake -S . -B "$BUILD_DIR" -G Ninja "$@"
}

build() {
    configure "$@"
    cmake --build "$BUILD_DIR" --parallel "$JOBS"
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
        ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$JOBS" --timeout 120
        ;;
    run)
        shift
        build
        if [ -x "$BUILD_DIR/bin/morilo" ]; then
            if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
                cat >&2 <<EOF
dev.sh: no display to open the window on. Either
  - run it on a desktop (a graphical session sets DISPLAY or WAYLAND_DISPLAY),
  - run it on a virtual display: xvfb-run ./dev.sh run (Debian package xvfb), or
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
    *)
        echo "usage: ./dev.sh test | run | build | package" >&2
        exit 2
        ;;
esac
