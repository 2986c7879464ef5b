# Sourced by the project's scripts: where the Wine prefix lives and how Wine runs quietly.
export WINEARCH=win32
export WINEPREFIX="${STUB_WINEPREFIX:-$HOME/.cache/stub/wineprefix}"
export WINEDEBUG=-all
# No Mono or Gecko prompts; a crash ends the process instead of opening the debugger.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
# WinINet honours proxies, and loopback test servers must be reached directly.
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY ftp_proxy all_proxy ALL_PROXY
export no_proxy="127.0.0.1,localhost"
