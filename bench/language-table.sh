#!/usr/bin/env bash
# Language table benchmark: figures, never a test.
#
#   bench/language-table.sh [WORK_FOLDER]     (default: /tmp/stub-bench-language)
#
# Builds a release stubpack on the host and times `stubpack build` of a small
# package with a language file of 1000, 2000, 20000 and 200000 keys, against the same
# build without the language file (the baseline), best of five runs each.
# The table must grow in linear time: 20000 keys should cost about twenty
# times what 1000 cost above the baseline.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-/tmp/stub-bench-language}
NATIVE_BUILD=${NATIVE_BUILD:-$root/build/native-bench}

if [ ! -f "$NATIVE_BUILD/build.ninja" ]; then
  cmake -S "$root" -B "$NATIVE_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DSTUB_SANITIZE=OFF -DSTUB_FUZZ=OFF >/dev/null
fi
cmake --build "$NATIVE_BUILD" --target stubpack >/dev/null
stubpack="$NATIVE_BUILD/bin/stubpack"

mkdir -p "$work"
python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
image = bytearray(4096)
image[0:2] = b"MZ"
image[0x100:0x102] = b"PE"
open(f"{work}/stub.exe", "wb").write(image)
open(f"{work}/Engine.exe", "wb").write(b"engine " * 1000)
for keys in (1000, 2000, 20000, 200000):
    with open(f"{work}/lang-{keys}.ini", "w") as f:
        f.write("[ENGLISH]\n")
        for i in range(keys):
            f.write(f"key{i}=The text of key number {i}, with a | bar now and then\n" if i % 7 == 0
                    else f"key{i}=The text of key number {i}\n")
PY

# Best of five wall-clock runs of stubpack build with the given extra options, in seconds.
best_of_five() {
  python3 - "$stubpack" "$work" "$@" <<'PY'
import subprocess, sys, time
stubpack, work, extra = sys.argv[1], sys.argv[2], sys.argv[3:]
best = None
for _ in range(5):
    start = time.perf_counter()
    subprocess.run([stubpack, "build", "--quiet", "--seed", "1", "--stub", f"{work}/stub.exe",
                    "--engine", f"{work}/Engine.exe", *extra, "--out", f"{work}/Setup.exe"], check=True)
    took = time.perf_counter() - start
    best = took if best is None else min(best, took)
print(f"{best:.3f}")
PY
}

baseline=$(best_of_five)
printf '%-28s %8s s\n' "baseline (no language file)" "$baseline"
for keys in 1000 2000 20000 200000; do
  took=$(best_of_five --lang-file "$work/lang-$keys.ini")
  python3 -c "
took, base, keys = $took, $baseline, $keys
table = took - base
rate = f'{keys / table:12,.0f} keys/s' if table >= 0.002 else '(within the noise)'
print(f'{keys:>6} keys{\"\":17} {took:8.3f} s   table {table * 1000:8.1f} ms   {rate}')"
done
