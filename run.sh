#!/bin/sh
# Builds the program Vemo (its tests and benchmarks are test.sh's) and starts
# it on the given database, or on vemo.db (the demo association, prepared
# from db/schema.sql and db/demo.sql when missing).
set -e
cd "$(dirname "$0")"
. ./deps.sh
vemo_install_deps
VEMO_TARGET=vemo vemo_build Release

if [ $# -ge 1 ]; then
    exec ./build/vemo "$@"
fi
if [ ! -e vemo.db ]; then
    sqlite3 vemo.db < db/schema.sql
    sqlite3 vemo.db < db/demo.sql
    echo "Demo database vemo.db prepared."
fi
exec ./build/vemo vemo.db
