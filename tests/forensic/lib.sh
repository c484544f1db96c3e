# Helpers of the forensic checks, sourced by each check. They run as root inside the test
# harness (scripts/harness.sh exports WINEPREFIX, DISPLAY and ZZ_HARNESS). Everything a check
# mounts, attaches or starts is undone on every way out, by the EXIT trap below.
set -euo pipefail

FX_NAME=$(basename "$0" .sh)
FX_CLEANUPS=()   # commands run in reverse order on exit

fx_log() { printf '%s: %s\n' "$FX_NAME" "$*" >&2; }
fx_fail() { fx_log "FAIL: $*"; exit 1; }

fx_on_exit() { FX_CLEANUPS+=("$1"); }

fx_cleanup() {
  local rc=$? i
  trap - EXIT
  for ((i=${#FX_CLEANUPS[@]}-1; i>=0; i--)); do
    eval "${FX_CLEANUPS[$i]}" || true
  done
  exit $rc
}
trap fx_cleanup EXIT
trap 'exit 130' INT TERM

fx_need_harness() {
  [ -n "${ZZ_HARNESS:-}" ] && [ -d "$ZZ_HARNESS" ] && [ -n "${WINEPREFIX:-}" ] ||
    fx_fail "run inside the test harness (scripts/harness.sh)"
  [ "$(id -u)" -eq 0 ] || fx_fail "needs root (loop devices and mounts)"
}

# A scratch folder of this check, inside the harness unless another parent is given (the
# harness folder is closed to other users), removed on exit.
fx_workdir() {
  FX_DIR=$(mktemp -d "${1:-$ZZ_HARNESS}/zz-$FX_NAME.XXXXXX")
  chmod 755 "$FX_DIR"
  fx_on_exit "rm -rf --one-file-system '$FX_DIR'"
}

# Unmounts a folder, waiting a little for a process that still has it open; fails the check
# when the file system stays busy, since a lazy unmount would leave writes unsettled.
fx_umount() {
  local dir=$1 i
  mountpoint -q "$dir" || return 0
  for i in $(seq 50); do
    umount "$dir" 2>/dev/null && return 0
    sleep 0.2
  done
  umount -l "$dir" 2>/dev/null || true
  fx_fail "cannot unmount $dir"
}

# fx_loop_image IMAGE -> FX_LOOP, detached on exit.
fx_loop_image() {
  FX_LOOP=$(losetup -f --show "$1") || fx_fail "cannot attach $1"
  fx_on_exit "losetup -d '$FX_LOOP' 2>/dev/null"
}

# fx_mount DEVICE DIR [mount options...]: mounts, unmounted on exit.
fx_mount() {
  local dev=$1 dir=$2
  shift 2
  mkdir -p "$dir"
  mount "$@" "$dev" "$dir" || fx_fail "cannot mount $dev"
  fx_on_exit "mountpoint -q '$dir' && { umount '$dir' 2>/dev/null || umount -l '$dir'; }"
}

# fx_drive_letter LETTER DIR [PREFIX]: maps the folder as a drive of the Wine prefix.
fx_drive_letter() {
  local prefix=${3:-$WINEPREFIX}
  ln -sfn "$2" "$prefix/dosdevices/$1:"
  fx_on_exit "rm -f '$prefix/dosdevices/$1:'"
}

# fx_own_prefix DIR [USER]: a Wine prefix of its own under DIR, owned by and run as USER when
# given, booted and with a persistent wineserver that is ended on exit. Afterwards
# "${FX_IN_PREFIX[@]}" COMMAND... runs a command in it (without a display: the driver shows
# no windows). Create it after the mounts its programs use, so it ends before they unmount.
fx_own_prefix() {
  local dir=$1 user=${2:-}
  FX_PREFIX=$dir/prefix
  mkdir -p "$dir/home" "$FX_PREFIX"
  FX_IN_PREFIX=()
  if [ -n "$user" ]; then
    chown -R "$user:" "$dir"
    FX_IN_PREFIX=(setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups)
  fi
  FX_IN_PREFIX+=(env -u DISPLAY -u XDG_RUNTIME_DIR HOME="$dir/home" WINEPREFIX="$FX_PREFIX"
                 WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=")
  fx_on_exit "fx_end_prefix $(printf '%q ' "$FX_PREFIX" "${FX_IN_PREFIX[@]}")"
  "${FX_IN_PREFIX[@]}" wineserver -p || fx_fail "no wineserver for $FX_PREFIX"
  fx_run 120 "$dir/wineboot.log" "${FX_IN_PREFIX[@]}" wineboot -i
  [ "$FX_RC" -eq 0 ] && [ -d "$FX_PREFIX/dosdevices" ] ||
    { fx_show_log "$dir/wineboot.log"; fx_fail "cannot make the prefix $FX_PREFIX"; }
}

# fx_end_prefix PREFIX RUNNER...: ends the prefix's wineserver and waits for it; a process
# of the prefix that outlives it (one still starting when the server went) is ended by PID.
fx_end_prefix() {
  local prefix=$1 p
  shift
  "$@" wineserver -k >/dev/null 2>&1 || true
  timeout 20 "$@" wineserver -w >/dev/null 2>&1 || true
  for p in /proc/[0-9]*; do
    if { tr '\0' '\n' <"$p/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$prefix"; then
      kill -9 "${p#/proc/}" 2>/dev/null || true
    fi
  done
  if declare -F zz_wine_server_dir_cleanup >/dev/null; then zz_wine_server_dir_cleanup "$prefix"; fi
}

# A marker text unique to this run, so nothing else on the image can hold it.
fx_new_marker() { printf 'ZZMARKER-%s-' "$(od -An -N8 -tx1 /dev/urandom | tr -d ' \n')"; }

# fx_count FILE TEXT: how many times TEXT occurs in FILE (occurrences, not lines).
fx_count() { { grep -a -o -F -- "$2" "$1" || true; } | wc -l; }

# fx_plant FILE TEXT BYTES: a file filled with the marker, on disk when this returns.
fx_plant() {
  perl -e 'print $ARGV[0] x int($ARGV[1] / length $ARGV[0])' "$2" "$3" >"$1"
  sync
}

# fx_run SECONDS LOGFILE COMMAND...: runs COMMAND with its output in LOGFILE; kills it by PID
# when it outlasts SECONDS. Sets FX_RC (124 on timeout) and never fails by itself.
fx_run() {
  local limit=$1 log=$2 pid i
  shift 2
  "$@" >"$log" 2>&1 &
  pid=$!
  for ((i=0; i<limit*10; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    sleep 1
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    FX_RC=124
  else
    FX_RC=0
    wait "$pid" || FX_RC=$?
  fi
  sed -i 's/\r$//' "$log"  # console text from Wine ends its lines with CR LF
}

fx_show_log() { sed 's/^/    /' "$1" >&2; }

# fx_filled LOG: the driver's output shows a pass that ended on a full drive ("100% Complete"
# after the pass started, not the one of the random block build before it).
fx_filled() {
  awk '/^pass: Pass # /{p=1} p && $0 == "status: 100% Complete" {f=1} END{exit !f}' "$1"
}
