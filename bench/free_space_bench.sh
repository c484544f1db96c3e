#!/usr/bin/env bash
# Speed of the free-space wipe against dd on the same file systems: a tmpfs drive, an ext4 loop
# image and an NTFS loop image through ntfs-3g (1 GiB each by default; the NTFS one holds
# ZZ_BENCH_TABLE_FILES deleted files of 600 bytes, default 10000, whose file records the pass's
# file-table step takes over). dd fills the drive with 512 KiB blocks, once plainly and
# once with conv=fsync (the job flushes its work files, so that is the fair reference on a
# disk); the job then fills it once (Normal) with its fixed waits
# set to 0, which gives its write rate; a further run with the real waits measures those
# apart. Every figure is the best of ZZ_BENCH_REPS runs (default 2); on NTFS the file-table
# step is timed apart as well. Needs root (mounts).
#   bash bench/free_space_bench.sh [FORENSIC_WIPE_EXE]
set -euo pipefail
cd "$(dirname "$0")/.."
exe=$(realpath "${1:-build/win32/tests/forensic/forensic_wipe.exe}")
[ -f "$exe" ] || {
  echo "no $exe: cmake --preset win32 && cmake --build --preset win32 --target forensic_wipe" >&2
  exit 1
}
size=${ZZ_BENCH_SIZE:-1g}
reps=${ZZ_BENCH_REPS:-2}
table_files=${ZZ_BENCH_TABLE_FILES:-10000}

export ZZ_DRIVES="b:$size"
. scripts/harness.sh
zz_harness_start
LOOPS=()
bench_stop() {
  zz_harness_stop || true
  local loop
  for loop in "${LOOPS[@]}"; do losetup -d "$loop" 2>/dev/null || true; done
}
trap bench_stop EXIT

# loop_drive LETTER FS: an image of the bench's size with that file system, as a drive.
loop_drive() {
  local letter=$1 fs=$2 img=$ZZ_HARNESS/bench_$2.img loop
  truncate -s "$size" "$img"
  case $fs in
    ext4) mkfs.ext4 -F -q "$img" ;;
    ntfs) mkntfs -F -Q -q "$img" >/dev/null 2>&1 ;;
  esac
  loop=$(losetup -f --show "$img")
  LOOPS+=("$loop")
  mkdir -p "$ZZ_HARNESS/drive_$letter"
  if [ "$fs" = ntfs ]; then
    mount -t ntfs-3g "$loop" "$ZZ_HARNESS/drive_$letter"
  else
    mount "$loop" "$ZZ_HARNESS/drive_$letter"
  fi
  zz_harness_track_mount "$ZZ_HARNESS/drive_$letter"
  ln -sfn "$ZZ_HARNESS/drive_$letter" "$WINEPREFIX/dosdevices/$letter:"
}
loop_drive k ext4
loop_drive n ntfs
# Deleted small files, whose data and names stay in their file records.
mkdir "$ZZ_HARNESS/drive_n/docs"
perl -e 'my ($dir, $n) = @ARGV; my $text = "deleted file " x 50;
  for my $i (1 .. $n) { open(my $f, ">", "$dir/file_$i.txt") or die; print $f substr($text, 0, 600); close $f }' \
  "$ZZ_HARNESS/drive_n/docs" "$table_files"
rm -r "$ZZ_HARNESS/drive_n/docs"
sync

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
rate() { awk -v b="$1" -v ms="$2" 'BEGIN { printf "%.1f", (ms > 0 ? b / 1048576 / (ms / 1000) : 0) }'; }
field() { sed -n "s/^$1: //p" "$2" | tr -d '\r' | tail -n1; }

# dd_fill DIR [CONV] -> "bytes ms rm_ms": the fill, then the removal of its file timed apart
dd_fill() {
  local t0 t1 t2 bytes
  sync
  t0=$(now_ms)
  dd if=/dev/zero of="$1/fill" bs=512K ${2:+conv=$2} status=none 2>/dev/null || true
  t1=$(now_ms)
  bytes=$(stat -c %s "$1/fill")
  rm -f "$1/fill"
  t2=$(now_ms)
  sync
  echo "$bytes $((t1 - t0)) $((t2 - t1))"
}

