#!/usr/bin/env bash
# Pictures of the program for the docs, taken by the button look tests while they run: the
# window during a drive job and the pattern editor. Builds nothing: build ZevoZiririro and
# e2e_button_look_test first. Writes screenshot-job.png and screenshot-editor.png into the
# folder given (docs by default).
set -euo pipefail
cd "$(dirname "$0")/../.."
test_exe=build/win32/tests/e2e/e2e_button_look_test.exe
for f in dist/ZevoZiririro.exe "$test_exe"; do
  [ -f "$f" ] || { echo "screenshots: $f is missing; build it first" >&2; exit 1; }
done
out=${1:-docs}
mkdir -p "$out"

. scripts/harness.sh
zz_harness_start
shots="$ZZ_HARNESS/shots"
mkdir -p "$shots"
ZZ_SCREENSHOT_DIR=$(winepath -w "$shots" | tr -d '\r') \
  wine "$test_exe" --gtest_filter='*DriveJob*:*EditorButtons*'
for name in screenshot-job screenshot-editor; do
  convert "$shots/$name.bmp" "$out/$name.png"
  echo "screenshots: $out/$name.png"
done
