#!/usr/bin/env bash
# The main job: sets the machine up, builds the program and its tools, and runs
# the stub under Wine, saying what happened.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh

exe=build/mingw/bin/stub.exe
echo
echo "== stub.exe"
file "$exe"
printf 'size: %s bytes; PE signature at 0x%x\n' "$(stat -c %s "$exe")" \
  "$(od -An -tu4 -j 60 -N 4 "$exe" | tr -d ' ')"
echo "== running stub.exe under Wine"
set +e
scripts/with-wine.sh wine "$exe"
code=$?
set -e
echo "stub.exe ended with exit code $code"
