#!/usr/bin/env bash
# Runs the pytest suites (make test-python) in two phases, sized to the cores this process
# may use (nproc, which follows taskset):
#
#   1. what must not run beside the browser suite: the wheel (a second compiler when the
#      compiler cache misses) and the stress suite (Python threads that spin beside a page).
#   2. the browser suite, which mostly waits on Chromium and its pages, in lanes of every
#      n-th file, each with a browser of its own: one lane per two cores, 1 to 4
#      (KORVEL_TEST_LANES sets the number).
#
# The unit and server suites run beside the browser lanes on 4 cores or more; on fewer, in
# the first phase, with the stress suite, so that a browser lane has the machine to itself.
#
# Each process writes to a log of its own, printed with its time once its phase has
# finished; exits non-zero if any failed.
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

cores="$(nproc)"
lanes="${KORVEL_TEST_LANES:-$((cores / 2))}"
((lanes < 1)) && lanes=1
((lanes > 4)) && lanes=4

status=0
declare -A args

# Runs the named lanes at once (their arguments in args), then prints their logs.
run_phase() {
  local lane
  local -A pids
  for lane in "$@"; do
    [ -n "${args[$lane]}" ] || continue
    (
      start=$(date +%s)
      # Each process keeps its own pytest cache, so that they never write the same file.
      # shellcheck disable=SC2086  # the lane's arguments are words
      "$python" -m pytest -q -o cache_dir=".pytest_cache/$lane" "${pytest_args[@]}" \
        ${args[$lane]} >"$work/$lane.log" 2>&1
      code=$?
      echo $(($(date +%s) - start)) >"$work/$lane.seconds"
      exit "$code"
    ) &
    pids[$lane]=$!
  done
  for lane in "$@"; do
    [ -n "${pids[$lane]:-}" ] || continue
    wait "${pids[$lane]}" || status=1
  done
  for lane in "$@"; do
    [ -n "${pids[$lane]:-}" ] || continue
    printf '=== pytest, %s (%s s): %s\n' "$lane" "$(cat "$work/$lane.seconds")" "${args[$lane]}"
    cat "$work/$lane.log"
  done
}

pytest_args=("$@")

plain="tests --ignore=tests/browser --ignore=tests/packaging"
args[wheel]="tests/packaging"
browser=(tests/browser/test_*.py)
names=()
for ((i = 0; i < lanes; i++)); do
  names+=("browser-$((i + 1))")
  args[browser-$((i + 1))]=""
done
for i in "${!browser[@]}"; do args[browser-$((i % lanes + 1))]+="${browser[i]} "; done

if ((cores >= 4)); then
  args[stress]="tests/stress"
  args[plain]="$plain --ignore=tests/stress"
  run_phase wheel stress
  run_phase plain "${names[@]}"
else
  args[plain]="$plain"
  run_phase wheel plain
  run_phase "${names[@]}"
fi

exit "$status"
