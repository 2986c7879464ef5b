# The internet part of the main job, sourced by scripts/demo.sh once the demo
# package is built and installed: makes a small internet front for the demo
# product (pinned to the publisher's key and signed, like the package), serves
# the real package from demo.sh's loopback server, installs the product through
# the front under Wine, and shows what was downloaded, from where, how fast,
# and the result.
#
# Uses demo.sh's step/took/sign, $root, $out, $stub, $stubpack, $target, $site,
# $site_url, $server_state and $publisher_cert; the package
# $out/VireoDemoSetup.exe carries the web token VIREO-DEMO-WEB.

step "Making an internet front for the demo product, served from the loopback server"
cp "$out/VireoDemoSetup.exe" "$site/"
# The server paces the package (64 KiB pieces, one every 20 ms) so that the
# progress window can be seen; bench/download.sh measures the line speed.
web_url=http://127.0.0.1:$port/realtrickle/20
# The front lies in a folder of its own: a package beside it would be taken
# without a download. It writes the update agent from itself, as the package would.
front=$out/web/VireoDemoWeb.exe
mkdir -p "$out/web"
"$stubpack" build --stub "$stub" --web-front --web-url "$web_url" --web-package VireoDemoSetup.exe \
  --web-token VIREO-DEMO-WEB --web-size-of "$site/VireoDemoSetup.exe" --lang-file demo/languages.ini \
  --creates-agent --agent Demo.AutoUpdate.exe --trace --info-url "$site_url" --info-file Demo.info \
  --token VIREO-DEMO-1 --publisher-cert "$publisher_cert" --activity-bar --out "$out/unsigned/VireoDemoWeb.exe" \
  --seed 2026 --quiet
sign "$out/unsigned/VireoDemoWeb.exe" "$front"
printf '   VireoDemoWeb.exe: %s bytes; the package it fetches: %s bytes\n' \
  "$(stat -c %s "$front")" "$(stat -c %s "$site/VireoDemoSetup.exe")"
"$stubpack" info "$front" | sed -n '/^internet front:/,/^blocks:/p' | sed '$d' | sed 's/^/   /'
took

step "Installing through the front: it downloads the package, checks it, unpacks it, starts Engine.exe"
rm -rf "$target"
rm -f "$out/web-debug.log" "$out/download-progress.png" "$out/download.tmp.png"
cat >"$out/run-web.sh" <<RUN
set -u
# The debug viewer keeps the front's debug lines: what it downloaded and how fast.
wine build/mingw/bin/vdebug.exe 'Z:${out//\//\\}\\web-debug.log' /hidden &
for i in \$(seq 1 100); do [ -f "$out/web-debug.log" ] && break; sleep 0.1; done
wine "$front" &
setup=\$!
win_front='Z:${front//\//\\}'
# Screenshots of the progress window while its status line says it downloads
# (the last one taken is kept).
while kill -0 \$setup 2>/dev/null; do
  status=\$(wine build/mingw/bin/winctl.exe text "\$win_front" 2>/dev/null)
  case "\$status" in
    *ownload*)
      # Kept only when the status line still says so after the picture.
      wine build/mingw/bin/winctl.exe visible "\$win_front" && import -window root "$out/download.tmp.png" &&
        wine build/mingw/bin/winctl.exe text "\$win_front" | grep -q ownload &&
        mv "$out/download.tmp.png" "$out/download-progress.png" ;;
    *) [ -f "$out/download-progress.png" ] && break ;;
  esac
done
rm -f "$out/download.tmp.png"
wait \$setup
echo \$? >"$out/web-exit-code"
wine build/mingw/bin/winctl.exe close .VDebug. >/dev/null
wait
RUN
scripts/with-wine.sh bash "$out/run-web.sh"
web_code=$(cat "$out/web-exit-code")
took

step "What the front downloaded, from where, how fast"
debug=$(tr -d '\r' <"$out/web-debug.log")
fetched=$(printf '%s\n' "$debug" | sed -n 's/.* ==== RunWebPackage: \(http[^ ]*\) >> \(.*\)/\1|\2/p' | head -1)
timing=$(printf '%s\n' "$debug" | sed -n 's/.* ==== RunWebPackage: downloaded \([0-9]*\) bytes in \([0-9]*\) ms.*/\1 \2/p' | head -1)
echo "   from:       ${fetched%%|*}"
echo "   into:       ${fetched#*|} (a folder of this setup's own)"
if [ -n "$timing" ]; then
  set -- $timing
  awk -v b="$1" -v ms="$2" 'BEGIN { printf "   received:   %d bytes in %.2f s, %.1f MB/s (the server paces its pieces)\n", b, ms / 1000, (ms > 0 ? b / 1048576 / (ms / 1000) : 0) }'
fi
echo "   requests the server saw:"
sed 's/^/     /' "$server_state/requests.log"
echo "   exit code of VireoDemoWeb.exe: $web_code (the install engine's)"
echo "   C:\\Program Files\\Vireo Demo  ($target)"
(cd "$target" && find . -type f -printf '     %-28P %10s bytes\n' | sort)
downloaded_unix=$WINEPREFIX/drive_c/$(printf '%s' "${fetched#*|}" | cut -c4- | tr '\\' '/')
[ -e "$downloaded_unix" ] && echo "   the downloaded package is still there!" || echo "   the downloaded package is gone"
echo
echo "The front is $front; screenshot of the download: $out/download-progress.png"
[ "$web_code" = 0 ] && [ -f "$target/readme.txt" ] && [ -f "$out/download-progress.png" ]
