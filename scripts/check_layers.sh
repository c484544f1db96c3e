#!/usr/bin/env bash
# Checks that the source folders depend one way: each folder under src/ includes only itself
# and the folders below it in the order the README gives under "How it is built".
set -euo pipefail
cd "$(dirname "$0")/.."

# The order, bottom first: the README's list lines "1. `win`: ...", "2. `settings`: ..." and so on.
mapfile -t order < <(sed -n '/^## How it is built/,/^## /p' README.md |
  sed -n 's/^[0-9][0-9]*\. `\([a-z_]*\)`.*/\1/p')
[ ${#order[@]} -gt 0 ] || { echo "check_layers: no folder order found in README.md" >&2; exit 1; }

status=0
declare -A rank
for i in "${!order[@]}"; do
  folder=${order[$i]}
  if [ -n "${rank[$folder]+x}" ]; then
    echo "check_layers: README.md names $folder twice in the order" >&2
    status=1
  elif [ ! -d "src/$folder" ]; then
    echo "check_layers: README.md names $folder, which is not a folder under src/" >&2
    status=1
  fi
  rank[$folder]=$i
done

for dir in src/*/; do
  folder=$(basename "$dir")
  # A folder without C++ sources (the resources) is no layer.
  [ -n "$(find "$dir" -type f \( -name '*.h' -o -name '*.cpp' \) -print -quit)" ] || continue
  if [ -z "${rank[$folder]+x}" ]; then
    echo "check_layers: src/$folder is not in the README's folder order" >&2
    status=1
    continue
  fi
  # Every include of a project header names its folder: "engine/patterns.h". A quoted include
  # without one, or through "..", could not be checked, so it fails as well.
  while IFS=: read -r file line text; do
    name=$(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]\([^>"]*\)[>"].*/\1/p' <<<"$text")
    target=${name%%/*}
    if [ "$target" = "$name" ]; then
      case "$text" in
        *'"'*) echo "$file:$line: $name: name the folder of a project header" >&2; status=1 ;;
      esac
      continue  # a system header: <windows.h>
    fi
    if [ -z "${rank[$target]+x}" ]; then
      case "$text" in
        *'"'*) echo "$file:$line: $name: not under a folder of the order" >&2; status=1 ;;
      esac
      continue  # a system header in a folder: <sys/stat.h>
    fi
    if [ "${rank[$target]}" -gt "${rank[$folder]}" ]; then
      echo "$file:$line: $folder includes $target, which is above it" >&2
      status=1
    fi
  done < <(grep -rn '^[[:space:]]*#[[:space:]]*include' "$dir" || true)
done
[ $status -eq 0 ] && echo "check_layers: ${order[*]} (bottom first): every include points down"
exit $status
