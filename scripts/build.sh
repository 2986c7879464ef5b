#!/usr/bin/env bash
# Configures and builds both presets: the host tools and tests, then the Windows programs.
set -euo pipefail
cd "$(dirname "$0")/.."
for preset in native mingw; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done
