#!/bin/sh
# Installs the Debian packages the program, its tests and its benchmarks need
# (only those that are missing), builds, and prepares databases. Sourced by
# run.sh and test.sh; it only defines.
VEMO_PACKAGES="cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite \
libgl-dev libsqlite3-dev sqlite3 poppler-utils fonts-dejavu-core libbenchmark-dev \
python3 python3-aiosmtpd tar ccache xterm sudo \
qt6-translations-l10n fonts-urw-base35"

vemo_install_deps() {
    missing=""
    for p in $VEMO_PACKAGES; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    if [ -n "$missing" ]; then
        echo "Installing:$missing"
        SUDO=""
        [ "$(id -u)" -ne 0 ] && SUDO="sudo"
        $SUDO apt-get update -q || return 1
        DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing || return 1
    fi
}

# vemo_build build-type build-directory [further cmake options ...]
# Builds every target: the program, its tests and its benchmarks. With
# VEMO_TARGET set, that target alone. Each build type has a directory of its
# own (run.sh's Release in build-run, test.sh's Debug in build and its
# sanitizer build in build-asan): a directory switched between two types
# would rebuild everything at every switch.
vemo_build() {
    if [ $# -lt 2 ]; then
        echo "vemo_build: build type and build directory needed" >&2
        return 1
    fi
    build_type="$1"
    build_dir="$2"
    shift 2
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "$@" >/dev/null || return 1
    cmake --build "$build_dir" -j"$(nproc)" ${VEMO_TARGET:+--target "$VEMO_TARGET"}
}

# vemo_vorbereiten FILE SQL-FILE...: prepares the database FILE from the
# SQL files, whole or not at all: into a file beside it that takes FILE's
# name only once every statement ran.
vemo_vorbereiten() {
    ziel="$1"
    shift
    neu="$ziel.neu.$$"
    rm -f "$neu"
    for sql in "$@"; do
        if ! sqlite3 -bail "$neu" < "$sql"; then
            rm -f "$neu" "$neu-journal"
            echo "Could not prepare $ziel from $sql." >&2
            return 1
        fi
    done
    mv "$neu" "$ziel"
}
