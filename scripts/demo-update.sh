# The update part of the main job, sourced by scripts/demo.sh once the product
# is installed (version 100, with its agent): publishes version 101 on the
# loopback server as a publisher would (the package signed, the information
# file written by `stubpack release`), then starts the product and lets its
# installed agent find the release, ask, download, close the product, install
# and start it again, printing the timeline; the versions before and after.
#
# Uses demo.sh's step/took/sign/build_package, $root, $out, $stubpack,
# $target, $site, $site_url and $server_state.

step "Publishing version 101: a new package, signed, and its information file on the site"
v101=$out/product-101
rm -rf "$v101" && cp -r "$out/product" "$v101"
{ echo "Vireo Demo 101: the update the installed agent brought."; cat "$out/product/readme.txt"; } >"$v101/readme.txt"
sed -i 's/^VersionOriginal=.*/VersionOriginal=101/' "$v101/Demo.original"
build_package "$v101" "$site/VireoDemoSetup-101.exe"
"$stubpack" release "$site/VireoDemoSetup-101.exe" --out "$site/Demo.info" --token VIREO-DEMO-1 --version 101 \
  --url "$site_url" --program-name 'Vireo Demo' --running-process '<Application Folder>VireoDemo.exe' \
  --shutdown 'Using WM_CLOSE' --restart --confirm-download --confirm-install >/dev/null
echo "   $site_url/Demo.info:"
tr -d '\r' <"$site/Demo.info" | sed 's/^/     /'
took

step "The installed agent updates the running product: its timeline"
rm -f "$out"/update-*.png
set +e
scripts/with-wine.sh python3 demo/update_story.py "$target" "$out" "$server_state/requests.log"
update_code=$?
set -e
took
echo "Screenshots of the agent's questions and of the product started again: $out/update-*.png"
[ "$update_code" = 0 ] || { echo "The update failed."; exit 1; }
