#!/usr/bin/env bash
# Runs the pytest suites (make test-python) as three processes at once: the browser suite,
# which mostly waits on Chromium and the pages, in two halves (every other file, each half
# with a browser of its own), and every other suite. Each process writes to a log of its
# own, printed when all have finished; exits non-zero if any failed.
#
#   bash scripts/test-python.sh PYTHON [PYTEST-ARGS...]
set -uo pipefail
shopt -s nullglob

root="$(cd "$(dirname "$0")/.." && pwd)"
python="$1"
shift

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$root"

browser=(tests/browser/test_*.py)
halves=([0]="" [1]="")
for i in "${!browser[@]}"; do halves[i % 2]+="${browser[i]} "; done

lanes=(other browser-1 browser-2)
declare -A args=(
  [other]="tests --ignore=tests/browser"
  [browser-1]="${halves[0]}"
  [browser-2]="${halves[1]}"
)
declare -A pids
for lane in "${lanes[@]}"; do
  [ -n "${args[$lane]}" ] || continue
  # Each process keeps its own pytest cache, so that they never write the same file.
  # shellcheck disable=SC2086  # the lane's arguments are words
  "$python" -m pytest -q -o cache_dir=".pytest_cache/$lane" "$@" ${args[$lane]} \
    >"$work/$lane.log" 2>&1 &
  pids[$lane]=$!
done

status=0
for lane in "${lanes[@]}"; do
  [ -n "${pids[$lane]:-}" ] || continue
  wait "${pids[$lane]}" || status=1
done
for lane in "${lanes[@]}"; do
  [ -f "$work/$lane.log" ] || continue
  printf '=== pytest, %s: %s\n' "$lane" "${args[$lane]}"
  cat "$work/$lane.log"
done
exit "$status"
