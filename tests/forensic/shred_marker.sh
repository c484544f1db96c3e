#!/usr/bin/env bash
# Shredded files are gone from the disk: files full of a marker (a large one with a partial
# last block and a small one of about 500 bytes, which NTFS keeps inside its file record)
# are shredded through the file wipe job (Normal), and the raw image must hold no marker
# once the file system is unmounted. On ext4 the list also holds a CJK name and a name with a
# trailing dot beside its stripped twin. A second run shreds another 500-byte file with
# "Rename Files" (the rename rewrites NTFS's file record), with a marker of its own. Bystander
# files with a marker of their own must be left whole.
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
renamed_marker=$(fx_new_marker)
keeper=$(fx_new_marker)
docs=$FX_DIR/mnt/docs
mkdir "$docs"
fx_plant "$docs/large.dat" "$marker" $((2 * 1024 * 1024 + 12345))
fx_plant "$docs/small.txt" "$marker" 500
fx_plant "$docs/renamed.txt" "$renamed_marker" 500
fx_plant "$docs/keep.txt" "$keeper" 4000
listed=('G:\docs\large.dat' 'G:\docs\small.txt')
kept=(keep.txt)
if [ "$fs" = ext4 ]; then
  # Names the ANSI file calls lose: outside the code page, and a trailing dot beside the
  # unlisted file the stripped name would reach.
  fx_plant "$docs/中文 文件.txt" "$marker" 3000
  fx_plant "$docs/report.txt." "$marker" 3000
  fx_plant "$docs/report.txt" "$keeper" 3000
  listed+=('G:\docs\中文 文件.txt' 'G:\docs\report.txt.')
  kept+=(report.txt)
fi
if [ "$fs" = ntfs ]; then
  # The small files must lie inside their file records, where no cluster holds them.
  fx_umount "$FX_DIR/mnt"
  for f in small.txt renamed.txt; do
    ntfsinfo -F "/docs/$f" "$FX_LOOP" 2>/dev/null | sed -n '/\$DATA/,$p' |
      grep -q 'Resident:.*Yes' || fx_fail "$f is not resident in the MFT"
  done
  mount -t ntfs-3g "$FX_LOOP" "$FX_DIR/mnt" || fx_fail "cannot mount $FX_LOOP again"
fi
planted=$(fx_count "$img" "$marker")
planted_renamed=$(fx_count "$img" "$renamed_marker")
kept_before=$(fx_count "$img" "$keeper")
[ "$planted" -gt 0 ] && [ "$planted_renamed" -gt 0 ] && [ "$kept_before" -gt 0 ] ||
  fx_fail "the planted markers did not reach the image"

# The paths go through a UTF-8 list: a console's command line under Wine cannot carry every name.
printf '%s\n' "${listed[@]}" >"$FX_DIR/list.txt"
fx_run 80 "$FX_DIR/shred.log" wine "$exe" --quiet --list "Z:$FX_DIR/list.txt"
[ "$FX_RC" -eq 0 ] || { fx_show_log "$FX_DIR/shred.log"; fx_fail "the shred ended with $FX_RC"; }
grep -qx 'rows_after: 0' "$FX_DIR/shred.log" ||
  { fx_show_log "$FX_DIR/shred.log"; fx_fail "files stayed on the list"; }
grep -qx "listed: ${#listed[@]}" "$FX_DIR/shred.log" ||
  { fx_show_log "$FX_DIR/shred.log"; fx_fail "the list did not hold the ${#listed[@]} files"; }

fx_run 80 "$FX_DIR/rename.log" wine "$exe" --quiet --rename 'G:\docs\renamed.txt'
[ "$FX_RC" -eq 0 ] || { fx_show_log "$FX_DIR/rename.log"; fx_fail "the renaming shred ended with $FX_RC"; }
grep -qx 'rows_after: 0' "$FX_DIR/rename.log" ||
  { fx_show_log "$FX_DIR/rename.log"; fx_fail "the renamed file stayed on the list"; }
grep -q '^pass: Renaming Files...$' "$FX_DIR/rename.log" || fx_fail "the second run did not rename"

left_names=$(cd "$docs" && ls -A | LC_ALL=C sort | tr '\n' ' ')
want_names=$(printf '%s\n' "${kept[@]}" | LC_ALL=C sort | tr '\n' ' ')
[ "$left_names" = "$want_names" ] || fx_fail "the folder holds $left_names instead of $want_names"

fx_umount "$FX_DIR/mnt"
left=$(fx_count "$img" "$marker")
left_renamed=$(fx_count "$img" "$renamed_marker")
kept_after=$(fx_count "$img" "$keeper")
fx_log "$fs: markers in the image: $planted planted, $left after the shred; renamed file" \
  "$planted_renamed -> $left_renamed; bystanders $kept_before -> $kept_after"
[ "$left" -eq 0 ] || fx_fail "$left markers survived the shred"
[ "$left_renamed" -eq 0 ] || fx_fail "$left_renamed markers of the renamed file survived"
[ "$kept_after" -eq "$kept_before" ] || fx_fail "a bystander file lost markers"
