#!/usr/bin/env bash
# Speed of the free-space wipe against dd on the same file systems: a tmpfs drive and an ext4
# loop image (1 GiB each by default). dd fills the drive with 512 KiB blocks (conv=fsync, as
# the job flushes its work files); the job then fills it once (Normal) with its fixed waits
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

# dd_fill DIR -> "bytes ms"
dd_fill() {
  local t0 t1 bytes
  sync
  t0=$(now_ms)
  dd if=/dev/zero of="$1/fill" bs=512K conv=fsync status=none 2>/dev/null || true
  t1=$(now_ms)
  bytes=$(stat -c %s "$1/fill")
  rm -f "$1/fill"
  sync
  echo "$bytes $((t1 - t0))"
}

# wipe LETTER LOG [driver flags] -> "bytes ms"; fails when the pass did not fill the drive
wipe() {
  local letter=$1 log=$2
  shift 2
  sync
  wine "$exe" "$letter:" 3 --quiet "$@" >"$log" 2>&1 || { cat "$log" >&2; return 1; }
  grep -q '^status: 100% Complete' "$log" || { cat "$log" >&2; return 1; }
  echo "$(field bytes_written "$log") $(field elapsed_ms "$log")"
}

best() {  # best (lowest ms) of "bytes ms" lines on stdin
  sort -k2,2n | head -n1
}

printf '%-6s %14s %10s %10s %8s %12s %12s\n' "fs" "bytes" "dd MiB/s" "ours MiB/s" "ours/dd" "waits ms" "waits set ms"
for fs in tmpfs:b ext4:k; do
  name=${fs%%:*}; letter=${fs#*:}
  dir=$ZZ_HARNESS/drive_$letter
  dd_runs=() our_runs=()
  for ((r=0; r<reps; r++)); do
    dd_runs+=("$(dd_fill "$dir")")
    our_runs+=("$(wipe "$letter" "$ZZ_HARNESS/$name.log" --cache-wait-ms 0 --workfile-wait-ms 0)")
  done
  read -r dd_bytes dd_ms < <(printf '%s\n' "${dd_runs[@]}" | best)
  read -r our_bytes our_ms < <(printf '%s\n' "${our_runs[@]}" | best)
  # The real waits: the same pass with them, less the pass without them.
  read -r _ waited_ms < <(wipe "$letter" "$ZZ_HARNESS/$name-waits.log")
  files=$(( (our_bytes + 1073741823) / 1073741824 ))
  set_ms=$(( $(field cache_wait_ms "$ZZ_HARNESS/$name-waits.log") +
             files * $(field workfile_wait_ms "$ZZ_HARNESS/$name-waits.log") ))
  dd_rate=$(rate "$dd_bytes" "$dd_ms"); our_rate=$(rate "$our_bytes" "$our_ms")
  printf '%-6s %14s %10s %10s %8s %12s %12s\n' "$name" "$our_bytes" "$dd_rate" "$our_rate" \
    "$(awk -v a="$our_rate" -v b="$dd_rate" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')" \
    "$((waited_ms - our_ms))" "$set_ms"
  echo "  dd: $dd_bytes bytes in $dd_ms ms; ours: $our_bytes bytes in $our_ms ms (best of $reps); with the waits: $waited_ms ms" 
done
