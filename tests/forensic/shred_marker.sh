#!/usr/bin/env bash
# Shredded files are gone from the disk: files full of a marker (a large one with a partial
# last block and a small one of about 500 bytes, which NTFS keeps inside its file record)
# are shredded through the file wipe job (Normal), and the raw image must hold no marker
# once the file system is unmounted. A bystander file with a marker of its own must be left
# whole.
#   shred_marker.sh FORENSIC_SHRED_EXE ext4|ntfs
. "$(dirname "$0")/lib.sh"
exe=${1:?the driver exe}
fs=${2:?ext4 or ntfs}
fx_need_harness
fx_workdir

img=$FX_DIR/drive.img
truncate -s 32M "$img"
case $fs in
  ext4) mkfs.ext4 -F -q "$img" ;;
  ntfs) mkntfs -F -Q -q "$img" >/dev/null 2>&1 ;;
  *) fx_fail "unknown file system $fs" ;;
esac
fx_loop_image "$img"
if [ "$fs" = ntfs ]; then
  # On a block device ntfs-3g runs as fuseblk, whose unmount waits until it has written all.
  fx_mount "$FX_LOOP" "$FX_DIR/mnt" -t ntfs-3g
else
  fx_mount "$FX_LOOP" "$FX_DIR/mnt"
fi
fx_drive_letter g "$FX_DIR/mnt"

marker=$(fx_new_marker)
keeper=$(fx_new_marker)
mkdir "$FX_DIR/mnt/docs"
fx_plant "$FX_DIR/mnt/docs/large.dat" "$marker" $((2 * 1024 * 1024 + 12345))
fx_plant "$FX_DIR/mnt/docs/small.txt" "$marker" 500
fx_plant "$FX_DIR/mnt/docs/keep.txt" "$keeper" 4000
if [ "$fs" = ntfs ]; then
  # The small file must lie inside its file record, where no cluster holds it.
  fx_umount "$FX_DIR/mnt"
  ntfsinfo -F /docs/small.txt "$FX_LOOP" 2>/dev/null | sed -n '/\$DATA/,$p' |
    grep -q 'Resident:.*Yes' || fx_fail "small.txt is not resident in the MFT"
  mount -t ntfs-3g "$FX_LOOP" "$FX_DIR/mnt" || fx_fail "cannot mount $FX_LOOP again"
fi
planted=$(fx_count "$img" "$marker")
kept=$(fx_count "$img" "$keeper")
[ "$planted" -gt 0 ] && [ "$kept" -gt 0 ] || fx_fail "the planted markers did not reach the image"

fx_run 80 "$FX_DIR/shred.log" wine "$exe" --quiet 'G:\docs\large.dat' 'G:\docs\small.txt'
[ "$FX_RC" -eq 0 ] || { fx_show_log "$FX_DIR/shred.log"; fx_fail "the shred ended with $FX_RC"; }
grep -qx 'rows_after: 0' "$FX_DIR/shred.log" ||
  { fx_show_log "$FX_DIR/shred.log"; fx_fail "files stayed on the list"; }
[ "$(ls -A "$FX_DIR/mnt/docs")" = keep.txt ] ||
  fx_fail "the folder holds $(ls -A "$FX_DIR/mnt/docs" | tr '\n' ' ')instead of keep.txt alone"

fx_umount "$FX_DIR/mnt"
left=$(fx_count "$img" "$marker")
kept_after=$(fx_count "$img" "$keeper")
fx_log "$fs: markers in the image: $planted planted, $left after the shred; bystander $kept -> $kept_after"
[ "$left" -eq 0 ] || fx_fail "$left markers survived the shred"
[ "$kept_after" -eq "$kept" ] || fx_fail "the bystander file lost markers"
