#!/usr/bin/env bash
# Makes a Debian 12 machine ready to build and test the project, as root.
# Idempotent: packages already present are skipped, the Wine prefix is made once.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

packages=(
  cmake make ninja-build g++ clang lld llvm-14 libclang-rt-14-dev
  googletest libgtest-dev libgmock-dev
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
  mingw-w64-tools libz-mingw-w64-dev zlib1g-dev
  wine wine32:i386 fonts-wine xvfb xauth x11-utils imagemagick
  python3 python3-pytest file locales dpkg-dev
  openssl osslsigncode curl libgnutls30:i386
)

missing=()
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386  # the package lists are fetched below, since wine32:i386 is then missing
fi
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# A German locale lets the tests see locale separators and the language choice.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' >>/etc/locale.gen
  locale-gen >/dev/null
fi

"$here/zlib-source.sh"
"$here/wine-prefix.sh"
