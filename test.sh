#!/bin/sh
# Builds Vemo and runs every test (headless).
set -e
cd "$(dirname "$0")"
. ./deps.sh
vemo_install_deps
vemo_build Debug
# The schema and the demo data must load into SQLite as they are.
rm -f build/demo-check.db
sqlite3 -bail build/demo-check.db < db/schema.sql
sqlite3 -bail build/demo-check.db < db/demo.sql
ctest --test-dir build --output-on-failure -j"$(nproc)"
