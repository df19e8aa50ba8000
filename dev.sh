#!/usr/bin/env bash
# Set-up, build, test and run in one place: installs what is missing on a Debian machine,
# configures with CMake and Ninja, builds, and then tests or runs.
#
#   ./dev.sh test   build and run every test
#   ./dev.sh run    build and open the window on the sample catalogue
#   ./dev.sh build  build only
#   ./dev.sh package  build and make the Debian package (build/morilo_<version>_<arch>.deb)
set -euo pipefail
cd "$(dirname "$0")"

BUILD_DIR=${MORILO_BUILD_DIR:-build}
PACKAGES=(g++ clang cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          qt6-base-dev fonts-ipafont-gothic appstream desktop-file-utils dpkg-dev
          libclang-rt-14-dev nlohmann-json3-dev
          qt6-translations-l10n)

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
    *)
        echo "usage: ./dev.sh test | run | build | package" >&2
        exit 2
        ;;
esac
