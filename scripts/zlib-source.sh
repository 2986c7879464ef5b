#!/usr/bin/env bash
# Fetches Debian's zlib source package once, for the stub's own inflate-only
# build of zlib (cmake/ZlibInflate.cmake). Nothing of it enters the repository:
# it is unpacked into the cache folder below, where the Windows build looks.
# Needs root the first time (a source entry for apt and the package index).
set -euo pipefail
target=${STUB_ZLIB_SOURCE:-$HOME/.cache/stub/zlib}
[ -f "$target/inflate.c" ] && exit 0

has_sources() { apt-cache showsrc zlib 2>/dev/null | grep -q '^Package: zlib$'; }

if ! has_sources; then
  # The machine's own Debian entries, once more for sources.
  list=/etc/apt/sources.list.d/stub-deb-src.sources
  if [ ! -f "$list" ] && [ -f /etc/apt/sources.list.d/debian.sources ]; then
    echo "setup: adding source entries for apt ($list)"
    sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$list"
  fi
  classic=/etc/apt/sources.list.d/stub-deb-src.list
  if [ ! -f "$classic" ] && [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$classic"
  fi
  apt-get update -q >/dev/null
fi

echo "setup: fetching zlib's source into $target"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. /etc/os-release
# A point-release entry can name a version whose files the mirror no longer
# has; the release's own version then serves.
if ! (cd "$work" && { apt-get source -qq zlib || apt-get source -qq "zlib/$VERSION_CODENAME"; }) \
     >"$work/apt.log" 2>&1; then
  cat "$work/apt.log" >&2
  exit 1
fi
unpacked=$(find "$work" -mindepth 2 -maxdepth 2 -name inflate.c -printf '%h\n' | head -n1)
[ -n "$unpacked" ] || { echo "setup: zlib's source did not unpack" >&2; exit 1; }
mkdir -p "$(dirname "$target")"
rm -rf "$target"
mv "$unpacked" "$target"
