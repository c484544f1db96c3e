#!/usr/bin/env bash
# Builds everything and runs every test: the portable rules natively under sanitizers, then
# the Windows program's tests under Wine with a virtual display and small drives.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/check_layers.sh  # first: a folder that includes one above it fails the run at once
bash scripts/setup.sh

jobs=$(nproc)
cmake --preset host >/dev/null
cmake --build --preset host -j "$jobs"
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$jobs"

summary() {  # "N tests failed out of M" from a ctest log -> "failed total"
  sed -n 's/.*tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\1 \2/p' "$1" | tail -n1
}

status=0
ctest --preset host -j "$jobs" 2>&1 | tee build/host-ctest.log || status=1

. scripts/harness.sh
zz_harness_start
ctest --preset win32 --timeout 900 2>&1 | tee build/win32-ctest.log || status=1
zz_harness_stop

read -r hf ht < <(summary build/host-ctest.log) || true
read -r wf wt < <(summary build/win32-ctest.log) || true
failed=$(( ${hf:-0} + ${wf:-0} )); total=$(( ${ht:-0} + ${wt:-0} ))
echo "$(( total - failed )) passed, $failed failed"
exit $status
