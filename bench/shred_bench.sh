#!/usr/bin/env bash
# Speed of the file wipe against the usual tools on the same file systems (a tmpfs drive and
# an ext4 loop image):
#   one large file  - the job's overwrite (Normal, "Overwrite Only") against
#                     dd if=/dev/zero bs=512K conv=notrunc,fsync over the same file;
#   many small files - the job (Normal, "Rename Files", deleting) against shred -n1 -u;
#   a long list     - putting 100000 files of one folder on the list ("Add Folder").
# Job times are taken inside the driver around the job alone. Every figure is the best of
# ZZ_BENCH_REPS runs (default 2). Needs root (mounts).
#   bash bench/shred_bench.sh [FORENSIC_SHRED_EXE]
set -euo pipefail
cd "$(dirname "$0")/.."
exe=$(realpath "${1:-build/win32/tests/forensic/forensic_shred.exe}")
[ -f "$exe" ] || {
  echo "no $exe: cmake --preset win32 && cmake --build --preset win32 --target forensic_shred" >&2
  exit 1
}
reps=${ZZ_BENCH_REPS:-2}
large_mib=${ZZ_BENCH_LARGE_MIB:-512}
small_count=${ZZ_BENCH_SMALL:-1000}
small_bytes=4096
list_count=${ZZ_BENCH_LIST:-100000}

export ZZ_DRIVES="b:1200m"
. scripts/harness.sh
zz_harness_start
LOOP=
bench_stop() {
  zz_harness_stop || true
  [ -z "$LOOP" ] || losetup -d "$LOOP" 2>/dev/null || true
}
trap bench_stop EXIT

img=$ZZ_HARNESS/bench_ext4.img
truncate -s 1200m "$img"
mkfs.ext4 -F -q "$img"
LOOP=$(losetup -f --show "$img")
mkdir -p "$ZZ_HARNESS/drive_k"
mount "$LOOP" "$ZZ_HARNESS/drive_k"
zz_harness_track_mount "$ZZ_HARNESS/drive_k"
ln -sfn "$ZZ_HARNESS/drive_k" "$WINEPREFIX/dosdevices/k:"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
rate() { awk -v b="$1" -v ms="$2" 'BEGIN { printf "%.1f", (ms > 0 ? b / 1048576 / (ms / 1000) : 0) }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
field() { sed -n "s/^$1: //p" "$2" | tr -d '\r' | tail -n1; }
min() { printf '%s\n' "$@" | sort -n | head -n1; }

# shred_job LOG ARGS... -> job ms; fails when the job showed a stop box or kept files listed
shred_job() {
  local log=$1
  shift
  sync
  wine "$exe" --quiet "$@" >"$log" 2>&1 || { cat "$log" >&2; return 1; }
  field elapsed_ms "$log"
}

make_small() {  # DIR: small_count files of small_bytes random bytes
  mkdir -p "$1"
  head -c "$small_bytes" /dev/urandom >"$ZZ_HARNESS/one"
  local i
  for ((i=1; i<=small_count; i++)); do cp "$ZZ_HARNESS/one" "$1/s$i.dat"; done
  sync
}

printf '%-6s %-22s %12s %12s %9s\n' "fs" "case" "ours ms" "ref ms" "time o/r"
for fs in tmpfs:b ext4:k; do
  name=${fs%%:*}; letter=${fs#*:}; L=${letter^^}
  dir=$ZZ_HARNESS/drive_$letter
  bytes=$((large_mib * 1048576))

  head -c "$bytes" /dev/urandom >"$dir/large.dat"
  sync
  ours=() ref=()
  for ((r=0; r<reps; r++)); do
    t0=$(now_ms)
    dd if=/dev/zero of="$dir/large.dat" bs=512K count=$((bytes / 524288)) conv=notrunc,fsync status=none
    ref+=($(( $(now_ms) - t0 )))
    ours+=("$(shred_job "$ZZ_HARNESS/large.log" --overwrite-only "$L:\\large.dat")")
  done
  rm -f "$dir/large.dat"
  o=$(min "${ours[@]}"); d=$(min "${ref[@]}")
  printf '%-6s %-22s %12s %12s %9s   (%s vs %s MiB/s)\n' "$name" "large ${large_mib} MiB vs dd" "$o" "$d" \
    "$(ratio "$o" "$d")" "$(rate "$bytes" "$o")" "$(rate "$bytes" "$d")"

  ours=() ref=()
  for ((r=0; r<reps; r++)); do
    make_small "$dir/small"
    t0=$(now_ms)
    shred -n1 -u "$dir/small"/*.dat
    ref+=($(( $(now_ms) - t0 )))
    make_small "$dir/small"
    ours+=("$(shred_job "$ZZ_HARNESS/small.log" --rename "$L:\\small\\")")
    [ "$(field rows_after "$ZZ_HARNESS/small.log")" = 0 ] || { cat "$ZZ_HARNESS/small.log" >&2; exit 1; }
    [ -z "$(ls -A "$dir/small")" ] || { echo "files left in $dir/small" >&2; exit 1; }
  done
  rmdir "$dir/small"
  o=$(min "${ours[@]}"); d=$(min "${ref[@]}")
  printf '%-6s %-22s %12s %12s %9s\n' "$name" "${small_count} x ${small_bytes} B vs shred" "$o" "$d" "$(ratio "$o" "$d")"
done

mkdir -p "$ZZ_HARNESS/drive_b/many"
(cd "$ZZ_HARNESS/drive_b/many" && seq -f 'f%06g.tmp' "$list_count" | xargs touch)
adds=()
for ((r=0; r<reps; r++)); do
  wine "$exe" --add-only 'B:\many\' >"$ZZ_HARNESS/add.log" 2>&1
  [ "$(field listed "$ZZ_HARNESS/add.log")" = "$list_count" ] || { cat "$ZZ_HARNESS/add.log" >&2; exit 1; }
  adds+=("$(field add_ms "$ZZ_HARNESS/add.log")")
done
printf '%-6s %-22s %12s\n' "tmpfs" "add ${list_count} files" "$(min "${adds[@]}")"
