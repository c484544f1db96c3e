#!/usr/bin/env bash
# Builds the program and starts it under Wine. Without a desktop it runs on a virtual
# display; look at it with:  import -display "$DISPLAY" -window root shot.png
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$(nproc)" --target ZevoZiririro

export WINEPREFIX=${WINEPREFIX:-$HOME/.local/share/zevo-ziririro-wine}
export WINEARCH=win32 WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="

xvfb_pid=
if [ -z "${DISPLAY:-}" ]; then
  state=$(mktemp -d)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$state/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill $xvfb_pid 2>/dev/null; rm -rf "$state"' EXIT
  for _ in $(seq 100); do [ -s "$state/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$state/display")"
  echo "run: no desktop, so the program runs on the virtual display $DISPLAY"
  echo "run: take a look with:  DISPLAY=$DISPLAY import -window root shot.png"
fi
# The prefix is prepared on the display the program will use.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "run: preparing the Wine prefix $WINEPREFIX (once)"
  wineboot -i >/dev/null 2>&1
fi
# Courier New (the pattern editor's legend) is missing in Wine: Liberation Mono has its metrics.
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "Courier New" /d "Liberation Mono" /f \
  >/dev/null 2>&1

set +e
wine dist/ZevoZiririro.exe
code=$?
wineserver -w
set -e
. scripts/harness.sh
zz_wine_server_dir_cleanup "$WINEPREFIX"
echo "run: the program ended with code $code"
exit $code
