#!/usr/bin/env bash
# Peer benchmark: figures, never a test.
#
#   bench/peer.sh [WORK_FOLDER]        (default: /tmp/stub-bench-peer)
#
# Puts the same files into a stub package (stubpack, zlib) and into an NSIS
# installer (Debian's nsis package, SetCompressor zlib, silent; installed here
# when missing) and times, under Wine in one session, best of three:
#   (a) the hidden install of the extraction benchmark's data set (three large
#       files and 3000 small ones, about 200 MB: bench/dataset.py mixed);
#   (b) the hidden install of one tiny file;
#   (c) the stub's install of (b) with its window shown, for the record.
# The stub's engine is the sample Engine.exe with a project that installs
# nothing, so it ends at once: the stub unpacks into its temp folder and
# removes it again, NSIS unpacks straight into its target folder. Prints the
# seconds, the ratios stub/NSIS, where the stub's time goes (its own debug
# lines), and the package sizes and build times of both builders.
# Takes a few minutes and about 1 GB in WORK_FOLDER and Wine's temp folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-/tmp/stub-bench-peer}
NATIVE_BUILD=${NATIVE_BUILD:-$root/build/native-bench}
MINGW_BUILD=${MINGW_BUILD:-$root/build/mingw}

if [ -z "${STUB_BENCH_IN_WINE:-}" ]; then
  if ! command -v makensis >/dev/null; then
    echo "== installing Debian's nsis"
    export DEBIAN_FRONTEND=noninteractive
    apt-get install -y -q --no-install-recommends nsis >/dev/null 2>&1 ||
      { apt-get update -q >/dev/null && apt-get install -y -q --no-install-recommends nsis >/dev/null; }
  fi
  if [ ! -f "$NATIVE_BUILD/build.ninja" ]; then
    cmake -S "$root" -B "$NATIVE_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DSTUB_SANITIZE=OFF -DSTUB_FUZZ=OFF >/dev/null
  fi
  cmake --build "$NATIVE_BUILD" --target stubpack >/dev/null
  [ -f "$MINGW_BUILD/build.ninja" ] || cmake --preset mingw -B "$MINGW_BUILD" >/dev/null
  cmake --build "$MINGW_BUILD" --target stub engine vdebug winctl >/dev/null

  mkdir -p "$work"
  if [ ! -f "$work/data.done" ]; then
    echo "== making the test data in $work"
    rm -rf "$work/mixed" "$work/tiny"
    python3 "$root/bench/dataset.py" mixed "$work/mixed"
    mkdir -p "$work/tiny"
    printf 'tiny\r\n' >"$work/tiny/tiny.txt"
    touch "$work/data.done"
  fi
  # The engine's project: install nothing, end at once with code 0.
  mkdir -p "$work/project"
  printf '[Product]\r\nName=Bench\r\nTargetDir=%s\r\n[Files]\r\n' \
    "Z:$(echo "$work/stub_target" | tr / '\\')" >"$work/project/setup.ini"

  echo "== building the packages (stubpack, makensis)"
  : >"$work/build-times"
  for set in mixed tiny; do
    start=$(date +%s.%N)
    "$NATIVE_BUILD/bin/stubpack" build --quiet --seed 1 --stub "$MINGW_BUILD/bin/stub.exe" \
      --engine "$MINGW_BUILD/bin/Engine.exe" --dir "$work/$set" --file "$work/project/setup.ini" \
      --out "$work/stub_$set.exe"
    stub_s=$(echo "$(date +%s.%N) - $start" | bc)
    cat >"$work/$set.nsi" <<EOF
Unicode true
SetCompressor zlib
Name "Bench"
OutFile "$work/nsis_$set.exe"
InstallDir "\$TEMP\\bench"
SilentInstall silent
RequestExecutionLevel user
Section
  SetOutPath "\$INSTDIR"
  File /r "$work/$set/*"
SectionEnd
EOF
    start=$(date +%s.%N)
    makensis -V1 "$work/$set.nsi" >/dev/null
    nsis_s=$(echo "$(date +%s.%N) - $start" | bc)
    echo "$set $stub_s $nsis_s $(stat -c %s "$work/stub_$set.exe") $(stat -c %s "$work/nsis_$set.exe")" \
      >>"$work/build-times"
  done
  STUB_BENCH_IN_WINE=1 exec "$root/scripts/with-wine.sh" "$0" "$work"
