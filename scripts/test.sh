#!/usr/bin/env bash
# The test command: sets the machine up, builds everything and runs every test:
# unit tests (host, ASan+UBSan), fuzz targets for a fixed time, platform tests
# under Wine, the end-to-end tests under Wine, and the main job (scripts/demo.sh)
# once, end to end, on the build just made.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh

failed=0
echo "== unit tests and fuzz targets (host)"
ctest --preset native || failed=1
echo "== platform tests (Windows build under Wine)"
scripts/with-wine.sh ctest --preset mingw || failed=1
if compgen -G "tests/e2e/test_*.py" >/dev/null; then
  echo "== end-to-end tests (whole programs under Wine)"
  scripts/with-wine.sh /usr/bin/python3 -m pytest -q tests/e2e || failed=1
fi
echo "== the main job (scripts/demo.sh), end to end"
bash scripts/demo.sh >build/demo.log 2>&1 && echo "   passed (log: build/demo.log)" \
  || { tail -40 build/demo.log; echo "   FAILED: the main job (log: build/demo.log)"; failed=1; }
exit $failed
