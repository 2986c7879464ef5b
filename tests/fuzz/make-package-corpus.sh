#!/usr/bin/env bash
# Remakes the package fuzz target's seed inputs in tests/fuzz/corpus/package
# with stubpack: small packages of each kind, so that short fuzz runs start
# inside the header strings and the block walk. Each input is a mode byte
# (bit 0 clear: the bytes as a volume; set: wrapped in a trailer) and the bytes.
#   tests/fuzz/make-package-corpus.sh [STUBPACK]   (default build/native/bin/stubpack)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
stubpack=${1:-$root/build/native/bin/stubpack}
out=$root/tests/fuzz/corpus/package
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
image = bytearray(0x200)
image[0:2] = b"MZ"
image[0x100:0x102] = b"PE"
open(f"{work}/stub.exe", "wb").write(image)
open(f"{work}/Engine.exe", "wb").write(b"engine " * 40)
open(f"{work}/readme.txt", "wb").write(b"Read me.\r\n" * 8)
open(f"{work}/data.bin", "wb").write(bytes(range(256)) * 24)
PY
build() { "$stubpack" build --quiet --seed 1 --time 2024-03-05T14:03:06 --stub "$work/stub.exe" "$@"; }
build --engine "$work/Engine.exe*/x" --file "$work/readme.txt" --lang ENGLISH --text s0=Acme \
  --token ACME --out "$work/plain.exe"
build --engine "$work/Engine.exe" --stored --file "$work/readme.txt" --web-token WEB --web-size 99 \
  --no-stored-length --checksum off --out "$work/stored-web.exe"
build --web-front --web-url http://127.0.0.1/pkg --web-package Real.exe --confirm-download --out "$work/front.exe"
build --update-agent --agent Acme.AutoUpdate.exe --trace --out "$work/agent.exe"
build --engine "$work/Engine.exe" --stored --file "$work/data.bin" --volume-size 4k --out "$work/split.exe"

python3 - "$work" "$out" <<'PY'
import os, sys
work, out = sys.argv[1], sys.argv[2]
os.makedirs(out, exist_ok=True)
def put(name, mode, body):
    open(os.path.join(out, name), "wb").write(bytes([mode]) + body)
for name in ("plain", "stored-web", "front", "agent"):
    put(name, 0, open(f"{work}/{name}.exe", "rb").read())
put("split-volume-2", 0, open(f"{work}/split.exe.002", "rb").read())
# The payload alone (header strings and blocks), for the wrapped form with
# header count 2: mode bit 0 set, bits 1-2 hold the count.
plain = open(f"{work}/plain.exe", "rb").read()
put("payload-wrapped", 1 | 2 << 1, plain[0x200:-74])
PY
ls -l "$out"
