#!/usr/bin/env bash
# Installs what building, running and testing need on a fresh Debian machine (run as root).
set -euo pipefail

packages=(cmake make g++ googletest g++-mingw-w64-i686-posix binutils-mingw-w64-i686
          wine wine32:i386 fonts-liberation xvfb xauth x11-utils imagemagick e2fsprogs ntfs-3g util-linux)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "setup: these packages are missing and installing them needs root: ${missing[*]}" >&2
  exit 1
fi
echo "setup: installing ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
