#!/usr/bin/env bash
# Deleted data on an ext4 drive is gone after a free-space wipe: a file full of a marker is
# planted and deleted, the drive is wiped once (Normal, random data), and the raw image must
# not hold the marker any more once the file system is unmounted.
#   free_space_ext4.sh FORENSIC_WIPE_EXE [--whole | --whole-default]
# --whole: the marker fills the entire free space instead of 8 MiB, on an ext4 of 1 KiB blocks
# (smaller than the tail's old 4 KiB writes) without blocks held back (-m 0, no reserved
# clusters, which no program could write) and without a journal, and the pass ends without the
# cache wait, so only the job's own flushes bring the last blocks to the disk before they are
# deleted. (With a journal, the work folder's own directory block reaches its place on the
# disk only when ext4 writes its metadata home, about 30 s later; a job shorter than that
# leaves whatever that block held before.)
# --whole-default (a measurement, not part of the suite): the same on a default ext4 of 1 KiB
# blocks (root's 5% reserve, which the job running as root must fill, and ext4's own reserved
# clusters, which nobody can write: markers planted in blocks that end up among those stay).
. "$(dirname "$0")/lib.sh"
exe=${1:?the driver exe}
whole=${2:-}
keep_reserve=
[ "$whole" = --whole-default ] && { whole=--whole; keep_reserve=1; }
fx_need_harness
fx_workdir

img=$FX_DIR/drive.img
truncate -s 64M "$img"
if [ "$whole" = --whole ] && [ -z "$keep_reserve" ]; then
  mkfs.ext4 -F -q -b 1024 -m 0 -O ^has_journal "$img"
elif [ "$whole" = --whole ]; then
  mkfs.ext4 -F -q -b 1024 "$img"
else
  mkfs.ext4 -F -q "$img"
fi
fx_loop_image "$img"
fx_mount "$FX_LOOP" "$FX_DIR/mnt"
fx_drive_letter f "$FX_DIR/mnt"

marker=$(fx_new_marker)
waits=()
if [ "$whole" = --whole ]; then
  [ -n "$keep_reserve" ] || echo 0 >"/sys/fs/ext4/$(basename "$FX_LOOP")/reserved_clusters"
  # A file of two blocks that stays puts the free space off a 4 KiB boundary: the last three
  # free blocks can then only be filled by writes of the 1 KiB unit.
  head -c 2000 /dev/urandom >"$FX_DIR/mnt/keep.bin"
  perl -e 'my $b = $ARGV[0] x int(65536 / length $ARGV[0]); while (print $b) {}' "$marker" \
    >"$FX_DIR/mnt/secret.txt" 2>/dev/null || true
  sync
  waits=(--cache-wait-ms 0)
else
  fx_plant "$FX_DIR/mnt/secret.txt" "$marker" $((8 * 1024 * 1024))
fi
planted=$(fx_count "$img" "$marker")
[ "$planted" -gt 0 ] || fx_fail "the planted marker did not reach the image"
rm "$FX_DIR/mnt/secret.txt"
sync
deleted=$(fx_count "$img" "$marker")
[ "$deleted" -gt 0 ] || fx_fail "deleting alone already removed the marker: the check proves nothing"

fx_run 80 "$FX_DIR/wipe.log" wine "$exe" F: 3 --quiet "${waits[@]}"
[ "$FX_RC" -eq 0 ] || { fx_show_log "$FX_DIR/wipe.log"; fx_fail "the wipe ended with $FX_RC"; }
fx_filled "$FX_DIR/wipe.log" ||
  { fx_show_log "$FX_DIR/wipe.log"; fx_fail "the pass did not fill the drive"; }
[ -z "$(ls -A "$FX_DIR/mnt" | grep -vx -e 'lost+found' -e keep.bin || true)" ] ||
  fx_fail "the wipe left files behind: $(ls -A "$FX_DIR/mnt")"

fx_umount "$FX_DIR/mnt"
left=$(fx_count "$img" "$marker")
fx_log "markers (${#marker} bytes) in the image: $planted planted, $deleted after deletion, $left after the wipe"
[ "$left" -eq 0 ] || fx_fail "$left markers survived the wipe"
