#!/usr/bin/env bash
# Runs a command with a virtual display and a warm Wine server:
#   scripts/with-wine.sh COMMAND [ARGS...]
# Xvfb gives windows a screen; a persistent wineserver and a booted prefix make
# each Wine process start in milliseconds instead of seconds.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/env.sh"

xvfb_pid=""
started_server=""
cleanup() {
  # Only a server this session started is stopped: another session (or an
  # outer with-wine.sh) on the same prefix keeps its own.
  [ -n "$started_server" ] && wineserver -k >/dev/null 2>&1 || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" >/dev/null 2>&1 || true
}

# A running wineserver of this prefix keeps a socket in a folder named after
# the prefix's device and inode numbers (under /tmp/.wine-UID or, with
# Debian's Wine, a /tmp/wine-XXXXXX folder).
server_running() {
  local name socket
  name=$(stat -c '%D %i' "$WINEPREFIX" 2>/dev/null | awk '{ printf "server-%s-%x", $1, $2 }') || return 1
  [ -n "$name" ] || return 1
  for socket in "/tmp/.wine-$(id -u)/$name/socket" /tmp/wine-*/"$name/socket"; do
    [ -S "$socket" ] && return 0
  done
  return 1
}
trap cleanup EXIT

if [ -z "${STUB_KEEP_DISPLAY:-}" ] || [ -z "${DISPLAY:-}" ]; then
  # Xvfb picks a free display itself and writes its number to the given fd.
  displayfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$displayfile" >/dev/null 2>&1 </dev/null &
  xvfb_pid=$!
  for _ in $(seq 1 100); do [ -s "$displayfile" ] && break; sleep 0.05; done
  export DISPLAY=":$(head -n1 "$displayfile")"
  rm -f "$displayfile"
fi

# Output goes away from any pipe: Wine's helpers would otherwise hold it open.
if ! server_running; then
  started_server=1
  wineserver -p >/dev/null 2>&1 </dev/null
fi
wine wineboot >/dev/null 2>&1 </dev/null || true
"$@"