# wipe LETTER LOG [driver flags] -> "bytes filled_ms elapsed_ms table_ms work_files"; fails
# when the pass did not fill the drive. filled_ms ends where the cache wait begins (the work
# files are written and flushed, the file table's free records taken), elapsed_ms after their
# deletion; table_ms is the file-table step alone, from "100% Complete" to the cache wait.
wipe() {
  local letter=$1 log=$2
  shift 2
  sync
  wine "$exe" "$letter:" 3 --quiet "$@" >"$log" 2>&1 || { cat "$log" >&2; return 1; }
  grep -q '^status: 100% Complete' "$log" || { cat "$log" >&2; return 1; }
  echo "$(field bytes_written "$log") $(field filled_ms "$log") $(field elapsed_ms "$log")" \
    "$(( $(field filled_ms "$log") - $(field full_ms "$log") )) $(field work_files "$log")"
}

best() {  # best (lowest ms) of "bytes ms" lines on stdin
  sort -k2,2n | head -n1
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

printf '%-6s %11s %9s %9s %9s %8s %8s %9s %9s %7s\n' "fs" "bytes" "dd MiB/s" "dd+fsync" "ours" \
  "ours/dd" "/fsync" "whole/+rm" "waits ms" "set ms"
for fs in tmpfs:b ext4:k ntfs:n; do
  name=${fs%%:*}; letter=${fs#*:}
  dir=$ZZ_HARNESS/drive_$letter
  dd_runs=() sync_runs=() our_runs=()
  for ((r=0; r<reps; r++)); do
    dd_runs+=("$(dd_fill "$dir")")
    sync_runs+=("$(dd_fill "$dir" fsync)")
    our_runs+=("$(wipe "$letter" "$ZZ_HARNESS/$name.log" --cache-wait-ms 0 --workfile-wait-ms 0)")
  done
  read -r dd_bytes dd_ms _ < <(printf '%s\n' "${dd_runs[@]}" | best)
  read -r sync_bytes sync_ms _ < <(printf '%s\n' "${sync_runs[@]}" | best)
  sync_rm_ms=$(printf '%s\n' "${sync_runs[@]}" | awk '{ print $2 + $3 }' | sort -n | head -n1)
  read -r our_bytes our_fill_ms _ < <(printf '%s\n' "${our_runs[@]}" | best)
  our_ms=$(printf '%s\n' "${our_runs[@]}" | awk '{ print $3 }' | sort -n | head -n1)
  # The real waits: the same pass with them, less the pass without them.
  read -r _ _ waited_ms _ < <(wipe "$letter" "$ZZ_HARNESS/$name-waits.log")
  files=$(( (our_bytes + 1073741823) / 1073741824 ))
  set_ms=$(( $(field cache_wait_ms "$ZZ_HARNESS/$name-waits.log") +
             files * $(field workfile_wait_ms "$ZZ_HARNESS/$name-waits.log") ))
  dd_rate=$(rate "$dd_bytes" "$dd_ms"); sync_rate=$(rate "$sync_bytes" "$sync_ms")
  our_rate=$(rate "$our_bytes" "$our_fill_ms")
  printf '%-6s %11s %9s %9s %9s %8s %8s %9s %9s %7s\n' "$name" "$our_bytes" "$dd_rate" "$sync_rate" \
    "$our_rate" "$(ratio "$our_rate" "$dd_rate")" "$(ratio "$our_rate" "$sync_rate")" \
    "$(ratio "$(rate "$our_bytes" "$our_ms")" "$(rate "$sync_bytes" "$sync_rm_ms")")" \
    "$((waited_ms - our_ms))" "$set_ms"
  echo "  dd: $dd_bytes bytes in $dd_ms ms; dd conv=fsync: $sync_bytes bytes in $sync_ms ms, with rm" \
    "$sync_rm_ms ms; ours: $our_bytes bytes filled in $our_fill_ms ms, $our_ms ms with the deletion" \
    "(best of $reps); with the waits: $waited_ms ms"
  if [ "$name" = ntfs ]; then
    # The file-table step of each run: its time and the files the work folder held at its end.
    printf '%s\n' "${our_runs[@]}" | while read -r _ filled _ table files; do
      echo "  file-table step: $table ms of the $filled ms pass, $((files - $(( (our_bytes + 1073741823) / 1073741824 )))) files" \
        "in the file table's free records ($table_files deleted small files planted)"
    done
  fi
done
