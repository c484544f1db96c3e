#!/usr/bin/env bash
# "Shutdown PC on Completion": a normal end of the drive job ends every process of the
# (Wine) machine, a stopped job ends none. Runs in a prefix of its own, since the shutdown
# takes down every process of the prefix it happens in.
#   shutdown.sh FORENSIC_WIPE_EXE SENTINEL_EXE
. "$(dirname "$0")/lib.sh"
exe=${1:?the driver exe}
sentinel=${2:?the sentinel exe}
fx_need_harness
fx_workdir

fx_mount zz_shutdown "$FX_DIR/drive" -t tmpfs -o size=16m
fx_own_prefix "$FX_DIR/wine"
fx_drive_letter s "$FX_DIR/drive" "$FX_PREFIX"

SENTINEL_PID=
stop_sentinel() {
  [ -n "$SENTINEL_PID" ] || return 0
  kill "$SENTINEL_PID" 2>/dev/null || true
  wait "$SENTINEL_PID" 2>/dev/null || true
  SENTINEL_PID=
}
fx_on_exit stop_sentinel

# start_sentinel LOG: a bystander in the prefix, running once it has said so.
start_sentinel() {
  "${FX_IN_PREFIX[@]}" wine "$sentinel" 300 >"$1" 2>&1 &
  SENTINEL_PID=$!
  local i
  for i in $(seq 300); do
    grep -q ready "$1" 2>/dev/null && return 0
    kill -0 "$SENTINEL_PID" 2>/dev/null || break
    sleep 0.1
  done
  fx_fail "the sentinel did not start"
}

# sentinel_gone SECONDS: true once the sentinel has ended within that time.
sentinel_gone() {
  local i
  for ((i=0; i<$1*10; i++)); do
    kill -0 "$SENTINEL_PID" 2>/dev/null || { wait "$SENTINEL_PID" 2>/dev/null || true; SENTINEL_PID=; return 0; }
    sleep 0.1
  done
  return 1
}

# A stopped job never shuts down: the bystander survives.
start_sentinel "$FX_DIR/sentinel1.log"
fx_run 60 "$FX_DIR/stopped.log" "${FX_IN_PREFIX[@]}" wine "$exe" S: 3 --quiet --shutdown --stop-at-write
[ "$FX_RC" -eq 0 ] || { fx_show_log "$FX_DIR/stopped.log"; fx_fail "the stopped job ended with $FX_RC"; }
grep -qx 'stop: requested' "$FX_DIR/stopped.log" ||
  { fx_show_log "$FX_DIR/stopped.log"; fx_fail "the stop was never requested"; }
! grep -q '^shutdown:' "$FX_DIR/stopped.log" ||
  { fx_show_log "$FX_DIR/stopped.log"; fx_fail "a stopped job asked for a shutdown"; }
! sentinel_gone 3 || fx_fail "a stopped job ended the other processes"
stop_sentinel

# A normal end shuts down: the bystander is ended with the machine.
start_sentinel "$FX_DIR/sentinel2.log"
fx_run 60 "$FX_DIR/normal.log" "${FX_IN_PREFIX[@]}" wine "$exe" S: 3 --quiet --shutdown
[ "$FX_RC" -ne 124 ] || { fx_show_log "$FX_DIR/normal.log"; fx_fail "the job did not end"; }
grep -qx 'shutdown: requested' "$FX_DIR/normal.log" ||
  { fx_show_log "$FX_DIR/normal.log"; fx_fail "the job did not ask for a shutdown"; }
sentinel_gone 20 || fx_fail "the shutdown left the other processes running"
fx_log "stopped job: sentinel survived; normal end: sentinel ended (driver exit $FX_RC)"
