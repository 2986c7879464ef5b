#!/usr/bin/env bash
# Extraction benchmark: figures, never a test.
#
#   bench/extract.sh [WORK_FOLDER]        (default: /tmp/stub-bench-extract)
#
# Builds what it needs (a release build of stubpack on the host, the Windows
# programs in $MINGW_BUILD), makes a package of about 200 MB (a few large
# files and many small ones, compressible and incompressible) and, under Wine
# in one session:
#   1. unpacks it with the stub's extraction (bench_extract.exe) and with a
#      plain zlib program (bench_inflate.exe), best of two runs each, and
#      prints both throughputs and their ratio;
#   2. prints the peak memory of the extracting process for that package and
#      for a package holding one 1 GB compressible file;
#   3. times the package checksum of a package just under the 50 MB up to
#      which packages are summed, against reading the same file.
# Needs about 2.5 GB free in WORK_FOLDER.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-/tmp/stub-bench-extract}
NATIVE_BUILD=${NATIVE_BUILD:-$root/build/native-bench}
MINGW_BUILD=${MINGW_BUILD:-$root/build/mingw}

if [ -z "${STUB_BENCH_IN_WINE:-}" ]; then
  # The host side first: the tools and the data.
  if [ ! -f "$NATIVE_BUILD/build.ninja" ]; then
    cmake -S "$root" -B "$NATIVE_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DSTUB_SANITIZE=OFF -DSTUB_FUZZ=OFF >/dev/null
  fi
  cmake --build "$NATIVE_BUILD" --target stubpack >/dev/null
  [ -f "$MINGW_BUILD/build.ninja" ] || cmake --preset mingw -B "$MINGW_BUILD" >/dev/null
  cmake --build "$MINGW_BUILD" --target stub bench_extract bench_inflate >/dev/null

  stubpack="$NATIVE_BUILD/bin/stubpack"
  mkdir -p "$work"
  if [ ! -f "$work/data.done" ]; then
    echo "== making the test data in $work"
    rm -rf "$work/data" "$work/one" "$work/sum"
    mkdir -p "$work/data" "$work/one" "$work/sum"
    python3 "$root/bench/dataset.py" mixed "$work/data"
    python3 "$root/bench/dataset.py" onegig "$work/one"
    python3 "$root/bench/dataset.py" sum "$work/sum"
    python3 "$root/bench/dataset.py" text "$work/engine.exe" 200000
    touch "$work/data.done"
  fi
  echo "== building the packages"
  stub="$MINGW_BUILD/bin/stub.exe"
  "$stubpack" build --quiet --seed 1 --stub "$stub" --engine "$work/engine.exe" --dir "$work/data" --out "$work/Mixed.exe"
  "$stubpack" build --quiet --seed 1 --stub "$stub" --engine "$work/engine.exe" --dir "$work/one" --out "$work/OneGig.exe"
  "$stubpack" build --quiet --seed 1 --stub "$stub" --engine "$work/engine.exe" --dir "$work/sum" --out "$work/Sum.exe"
  ls -l "$work"/*.exe | awk '{printf "   %12d  %s\n", $5, $9}'
  STUB_BENCH_IN_WINE=1 exec "$root/scripts/with-wine.sh" "$0" "$work"
fi

# --- under Wine ------------------------------------------------------------------
bin="$MINGW_BUILD/bin"
win() { echo "Z:${1//\//\\}"; }
field() { sed -n "s/^$1=\([0-9.]*\).*/\1/p" <<<"$2" | head -n1; }
run_timed() {  # prints the program's output and, last, the peak resident memory in KiB
  /usr/bin/time -f "maxrss_kib=%M" wine "$@" 2>&1 </dev/null | tr -d '\r'
}

cat "$work/Mixed.exe" >/dev/null
best_extract="" best_inflate=""
for round in 1 2; do
  rm -rf "$work/out_stub" "$work/out_zlib"
  out=$(run_timed "$bin/bench_inflate.exe" "$(win "$work/Mixed.exe")" "$(win "$work/out_zlib")")
  ms=$(field inflate_ms "$out"); bytes_zlib=$(field unpacked_bytes "$out"); rss_zlib=$(field maxrss_kib "$out")
  [ -z "$best_inflate" ] || [ "$ms" -lt "$best_inflate" ] && best_inflate=$ms
  rm -rf "$work/out_zlib"
  out=$(run_timed "$bin/bench_extract.exe" "$(win "$work/Mixed.exe")" "$(win "$work/out_stub")")
  ms=$(field extract_ms "$out"); bytes_stub=$(field unpacked_bytes "$out")
  rss_mixed=$(field maxrss_kib "$out"); peak_mixed=$(field peak_working_set_mb "$out")
  [ -z "$best_extract" ] || [ "$ms" -lt "$best_extract" ] && best_extract=$ms
done
rm -rf "$work/out_stub"

out=$(run_timed "$bin/bench_extract.exe" "$(win "$work/OneGig.exe")" "$(win "$work/out_one")")
rss_one=$(field maxrss_kib "$out"); peak_one=$(field peak_working_set_mb "$out"); bytes_one=$(field unpacked_bytes "$out")
rm -rf "$work/out_one"
sum=$(run_timed "$bin/bench_extract.exe" --checksum "$(win "$work/Sum.exe")")
sum_bytes=$(field file_bytes "$sum"); sum_ms=$(field checksum_ms "$sum"); read_ms=$(field read_ms "$sum")

python3 - "$bytes_stub" "$best_extract" "$bytes_zlib" "$best_inflate" "$rss_mixed" "$peak_mixed" \
  "$rss_zlib" "$bytes_one" "$rss_one" "$peak_one" "$sum_bytes" "$sum_ms" "$read_ms" <<'EOF'
import sys
(bs, ms_s, bz, ms_z, rss_m, peak_m, rss_z, b1, rss_1, peak_1, sb, sum_ms, read_ms) = sys.argv[1:]
mb = lambda b: int(b) / 1048576
tp = lambda b, ms: mb(b) / max(int(ms), 1) * 1000
ts, tz = tp(bs, ms_s), tp(bz, ms_z)
print("== extraction of a %.0f MB package (3 large files, 3000 small ones)" % mb(bs))
print("   stub extraction: %7.1f MB/s  (%d ms)" % (ts, int(ms_s)))
print("   plain zlib:      %7.1f MB/s  (%d ms)" % (tz, int(ms_z)))
print("   ratio stub/zlib: %7.2f" % (ts / tz))
print("== peak memory of the extracting process (resident, Wine included)")
print("   %.0f MB package: %6.1f MB  (working set %s MB)" % (mb(bs), int(rss_m) / 1024, peak_m))
print("   1 GB file:       %6.1f MB  (working set %s MB, %.0f MB unpacked)" % (int(rss_1) / 1024, peak_1, mb(b1)))
print("   plain zlib program, for scale: %.1f MB" % (int(rss_z) / 1024))
print("== checksum of a %.0f MB package" % mb(sb))
print("   checksum: %7.1f MB/s  (%d ms)" % (tp(sb, sum_ms), int(sum_ms)))
print("   reading:  %7.1f MB/s  (%d ms)" % (tp(sb, read_ms), int(read_ms)))
EOF
