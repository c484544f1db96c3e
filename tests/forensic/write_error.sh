#!/usr/bin/env bash
# A drive whose writes fail with an error other than "disk full" ends the pass at the first
# such write: the "Cannot Continue!" box, the log line with the error's number, a stopped job's
# result, no "100% Complete" and no work files left. The failure is a real one: the wipe runs
# under a file size limit of 1 MiB (with the signal ignored, so writes past it fail with
# EFBIG, which Wine reports as error 31), on a drive with room for many such files.
#   write_error.sh FORENSIC_WIPE_EXE
. "$(dirname "$0")/lib.sh"
exe=${1:?the driver exe}
fx_need_harness
fx_workdir

fx_mount zz_write_error "$FX_DIR/drive" -t tmpfs -o size=16m
fx_drive_letter w "$FX_DIR/drive"

fx_run 60 "$FX_DIR/wipe.log" bash -c 'trap "" XFSZ; ulimit -f 1024; exec "$@"' limited \
  wine "$exe" W: 1 --log --quiet
[ "$FX_RC" -ne 124 ] || { fx_show_log "$FX_DIR/wipe.log"; fx_fail "the pass did not end within 60 s"; }
[ "$FX_RC" -eq 3 ] || { fx_show_log "$FX_DIR/wipe.log"; fx_fail "the wipe ended with $FX_RC, not with its stop box"; }
grep -qxF 'box: Cannot Continue!: Error Writing to Drive W:' "$FX_DIR/wipe.log" ||
  { fx_show_log "$FX_DIR/wipe.log"; fx_fail "no \"Cannot Continue!\" box"; }
! grep -q '^status: 100% Complete' "$FX_DIR/wipe.log" ||
  { fx_show_log "$FX_DIR/wipe.log"; fx_fail "the failing pass was reported complete"; }

log=$FX_DIR/drive/"Veru Ziva Diridede Log.txt"
[ -f "$log" ] || fx_fail "no activity log on the drive"
grep -q ': Error #31 encountered on morvo file creation!' "$log" ||
  { fx_show_log "$log"; fx_fail "the log does not name the write error"; }
grep -q ': Process Stopped By User at ' "$log" || { fx_show_log "$log"; fx_fail "the log holds no stopped result"; }
! grep -q 'interrupted by user' "$log" || { fx_show_log "$log"; fx_fail "the error was logged as an interruption"; }
[ ! -e "$FX_DIR/drive/ZEZIZODO" ] || fx_fail "work files stayed: $(ls "$FX_DIR/drive/ZEZIZODO" | tr '\n' ' ')"
fx_log "writes past the size limit ended the pass: $(grep -c . "$log") log lines, driver exit $FX_RC"
