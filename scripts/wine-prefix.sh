#!/usr/bin/env bash
# Makes the project's 32-bit Wine prefix once, quietly; later calls only check
# it and add what a newer version of this script asks for.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/env.sh"

if [ ! -f "$WINEPREFIX/.stub-ready" ]; then
  # Only a half-made prefix of ours (it has Wine's own files) or an empty
  # folder is wiped; anything else STUB_WINEPREFIX names is left alone.
  if [ -d "$WINEPREFIX" ] && [ -n "$(ls -A "$WINEPREFIX")" ] && [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "setup: $WINEPREFIX is not empty and holds no Wine prefix; refusing to replace it" >&2
    echo "setup: point STUB_WINEPREFIX at an empty or missing folder" >&2
    exit 1
  fi
  echo "setup: making the Wine prefix in $WINEPREFIX"
  rm -rf "$WINEPREFIX"
  mkdir -p "$(dirname "$WINEPREFIX")"
  wineboot -i >/dev/null 2>&1 </dev/null
  # Without a window manager Wine only draws captions when it manages its own windows.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.stub-ready"
fi

# Wine's own fonts (Tahoma, Marlett for the caption buttons) are not searched
# where Debian puts them; the prefix's font folder is. Cheap, so checked every time.
if [ -d /usr/share/wine/fonts ]; then
  cp -n /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
fi