fi

# --- under Wine ------------------------------------------------------------------
exec python3 - "$work" "$MINGW_BUILD/bin" <<'EOF'
import os, re, shutil, subprocess, sys, time
work, bin_dir = sys.argv[1], sys.argv[2]
win = lambda p: "Z:" + p.replace("/", "\\")
env = {**os.environ, "LC_ALL": "C.UTF-8", "WINEDEBUG": "-all"}

def run(*args):
    start = time.perf_counter()
    code = subprocess.run(["wine", *args], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, env=env).returncode
    return time.perf_counter() - start, code

def best(label, runner, target):
    times = []
    for _ in range(3):
        shutil.rmtree(target, ignore_errors=True)
        seconds, code = runner()
        if code != 0:
            sys.exit(f"{label} failed with exit code {code}")
        times.append(seconds)
    shutil.rmtree(target, ignore_errors=True)
    return min(times)

def stub(set_name, *switches):
    return lambda: run(f"{work}/stub_{set_name}.exe", *switches)

def nsis(set_name):
    return lambda: run(f"{work}/nsis_{set_name}.exe", "/S", "/D=" + win(f"{work}/nsis_target"))

cat = lambda path: open(path, "rb").read()
for name in ("stub_mixed.exe", "nsis_mixed.exe"):
    cat(f"{work}/{name}")  # both from the page cache
figures = {}
for set_name in ("mixed", "tiny"):
    figures[set_name] = (best(f"stub {set_name}", stub(set_name, "/hide"), f"{work}/stub_target"),
                         best(f"nsis {set_name}", nsis(set_name), f"{work}/nsis_target"))
    if set_name == "mixed" and len(os.listdir(f"{work}/mixed")) != 3003:
        sys.exit("the data set is incomplete")
shown = best("stub tiny, shown", stub("tiny"), f"{work}/stub_target")

# Where the stub's time goes: its own debug lines of one more hidden run.
log = f"{work}/debug.log"
viewer = subprocess.Popen(["wine", f"{bin_dir}/vdebug.exe", win(log), "/hidden"], stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
while not os.path.exists(log):
    time.sleep(0.05)
parts = {}
for set_name in ("mixed", "tiny"):
    open(log, "wb").close()
    seconds, _ = stub(set_name, "/hide")()
    text = cat(log).decode("latin-1")
    grab = lambda key: int((re.findall(key + r": (\d+) MS", text) or ["-1"])[-1])
    parts[set_name] = (seconds, grab("UnCompressTime"), grab("RemoveTempTime"))
shutil.rmtree(f"{work}/stub_target", ignore_errors=True)
subprocess.run(["wine", f"{bin_dir}/winctl.exe", "close", ".VDebug."], stdin=subprocess.DEVNULL,
               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
viewer.wait()

builds = {line.split()[0]: line.split()[1:] for line in open(f"{work}/build-times")}
mb = lambda n: int(n) / 1048576
print("== hidden install, best of three (seconds)      stub     NSIS   stub/NSIS")
for set_name, label in (("mixed", "(a) 200 MB, 3003 files"), ("tiny", "(b) one tiny file")):
    s, n = figures[set_name]
    print("   %-40s %6.2f   %6.2f   %6.2f" % (label, s, n, s / n))
print("   (c) one tiny file, window shown (stub)   %6.2f" % shown)
print("== where the stub's hidden install goes (one more run, ms)")
print("   %-22s %8s %12s %14s %8s" % ("", "total", "unpacking", "temp removal", "rest"))
for set_name in ("mixed", "tiny"):
    total, unpack, remove = parts[set_name]
    total_ms = int(total * 1000)
    print("   %-22s %8d %12d %14d %8d" % (set_name, total_ms, unpack, remove, total_ms - unpack - remove))
print("== packages                              stub             NSIS")
for set_name in ("mixed", "tiny"):
    stub_s, nsis_s, stub_b, nsis_b = builds[set_name]
    print("   %-6s size  %14d B   %14d B" % (set_name, int(stub_b), int(nsis_b)))
    print("   %-6s build %14.2f s   %14.2f s" % ("", float(stub_s), float(nsis_s)))
EOF
