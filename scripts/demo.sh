#!/usr/bin/env bash
# The main job: sets the machine up, builds the program and its tools, makes a
# signed demo package of a small sample product with stubpack and the sample
# engine, installs it under Wine (headless) through stub.exe, installs it again
# through an internet front, then publishes version 101 and lets the installed
# agent update the running product; shows what happened at each step.
# Leaves the packages and screenshots in out/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/out
step_start=0
step() { step_start=$EPOCHREALTIME; printf '\n== %s\n' "$1"; }
took() { awk -v a="$step_start" -v b="$EPOCHREALTIME" 'BEGIN { printf "   (%.1f s)\n", b - a }'; }

step "Setting up the machine (packages, Wine prefix)"
scripts/setup.sh
took

step "Building stub.exe, Engine.exe, vdebug.exe and stubpack"
mkdir -p "$root/build"
scripts/build.sh >"$root/build/build.log" 2>&1 || { tail -30 "$root/build/build.log"; exit 1; }
stub=build/mingw/bin/stub.exe
stubpack=build/native/bin/stubpack
printf '   stub.exe: %s bytes, PE signature at 0x%x\n' "$(stat -c %s "$stub")" \
  "$(od -An -tu4 -j 60 -N 4 "$stub" | tr -d ' ')"
took

step "The publisher's side: a code-signing key, and a web site on a loopback server"
rm -rf "$out" && mkdir -p "$out/product" "$out/keys" "$out/unsigned"
# A real publisher has its key; the demo makes one. Its public key's SHA-256
# (the pin) goes into every package and agent, which then run only packages
# signed with it.
publisher_cert=$out/keys/publisher.crt
publisher_key=$out/keys/publisher.key
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$publisher_key" -out "$publisher_cert" -days 3650 \
  -subj '/CN=Vireo Demo Publisher' -addext extendedKeyUsage=codeSigning 2>/dev/null
sign() { osslsigncode sign -h sha256 -certs "$publisher_cert" -key "$publisher_key" -n 'Vireo Demo' \
  -in "$1" -out "$2" >/dev/null; }
# The site serves its folder's files under /real/0/ for the whole demo.
site=$out/site
server_state=$out/server
mkdir -p "$site"
python3 tests/support/testserver.py start "$server_state" --root "$site" >/dev/null
trap 'python3 "$root/tests/support/testserver.py" stop "$server_state"' EXIT
port=$(cut -d' ' -f1 "$server_state/ports")
site_url=http://127.0.0.1:$port/real/0
echo "   publisher key: $publisher_cert"
echo "   web site:      $site_url/ (serving $site)"
took

step "Making the demo package with stubpack, signed by the publisher"
cp demo/product/* demo/setup.ini "$out/product/"
# The demo product: a small program with a window that logs what it receives.
cp build/mingw/bin/product.exe "$out/product/VireoDemo.exe"
# A manual and a data file large enough that the progress bar has something to show.
for i in $(seq 1 400); do echo "Chapter $i: how Vireo Demo does what it does, step by step."; done >"$out/product/manual.txt"
python3 -c "
import random
random.seed(1)
words = [b'alpha', b'beta', b'gamma', b'delta', b'vireo', b'setup', b'\x00\x01\x02']
with open('$out/product/samples.dat', 'wb') as f:
    for _ in range(2000000):
        f.write(random.choice(words) + bytes([random.randrange(256)]) * 4 + b'\n')
"
# build_package PRODUCT_FOLDER OUT: the demo product's package, pinned to the publisher's key and signed.
build_package() {
  "$stubpack" build --stub "$stub" --engine build/mingw/bin/Engine.exe --dir "$1" \
    --lang-file demo/languages.ini --creates-agent --agent Demo.AutoUpdate.exe --trace \
    --info-url "$site_url" --info-file Demo.info --token VIREO-DEMO-1 --web-token VIREO-DEMO-WEB \
    --publisher-cert "$publisher_cert" --activity-bar --out "$out/unsigned/$(basename "$2")" --seed 2026 --quiet
  sign "$out/unsigned/$(basename "$2")" "$2"
}
build_package "$out/product" "$out/VireoDemoSetup.exe"
"$stubpack" verify "$out/VireoDemoSetup.exe"
"$stubpack" info "$out/VireoDemoSetup.exe" | grep -E '^ *(publisher pin|bytes appended)' | sed 's/^ */   /'
"$stubpack" info "$out/VireoDemoSetup.exe" | sed -n '/^blocks:/,$p'
took

step "Installing it under Wine: stub.exe unpacks, starts Engine.exe, waits, passes its exit code on"
. scripts/env.sh
target="$WINEPREFIX/drive_c/Program Files/Vireo Demo"
rm -rf "$target"
cat >"$out/run-demo.sh" <<RUN
set -u
wine "$out/VireoDemoSetup.exe" &
setup=\$!
# Screenshots of the stub's progress window (the last one taken while it shows)
# and of the engine's dialog.
win_package='Z:${out//\//\\}\\VireoDemoSetup.exe'
for i in \$(seq 1 300); do
  wine build/mingw/bin/winctl.exe visible "\$win_package" && break
  sleep 0.05
done
while wine build/mingw/bin/winctl.exe visible "\$win_package"; do
  import -window root "$out/progress-window.tmp.png" && mv "$out/progress-window.tmp.png" "$out/progress-window.png"
done
for i in \$(seq 1 200); do
  [ -f "$target/readme.txt" ] && { import -window root "$out/engine-dialog.png"; break; }
  sleep 0.05
done
wait \$setup
echo \$? >"$out/exit-code"
RUN
scripts/with-wine.sh bash "$out/run-demo.sh"
code=$(cat "$out/exit-code")
took

step "What was installed where"
echo "   exit code of VireoDemoSetup.exe: $code (the install engine's)"
echo "   C:\\Program Files\\Vireo Demo  ($target)"
(cd "$target" && find . -type f -printf '     %-28P %10s bytes\n' | sort)
if ls -d "$WINEPREFIX"/drive_c/users/*/Temp/SETUP_* >/dev/null 2>&1; then
  echo "   setup temp folders in Wine's temp folder: $(ls -d "$WINEPREFIX"/drive_c/users/*/Temp/SETUP_* | xargs -n1 basename | tr '\n' ' ')"
else
  echo "   the setup's temp folder is gone"
fi
echo
echo "The package is $out/VireoDemoSetup.exe; screenshots: $out/progress-window.png, $out/engine-dialog.png"
[ "$code" = 0 ] && [ -f "$target/readme.txt" ] || { echo "The installation failed."; exit 1; }

# The same product installed again, through an internet front that downloads it.
. scripts/demo-web.sh
# Version 101 published, and the installed agent updating the running product.
. scripts/demo-update.sh
