#!/usr/bin/env bash
# Download benchmark: figures, never a test.
#
#   bench/download.sh [WORK_FOLDER]        (default: /tmp/stub-bench-download)
#
# Serves a 200 MiB file from the loopback test server (tests/support/
# testserver.py) and fetches it into a file, in one run:
#   1. with curl on the host (what the server and the loopback can give);
#   2. with a plain WinINet loop reading 64 KiB pieces, under Wine
#      (bench_wininet.exe): the baseline of the library itself;
#   3. with the stub's download inside its main window, with the progress
#      notifier driving the bars (bench_download.exe), under Wine.
# Each is run three times and the best run counts (the machine may be busy). Prints MiB/s, the ratios, and
# the longest time the stub's window went without its messages dispatched
# during the transfer. Goals: at least 100 MiB/s, at least 0.8 of the plain
# loop, no gap over 100 ms. Needs about 450 MB free in WORK_FOLDER.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-/tmp/stub-bench-download}
MINGW_BUILD=${MINGW_BUILD:-$root/build/mingw}
size=$((200 * 1024 * 1024))

if [ -z "${STUB_BENCH_IN_WINE:-}" ]; then
  [ -f "$MINGW_BUILD/build.ninja" ] || cmake --preset mingw -B "$MINGW_BUILD" >/dev/null
  cmake --build "$MINGW_BUILD" --target bench_download bench_wininet >/dev/null
  mkdir -p "$work"
  STUB_BENCH_IN_WINE=1 exec "$root/scripts/with-wine.sh" "$0" "$work"
fi

# --- under Wine (and with the proxy variables cleared by scripts/env.sh) ----------
bin="$MINGW_BUILD/bin"
win() { echo "Z:${1//\//\\}"; }
field() { sed -n "s/^$1=\(.*\)$/\1/p" <<<"$2" | tr -d '\r' | head -n1; }
state="$work/server"
python3 "$root/tests/support/testserver.py" start "$state" >/dev/null
trap 'python3 "$root/tests/support/testserver.py" stop "$state"' EXIT
read -r port _ < "$state/ports"
url="http://127.0.0.1:$port/file/$size/big.bin"

best() { [ -z "$1" ] || [ "$2" -lt "$1" ] && echo "$2" || echo "$1"; }
# Each run starts with the disk quiet: the earlier runs' files are written out
# and gone, so no run pays for another's write-back.
quiet_disk() { rm -f "$work/loop.bin" "$@"; sync; }
run_curl() {
  quiet_disk "$work/curl.bin"
  local t; t=$(curl -s --noproxy '*' -o "$work/curl.bin" -w '%{time_total}' "$url")
  curl_ms=$(best "$curl_ms" "$(python3 -c "print(int(float('$t') * 1000))")")
}
run_loop() {
  quiet_disk
  local out; out=$(wine "$bin/bench_wininet.exe" "$url" "$(win "$work/loop.bin")" </dev/null 2>&1)
  loop_ms=$(best "$loop_ms" "$(field download_ms "$out")")
}
run_stub() {
  quiet_disk "$work/stub.bin"
  local out ms error; out=$(wine "$bin/bench_download.exe" "$url" "$(win "$work/stub.bin")" </dev/null 2>&1)
  error=$(field error "$out")
  [ -z "$error" ] || { echo "the stub's download failed: $error"; exit 1; }
  [ "$(field bytes "$out")" = "$size" ] || { echo "the stub's download is not whole"; exit 1; }
  ms=$(field download_ms "$out")
  if [ -z "$stub_ms" ] || [ "$ms" -lt "$stub_ms" ]; then stub_ms=$ms; gap=$(field max_gap_ms "$out"); fi
}
curl_ms="" loop_ms="" stub_ms="" gap=""
# The order changes from round to round, so none always runs first or last.
run_curl; run_loop; run_stub
cmp -s "$work/curl.bin" "$work/stub.bin" || { echo "the stub's file differs from curl's"; exit 1; }
run_stub; run_loop; run_curl
run_loop; run_curl; run_stub
rm -f "$work/curl.bin" "$work/loop.bin" "$work/stub.bin"

python3 - "$size" "$curl_ms" "$loop_ms" "$stub_ms" "$gap" <<'PY'
import sys
size, curl_ms, loop_ms, stub_ms, gap = (int(x) for x in sys.argv[1:])
rate = lambda ms: size / 1048576 / max(ms, 1) * 1000
c, l, s = rate(curl_ms), rate(loop_ms), rate(stub_ms)
print("== download of a %d MiB file over loopback (best of three)" % (size >> 20))
print("   curl on the host:        %7.1f MiB/s  (%d ms)" % (c, curl_ms))
print("   plain WinINet loop:      %7.1f MiB/s  (%d ms)" % (l, loop_ms))
print("   stub's download:         %7.1f MiB/s  (%d ms)" % (s, stub_ms))
print("   stub / plain loop:       %7.2f   (goal at least 0.8)" % (s / l))
print("   stub / curl:             %7.2f" % (s / c))
print("   longest message gap:     %7d ms  (goal at most 100)" % gap)
PY
