#!/usr/bin/env bash
# Deleted small files on an NTFS drive are gone after a free-space wipe. NTFS keeps a small
# file's data inside its record of the file table (MFT), and a deleted file's record keeps its
# data and name, where no work file reaches. 200 files of 600 bytes full of a marker, with
# names of their own, are planted in a folder and deleted, the rest of the free space is
# filled with the marker and deleted as well; after one Normal pass the raw image must hold no
# marker and no file record may still carry one of the 200 names. The folder's own index
# blocks are out of the job's reach: names left there are counted and shown, not failed.
#   free_space_ntfs.sh FORENSIC_WIPE_EXE
. "$(dirname "$0")/lib.sh"
exe=${1:?the driver exe}
fx_need_harness
fx_workdir

img=$FX_DIR/drive.img
truncate -s 64M "$img"
mkntfs -F -Q -q "$img" >/dev/null 2>&1 || fx_fail "mkntfs failed"
fx_loop_image "$img"
# On a block device ntfs-3g runs as fuseblk, whose unmount waits until it has written all.
fx_mount "$FX_LOOP" "$FX_DIR/mnt" -t ntfs-3g
fx_drive_letter n "$FX_DIR/mnt"

marker=$(fx_new_marker)
name=ZZNAME$(od -An -N6 -tx1 /dev/urandom | tr -d ' \n')
mkdir "$FX_DIR/mnt/docs"
perl -e 'my ($dir, $name, $m) = @ARGV; my $text = $m x int(600 / length $m);
  $text .= substr($m, 0, 600 - length $text);
  for my $i (1 .. 200) { open(my $f, ">", "$dir/${name}_$i.txt") or die; print $f $text; close $f or die }' \
  "$FX_DIR/mnt/docs" "$name" "$marker"
perl -e 'my $b = $ARGV[0] x int(65536 / length $ARGV[0]); while (print $b) {}' "$marker" \
  >"$FX_DIR/mnt/secret.bin" 2>/dev/null || true
sync
[ "$(stat -c %s "$FX_DIR/mnt/docs/${name}_1.txt")" -eq 600 ] || fx_fail "the small files are not 600 bytes"
planted=$(fx_count "$img" "$marker")
rm "$FX_DIR/mnt/docs/"* "$FX_DIR/mnt/secret.bin"
sync

# File records and index blocks that hold TEXT as UTF-16. Prints "deleted in-use index": records
# no longer in use (a deleted file's), records in use (a folder's own keeps index entries of its
# files in its record) and the index blocks of folders.
names_in() {
  perl -e 'my ($img, $text) = @ARGV; my $u = join "", map { "$_\0" } split //, $text;
    open(my $f, "<:raw", $img) or die; my ($free, $used, $idx, $buf) = (0, 0, 0);
    while (read($f, $buf, 4096)) {
      for (my $o = 0; $o < length $buf; $o += 1024) {
        my $r = substr($buf, $o, 1024);
        next unless substr($r, 0, 4) eq "FILE" && index($r, $u) >= 0;
        if (unpack("v", substr($r, 0x16, 2)) & 1) { $used++ } else { $free++ } }
      $idx++ if substr($buf, 0, 4) eq "INDX" && index($buf, $u) >= 0 }
    print "$free $used $idx\n"' "$1" "$2"
}

deleted=$(fx_count "$img" "$marker")
read -r named_records folder_record named_index < <(names_in "$img" "$name")
fx_log "before the wipe: $planted markers planted, $deleted after deletion; the deleted names" \
  "are in $named_records deleted file records, $folder_record folder record and $named_index index blocks"
[ "$planted" -gt 0 ] || fx_fail "the planted marker did not reach the image"
# The control: the small files' markers and names stay in their deleted records.
[ "$deleted" -ge 7000 ] || fx_fail "only $deleted markers after deletion: the check proves nothing"
[ "$named_records" -ge 190 ] || fx_fail "only $named_records deleted records hold the names"

fx_run 100 "$FX_DIR/wipe.log" wine "$exe" N: 3 --quiet
[ "$FX_RC" -eq 0 ] || { fx_show_log "$FX_DIR/wipe.log"; fx_fail "the wipe ended with $FX_RC"; }
fx_filled "$FX_DIR/wipe.log" ||
  { fx_show_log "$FX_DIR/wipe.log"; fx_fail "the pass did not fill the drive"; }
[ "$(ls -A "$FX_DIR/mnt")" = docs ] && [ -z "$(ls -A "$FX_DIR/mnt/docs")" ] ||
  fx_fail "the wipe left files behind: $(ls -AR "$FX_DIR/mnt" | tr '\n' ' ')"

fx_umount "$FX_DIR/mnt"
left=$(fx_count "$img" "$marker")
read -r named_records folder_record named_index < <(names_in "$img" "$name")
# The file-table files took the freed records: their numbered names are in the deleted records.
read -r table_records _ _ < <(names_in "$img" "Morvo_")
fx_log "after the wipe: $left markers; the deleted names are in $named_records deleted file" \
  "records, $folder_record folder record and $named_index index blocks (out of reach);" \
  "$table_records deleted records hold work-file names"
[ "$left" -eq 0 ] || fx_fail "$left markers survived the wipe"
[ "$named_records" -eq 0 ] || fx_fail "$named_records deleted file records still hold the deleted names"
[ "$table_records" -ge 190 ] || fx_fail "only $table_records records were taken by the job's files"
