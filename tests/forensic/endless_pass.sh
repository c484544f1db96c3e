#!/usr/bin/env bash
# A pass ends on a drive that is full although its free space does not read 0: a normal user
# filling ext4 (with reserved blocks) gets "disk full" for a 512 KiB write that no longer
# fits whole, while the free space it is offered still reads close to one block. The wipe
# runs as such a user and must end its pass with "100% Complete" within the time limit,
# leaving no work files.
#   endless_pass.sh FORENSIC_WIPE_EXE
. "$(dirname "$0")/lib.sh"
exe=${1:?the driver exe}
user=zzwipe
fx_need_harness
if ! id "$user" >/dev/null 2>&1; then
  useradd -r -M -d /nonexistent -s /usr/sbin/nologin "$user"
  # Leave the machine's users as they were; the user's last processes may take a moment to end.
  fx_on_exit "for _ in \$(seq 50); do userdel '$user' 2>/dev/null && break; sleep 0.2; done"
fi
fx_workdir /tmp
chown "$user:" "$FX_DIR"

img=$FX_DIR/drive.img
truncate -s 32M "$img"
mkfs.ext4 -F -q -m 5 -E root_owner="$(id -u "$user"):$(id -g "$user")" "$img"
fx_loop_image "$img"
fx_mount "$FX_LOOP" "$FX_DIR/mnt"

# The ground the check stands on: filled by the user with 512 KiB writes, the drive refuses
# the next one while the free space the user is offered (what Wine reports) still reads above
# 0, so a pass that trusts the reading alone goes on writing forever.
setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups \
  dd if=/dev/zero of="$FX_DIR/mnt/fill" bs=512K status=none 2>/dev/null &&
  fx_fail "the user filled the drive without a disk-full error"
free=$(( $(stat -f -c '%a * %S' "$FX_DIR/mnt") ))
rm -f "$FX_DIR/mnt/fill"
[ "$free" -ge 4096 ] || fx_fail "free space after the user's fill reads only $free bytes"
fx_log "free space read after the user's fill: $free bytes"

fx_own_prefix "$FX_DIR/wine" "$user"
fx_drive_letter e "$FX_DIR/mnt" "$FX_PREFIX"
install -m 755 "$exe" "$FX_DIR/wine/forensic_wipe.exe"

fx_run 60 "$FX_DIR/wipe.log" "${FX_IN_PREFIX[@]}" wine "$FX_DIR/wine/forensic_wipe.exe" E: 3 --quiet
[ "$FX_RC" -ne 124 ] || { fx_show_log "$FX_DIR/wipe.log"; fx_fail "the pass did not end within 60 s"; }
[ "$FX_RC" -eq 0 ] || { fx_show_log "$FX_DIR/wipe.log"; fx_fail "the wipe ended with $FX_RC"; }
fx_filled "$FX_DIR/wipe.log" ||
  { fx_show_log "$FX_DIR/wipe.log"; fx_fail "the pass did not report a full drive"; }
! grep -q '^box: ' "$FX_DIR/wipe.log" ||
  { fx_show_log "$FX_DIR/wipe.log"; fx_fail "the wipe showed a message box"; }
[ -z "$(ls -A "$FX_DIR/mnt" | grep -vx 'lost+found' || true)" ] ||
  fx_fail "the wipe left files behind: $(ls -A "$FX_DIR/mnt")"
fx_log "pass ended: $(grep -E '^(elapsed_ms|free_before):' "$FX_DIR/wipe.log" | tr '\n' ' ')"
