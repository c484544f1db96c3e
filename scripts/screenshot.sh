#!/usr/bin/env bash
# Takes a picture of the main window: starts the built program (it builds nothing) on the
# harness's virtual display, waits for its window and writes docs/screenshot.png, cropped to it.
set -euo pipefail
cd "$(dirname "$0")/.."
exe=dist/ZevoZiririro.exe
[ -f "$exe" ] || { echo "screenshot: build the program first ($exe is missing)" >&2; exit 1; }
out=${1:-docs/screenshot.png}
mkdir -p "$(dirname "$out")"

. scripts/harness.sh
zz_harness_start
run="$ZZ_HARNESS/run"
mkdir -p "$run"
cp "$exe" "$run/"
(cd "$run" && exec wine ZevoZiririro.exe) >/dev/null 2>&1 &
app=$!

geometry=
for _ in $(seq 150); do
  info=$(xwininfo -root -tree 2>/dev/null | grep '"Zevo Ziririro v3.3"' | head -n1 || true)
  if [ -n "$info" ]; then
    id=$(awk '{print $1}' <<<"$info")
    w=$(xwininfo -id "$id" | awk '/Width:/ {print $2}')
    h=$(xwininfo -id "$id" | awk '/Height:/ {print $2}')
    x=$(xwininfo -id "$id" | awk '/Absolute upper-left X:/ {print $4}')
    y=$(xwininfo -id "$id" | awk '/Absolute upper-left Y:/ {print $4}')
    [ "${w:-0}" -gt 100 ] && { geometry="${w}x${h}+${x}+${y}"; break; }
  fi
  sleep 0.2
done
[ -n "$geometry" ] || { echo "screenshot: the window did not appear" >&2; kill "$app" 2>/dev/null; exit 1; }
sleep 2  # let the start-up notification and the first paint finish
import -window root -crop "$geometry" +repage "$out"
echo "screenshot: $out ($geometry)"
kill "$app" 2>/dev/null || true
wait "$app" 2>/dev/null || true
