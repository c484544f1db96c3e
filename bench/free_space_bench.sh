#!/usr/bin/env bash
# Speed of the free-space wipe against dd on the same file systems: a tmpfs drive and an ext4
# loop image (1 GiB each by default). dd fills the drive with 512 KiB blocks, once plainly and
# once with conv=fsync (the job flushes its work files, so that is the fair reference on a
# disk); the job then fills it once (Normal) with its fixed waits
# set to 0, which gives its write rate; a further run with the real waits measures those
# apart. Every figure is the best of ZZ_BENCH_REPS runs (default 2). Needs root (mounts).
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

export ZZ_DRIVES="b:$size"
. scripts/harness.sh
zz_harness_start
LOOP=
bench_stop() {
  zz_harness_stop || true
  [ -z "$LOOP" ] || losetup -d "$LOOP" 2>/dev/null || true
}
trap bench_stop EXIT

img=$ZZ_HARNESS/bench_ext4.img
truncate -s "$size" "$img"
mkfs.ext4 -F -q "$img"
LOOP=$(losetup -f --show "$img")
mkdir -p "$ZZ_HARNESS/drive_k"
mount "$LOOP" "$ZZ_HARNESS/drive_k"
zz_harness_track_mount "$ZZ_HARNESS/drive_k"
ln -sfn "$ZZ_HARNESS/drive_k" "$WINEPREFIX/dosdevices/k:"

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

# wipe LETTER LOG [driver flags] -> "bytes filled_ms elapsed_ms"; fails when the pass did not
# fill the drive. filled_ms ends where the cache wait begins (the work files are written and
# flushed), elapsed_ms after their deletion.
wipe() {
  local letter=$1 log=$2
  shift 2
  sync
  wine "$exe" "$letter:" 3 --quiet "$@" >"$log" 2>&1 || { cat "$log" >&2; return 1; }
  grep -q '^status: 100% Complete' "$log" || { cat "$log" >&2; return 1; }
  echo "$(field bytes_written "$log") $(field filled_ms "$log") $(field elapsed_ms "$log")"
}

best() {  # best (lowest ms) of "bytes ms" lines on stdin
  sort -k2,2n | head -n1
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

printf '%-6s %11s %9s %9s %9s %8s %8s %9s %9s %7s\n' "fs" "bytes" "dd MiB/s" "dd+fsync" "ours" \
  "ours/dd" "/fsync" "whole/+rm" "waits ms" "set ms"
for fs in tmpfs:b ext4:k; do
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
  read -r _ _ waited_ms < <(wipe "$letter" "$ZZ_HARNESS/$name-waits.log")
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
done
