#!/usr/bin/env bash
# Runs CI as a new user on a small machine would: a fresh clone of the current commit, the
# shared folder beside it, an empty compiler cache (or none), `bash .ci/run` pinned to two
# cores. Prints the time the run took and leaves its log in the run's folder.
#
#   bash scripts/small-machine.sh [--no-ccache] [--cores LIST] [--keep] [RUN-DIR]
#
#   --no-ccache  build with the compiler cache off (CCACHE_DISABLE=1)
#   --cores      the CPUs to pin the run to, as taskset takes them (default 0,1)
#   --keep       keep the clone when the run passes (a failed run's clone is always kept)
#   RUN-DIR      where the clone goes (default: a new folder under /tmp)
#
# The system packages are expected to be installed already (make setup installs them);
# everything else (the virtual environment, browser assets, the build) starts from nothing.
set -uo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
cores="0,1"
ccache=1
keep=0
run=""
while (($#)); do
  case "$1" in
    --no-ccache) ccache=0 ;;
    --cores) cores="$2"; shift ;;
    --keep) keep=1 ;;
    -h|--help) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) run="$1" ;;
  esac
  shift
done

run="${run:-$(mktemp -d /tmp/korvel-small.XXXXXX)}"
mkdir -p "$run"
clone="$run/main"
# The clone finds the shared folder where the checkout does: beside it.
shared="$(cd "$root/.." && pwd)/shared"
if [ -d "$shared" ] && [ ! -e "$run/shared" ]; then ln -s "$shared" "$run/shared"; fi

rm -rf "$clone"
git clone -q "$root" "$clone" || exit 1
commit="$(git -C "$clone" rev-parse --short HEAD)"

env_args=(CCACHE_DIR="$run/ccache")
((ccache)) || env_args+=(CCACHE_DISABLE=1)

log="$run/ci.log"
printf 'small-machine: %s on cores %s, %s, log in %s\n' "$commit" "$cores" \
  "$( ((ccache)) && echo "empty compiler cache" || echo "no compiler cache")" "$log"
start=$(date +%s)
# Each line of the log starts with the minutes and seconds since the run began.
(cd "$clone" && env "${env_args[@]}" taskset -c "$cores" bash .ci/run) 2>&1 |
  while IFS= read -r line; do
    printf -v now '%(%s)T' -1
    now=$((now - start))
    printf '%3d:%02d %s\n' $((now / 60)) $((now % 60)) "$line"
  done >"$log"
status=${PIPESTATUS[0]}
elapsed=$(($(date +%s) - start))
printf 'small-machine: %s in %d min %02d s (exit %d)\n' \
  "$( ((status == 0)) && echo passed || echo FAILED)" $((elapsed / 60)) $((elapsed % 60)) "$status"
if ((status != 0)); then
  grep -E ' (FAILED|ERROR) |[0-9]+ (passed|failed)' "$log" | tail -n 30
elif ((!keep)); then
  rm -rf "$clone" "$run/ccache"
fi
exit "$status"
