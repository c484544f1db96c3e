#!/usr/bin/env bash
# "Shutdown PC on Completion": a normal end of the drive job ends every process of the
# (Wine) machine, a stopped job ends none; through the real window, the box as it is at the
# job's end decides, not as it was at the start. Runs in a prefix of its own, since the
# shutdown takes down every process of the prefix it happens in.
#   shutdown.sh FORENSIC_WIPE_EXE SENTINEL_EXE WINDOW_DRIVER_EXE
. "$(dirname "$0")/lib.sh"
exe=${1:?the driver exe}
sentinel=${2:?the sentinel exe}
window=${3:?the window driver exe}
fx_need_harness
fx_workdir

fx_mount zz_shutdown "$FX_DIR/drive" -t tmpfs -o size=16m
fx_own_prefix "$FX_DIR/wine"
fx_drive_letter s "$FX_DIR/drive" "$FX_PREFIX"

# The window driver shows the program on the harness's display.
SHOWN=("${FX_IN_PREFIX[@]}" DISPLAY="$DISPLAY")

# restart_session: the window's drive list holds only the letters mapped when the session
# started, and a shutdown ends the session: start it anew, on the display, since its desktop
# gives every later window of the prefix its display driver.
restart_session() {
  "${FX_IN_PREFIX[@]}" wineserver -k >/dev/null 2>&1 || true
  timeout 20 "${FX_IN_PREFIX[@]}" wineserver -w >/dev/null 2>&1 || true
  "${FX_IN_PREFIX[@]}" wineserver -p || fx_fail "no wineserver for $FX_PREFIX"
  fx_run 60 "$FX_DIR/session.log" "${SHOWN[@]}" wineboot
  [ "$FX_RC" -eq 0 ] || { fx_show_log "$FX_DIR/session.log"; fx_fail "the session did not start"; }
}
restart_session
# Without a window manager, windows close at once.
"${SHOWN[@]}" wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 ||
  fx_fail "cannot set up the prefix's display"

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

# Through the window: ticked at the start, unticked during the job. The job ends normally and
# nobody is shut down.
start_sentinel "$FX_DIR/sentinel3.log"
fx_run 150 "$FX_DIR/untick.log" "${SHOWN[@]}" wine "$window" untick
for line in 'ticked at start: 1' 'ticked during the job: 0' 'job: ended normally' 'still running' 'program exit: 0'; do
  grep -qxF "$line" "$FX_DIR/untick.log" ||
    { fx_show_log "$FX_DIR/untick.log"; fx_fail "unticked during the job: no line '$line' (driver exit $FX_RC)"; }
done
[ "$FX_RC" -eq 0 ] || { fx_show_log "$FX_DIR/untick.log"; fx_fail "the window driver ended with $FX_RC"; }
! sentinel_gone 3 || fx_fail "unticked during the job, the end still shut down"
stop_sentinel

# A normal end shuts down: the bystander is ended with the machine.
start_sentinel "$FX_DIR/sentinel2.log"
fx_run 60 "$FX_DIR/normal.log" "${FX_IN_PREFIX[@]}" wine "$exe" S: 3 --quiet --shutdown
[ "$FX_RC" -ne 124 ] || { fx_show_log "$FX_DIR/normal.log"; fx_fail "the job did not end"; }
grep -qx 'shutdown: requested' "$FX_DIR/normal.log" ||
  { fx_show_log "$FX_DIR/normal.log"; fx_fail "the job did not ask for a shutdown"; }
sentinel_gone 20 || fx_fail "the shutdown left the other processes running"
normal_rc=$FX_RC

# Through the window: unticked at the start, ticked during the job. The end shuts down, the
# window driver with every other process.
restart_session
start_sentinel "$FX_DIR/sentinel4.log"
fx_run 150 "$FX_DIR/tick.log" "${SHOWN[@]}" wine "$window" tick
[ "$FX_RC" -ne 124 ] || { fx_show_log "$FX_DIR/tick.log"; fx_fail "the window driver did not end"; }
for line in 'ticked at start: 0' 'ticked during the job: 1'; do
  grep -qxF "$line" "$FX_DIR/tick.log" ||
    { fx_show_log "$FX_DIR/tick.log"; fx_fail "ticked during the job: no line '$line' (driver exit $FX_RC)"; }
done
! grep -q '^still running' "$FX_DIR/tick.log" ||
  { fx_show_log "$FX_DIR/tick.log"; fx_fail "ticked during the job, the end did not shut down"; }
sentinel_gone 20 || fx_fail "ticked during the job, the shutdown left the other processes running"
fx_log "stopped job: sentinel survived; normal end: sentinel ended (driver exit $normal_rc);" \
  "window, unticked during the job: survived; ticked during the job: ended (driver exit $FX_RC)"
