# Test harness, sourced by the run and test commands: a virtual display, a private Wine
# prefix and small drives behind drive letters. Tears down only what it started.
#
#   zz_harness_start [--display-only]   then   zz_harness_stop (also run on exit)
#
# After start: DISPLAY, WINEPREFIX, ZZ_HARNESS (state folder) are exported, and the
# drive letters below map to tmpfs mounts of the given sizes:
#   T: 48 MiB   general job tests        U: 8 MiB    small drive
#   V: 6 GiB    files over 4 GiB (tmpfs holds only what is written)
# and the devices aux, prn, com1..com4, lpt1..lpt3 are empty files in $ZZ_HARNESS/devices.
ZZ_DRIVES=${ZZ_DRIVES:-"t:48m u:8m v:6g"}

zz_log() { printf 'harness: %s\n' "$*" >&2; }

# Removes the socket folder a prefix's wineserver leaves in /tmp (wine-*/server-<dev>-<inode>
# of the prefix); call before the prefix itself is deleted, once its wineserver has ended.
zz_wine_server_dir_cleanup() {
  local prefix=$1 name dir
  [ -d "$prefix" ] || return 0
  name=$(printf 'server-%x-%x' $(stat -c '%d %i' "$prefix"))
  for dir in /tmp/wine-*/"$name"; do
    [ -d "$dir" ] || continue
    rm -rf "$dir"
    rmdir "$(dirname "$dir")" 2>/dev/null || true
  done
}
export -f zz_wine_server_dir_cleanup  # the forensic checks' own prefixes use it too

# Wine has no Courier New, which the pattern editor's legend needs to line up in columns:
# stand in Liberation Mono, made to Courier New's metrics.
zz_wine_fonts() {
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "Courier New" /d "Liberation Mono" /f \
    >/dev/null 2>&1
}

zz_harness_start() {
  ZZ_HARNESS=$(mktemp -d /tmp/zz-harness.XXXXXX)
  export ZZ_HARNESS
  ZZ_MOUNTS=()
  ZZ_XVFB_PID=
  trap zz_harness_stop EXIT
  trap 'exit 130' INT TERM

  # Virtual display: Xvfb tells its display number once it is ready.
  : >"$ZZ_HARNESS/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$ZZ_HARNESS/display" >/dev/null 2>&1 &
  ZZ_XVFB_PID=$!
  for _ in $(seq 100); do
    [ -s "$ZZ_HARNESS/display" ] && break
    sleep 0.1
  done
  [ -s "$ZZ_HARNESS/display" ] || { zz_log "Xvfb did not start"; return 1; }
  DISPLAY=":$(head -n1 "$ZZ_HARNESS/display")"
  export DISPLAY

  export WINEPREFIX="$ZZ_HARNESS/prefix" WINEARCH=win32 WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$WINEPREFIX"
  wineserver -p
  wineboot -i >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  zz_wine_fonts

  [ "${1:-}" = "--display-only" ] && return 0
  local spec letter size dir
  for spec in $ZZ_DRIVES; do
    letter=${spec%%:*}; size=${spec#*:}
    dir="$ZZ_HARNESS/drive_$letter"
    mkdir -p "$dir"
    mount -t tmpfs -o "size=$size" "zz_$letter" "$dir" || { zz_log "cannot mount $dir"; return 1; }
    ZZ_MOUNTS+=("$dir")
    ln -sfn "$dir" "$WINEPREFIX/dosdevices/$letter:"
  done
  # The mount manager reads the drive letters when the session starts: restart the session so
  # that the new drives are listed by GetLogicalDriveStrings too.
  # The session's services are started here, away from the callers' output pipes.
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w
  wineserver -p
  wineboot </dev/null >/dev/null 2>&1
  zz_harness_devices
}

# A narrow open of a reserved name (aux.txt, com1, lpt1.log) reaches the device, which the prefix
# maps to the machine's serial and printer ports. The test prefix points those devices at plain
# stand-in files in $ZZ_HARNESS/devices (empty), so a name that slips through narrow reaches one of
# them, which tests check, and never a real port. After the session started, which may link com1
# anew.
zz_harness_devices() {
  local dev
  mkdir -p "$ZZ_HARNESS/devices"
  for dev in aux prn com1 com2 com3 com4 lpt1 lpt2 lpt3; do
    : >"$ZZ_HARNESS/devices/$dev"
    ln -sfn "$ZZ_HARNESS/devices/$dev" "$WINEPREFIX/dosdevices/$dev"
  done
}

# Mounts a folder as a further drive letter of the prefix, unmounted by zz_harness_stop.
zz_harness_track_mount() { ZZ_MOUNTS+=("$1"); }

zz_harness_stop() {
  local rc=$?
  trap - EXIT
  if [ -n "${WINEPREFIX:-}" ] && [ -d "${WINEPREFIX:-}" ]; then
    wineserver -k >/dev/null 2>&1 || true
    timeout 20 wineserver -w >/dev/null 2>&1 || true
    zz_wine_server_dir_cleanup "$WINEPREFIX"
  fi
  if [ -n "${ZZ_XVFB_PID:-}" ]; then
    kill "$ZZ_XVFB_PID" 2>/dev/null || true
    wait "$ZZ_XVFB_PID" 2>/dev/null || true
    ZZ_XVFB_PID=
  fi
  local m i
  for ((i=${#ZZ_MOUNTS[@]}-1; i>=0; i--)); do
    m=${ZZ_MOUNTS[$i]}
    mountpoint -q "$m" && { umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true; }
  done
  ZZ_MOUNTS=()
  if [ -n "${ZZ_HARNESS:-}" ] && [ -d "$ZZ_HARNESS" ]; then
    rm -rf --one-file-system "$ZZ_HARNESS"
  fi
  return $rc
}
