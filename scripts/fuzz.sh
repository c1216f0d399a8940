#!/usr/bin/env bash
# Builds the libFuzzer targets (toolkit/fuzz/*_fuzz.cpp) with clang in build-fuzz/, over the
# toolkit library of the main build in build/, and runs each one for a while, starting from
# a scratch copy of its seed corpus
# (toolkit/fuzz/corpus/<name>/ for <name>_fuzz.cpp; the committed corpus is never written).
#
#   bash scripts/fuzz.sh [SECONDS]   seconds per target, 5 by default
#
# Prints one line per target and exits non-zero if any target crashed or timed out; the
# input that did it is kept under build-fuzz/crashes/<target>/.
set -euo pipefail
shopt -s nullglob

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
seconds="${1:-5}"

log() { printf 'fuzz: %s\n' "$*"; }
# shellcheck source=scripts/lib.sh
. "$root/scripts/lib.sh"
use_build_environment "$root"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The targets link what they do not fuzz from the main build's toolkit library (see
# toolkit/fuzz/CMakeLists.txt): bring it up to date first.
main="$root/build"
if [ ! -f "$main/build.ninja" ]; then
  log "the main build in ${main#"$root"/}/ is not configured: run make build first"
  exit 1
fi
if ! cmake --build "$main" --target wt >"$work/toolkit.log" 2>&1; then
  tail -n 60 "$work/toolkit.log" >&2
  log "building the toolkit library in ${main#"$root"/}/ failed"
  exit 1
fi

# CXX only counts when the tree is first configured; later runs reuse its compiler.
if ! CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
       -DKORVEL_FUZZ=ON -DKORVEL_BUILD_MODULE=OFF -DKORVEL_BUILD_TESTS=OFF \
       -DKORVEL_FUZZ_TOOLKIT="$main/toolkit/libwt.a" >"$work/configure.log" 2>&1; then
  cat "$work/configure.log" >&2
  log "configuring $build failed"
  exit 1
fi
if ! cmake --build "$build" -j "$(nproc)" >"$work/build.log" 2>&1; then
  tail -n 60 "$work/build.log" >&2
  log "building the fuzz targets failed"
  exit 1
fi

status=0
sources=("$root"/toolkit/fuzz/*_fuzz.cpp)
((${#sources[@]})) || { log "no fuzz targets in toolkit/fuzz"; exit 0; }

for source in "${sources[@]}"; do
  target="$(basename "$source" .cpp)"
  name="${target%_fuzz}"
  corpus="$work/corpus-$name"
  crashes="$build/crashes/$target"
  mkdir -p "$corpus" "$crashes"
  if [ -d "$root/toolkit/fuzz/corpus/$name" ]; then
    cp -R "$root/toolkit/fuzz/corpus/$name/." "$corpus/"
  fi

  options=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1 -artifact_prefix="$crashes/")
  if [ -f "$root/toolkit/fuzz/$name.dict" ]; then
    options+=(-dict="$root/toolkit/fuzz/$name.dict")
  fi

  output="$work/$target.log"
  if "$build/fuzz/$target" "${options[@]}" "$corpus" >"$output" 2>&1; then
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$output" | tail -n 1)"
    found="$(find "$corpus" -type f | wc -l)"
    log "$target: ok, ${runs:-?} runs in ${seconds}s, corpus of $found inputs"
  else
    rc=$?
    tail -n 40 "$output" >&2
    log "$target: FAILED (exit $rc), input kept in ${crashes#"$root"/}/"
    status=1
  fi
done
exit "$status"
