#!/bin/sh
# Builds Vemo in build (Debug) and runs every test (headless), then again in a
# sanitizer build in build-asan. run.sh builds the program in a directory of
# its own, so neither script rebuilds what the other built.
set -e
cd "$(dirname "$0")"
. ./deps.sh
vemo_install_deps
vemo_build Debug build
# The schema and the demo data must load into SQLite as they are.
rm -f build/demo-check.db
vemo_vorbereiten build/demo-check.db db/schema.sql db/demo.sql
ctest --test-dir build --output-on-failure -j"$(nproc)"
# The whole suite once more under AddressSanitizer and
# UndefinedBehaviorSanitizer: a use after free or undefined behaviour fails.
vemo_build Debug build-asan -DVEMO_SANITIZE=ON
ctest --test-dir build-asan --output-on-failure -j"$(nproc)"
