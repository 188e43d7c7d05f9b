#!/bin/sh
# Builds the program Vemo in build-run (Release; the tests and benchmarks
# are test.sh's, in build directories of their own, so neither rebuilds
# what the other built) and starts it:
#   ./run.sh          on vemo.db here, the demo association, prepared from
#                     db/schema.sql and db/demo.sql when missing;
#   ./run.sh FILE     on FILE; a FILE that does not exist is prepared from
#                     db/schema.sql first: an empty association.
# A FILE relative to the directory the script is called from is taken from
# there. With VEMO_PROGRAMM set, that program is started instead of the one
# built here and nothing is installed or built (this script's tests).
set -e
aufruf=$(pwd)
cd "$(dirname "$0")"
quelle=$(pwd)

. ./deps.sh

if [ -n "$VEMO_PROGRAMM" ]; then
    programm="$VEMO_PROGRAMM"
else
    vemo_install_deps
    VEMO_TARGET=vemo vemo_build Release build-run
    programm="$quelle/build-run/vemo"
fi

# Whether there is nothing under the name FILE: a link that points nowhere
# (a share not mounted) is something, and is never prepared through or
# replaced.
fehlt() {
    [ ! -e "$1" ] && [ ! -L "$1" ]
}

if [ $# -ge 1 ]; then
    datei="$1"
    shift
    case "$datei" in
        /*) ;;
        *) datei="$aufruf/$datei" ;;
    esac
    if fehlt "$datei"; then
        vemo_vorbereiten "$datei" db/schema.sql
        echo "New database $datei prepared from db/schema.sql: an empty association."
    fi
    exec "$programm" "$datei" "$@"
fi
if fehlt vemo.db; then
    vemo_vorbereiten vemo.db db/schema.sql db/demo.sql
    echo "Demo database vemo.db prepared."
fi
exec "$programm" vemo.db
