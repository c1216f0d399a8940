#!/usr/bin/env bash
# Runs the pytest suites (make test-python) as two processes at once: the browser suite,
# which mostly waits on Chromium and the pages, and every other suite. Each process writes
# to a log of its own, printed when both have finished; exits non-zero if either failed.
#
#   bash scripts/test-python.sh PYTHON [PYTEST-ARGS...]
set -uo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
python="$1"
shift

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cd "$root"
# Each process keeps its own pytest cache, so that they never write the same file.
"$python" -m pytest -q -o cache_dir=.pytest_cache/browser "$@" tests/browser \
  >"$work/browser.log" 2>&1 &
browser=$!
"$python" -m pytest -q -o cache_dir=.pytest_cache/other "$@" tests --ignore=tests/browser \
  >"$work/other.log" 2>&1 &
other=$!

status=0
wait "$other" || status=1
wait "$browser" || status=1
for lane in other browser; do
  printf '=== pytest: %s\n' "$([ "$lane" = browser ] && echo tests/browser || echo "tests (but tests/browser)")"
  cat "$work/$lane.log"
done
exit "$status"
