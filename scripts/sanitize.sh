#!/usr/bin/env bash
# Builds korvel with the sanitizers and runs the tests under them (`make sanitize`; not part
# of `make test`). Each build has a tree of its own, configured with KORVEL_SANITIZE:
#
#   build-asan/  address,undefined: the GoogleTest suite (ctest), then pytest's unit, server,
#                browser and stress suites
#   build-tsan/  thread, the GoogleTest suite only (toolkit_tests)
#
#   bash scripts/sanitize.sh [asan|tsan]...   both by default
#   SANITIZE_JOBS=N                           build and ctest jobs, 3 by default
#   SANITIZE_PYTEST="tests/unit ..."          the pytest suites to run under ASan
#
# Any report fails the run: ASan stops at its first error (halt_on_error=1), UBSan too
# (halt_on_error=1 makes its recoverable checks fatal, so one build serves both), TSan as well,
# and a leak that LeakSanitizer finds at a test process's exit fails that test.
#
# Choices:
# - LeakSanitizer runs in the GoogleTest suite, with scripts/sanitize/lsan.supp for what system
#   libraries (fontconfig) keep for the process's life; nothing of the project's is suppressed.
# - Python is not instrumented, and ASan's runtime must be the first library of the process,
#   so pytest runs with LD_PRELOAD=libasan.so (and libstdc++, for ASan's __cxa_throw hook),
#   inherited by the servers the tests start; the browser fixture takes it out of Chromium's
#   environment, which spins with it. Reports go to build-asan/sanitizer-reports/, one file
#   per process, and any file there fails the run.
#   Leak detection is off there (detect_leaks=0): the interpreter keeps what it allocated until
#   exit on purpose, and suppressing all of that would also hide the binding's own leaks,
#   which the binding's tests count through WObject::liveCount() instead.
# - Every suite runs whole, with its own timeouts: on an 8-core machine the ASan+UBSan
#   GoogleTest run takes about 2-3 minutes and pytest's four suites about 5 (the builds, from
#   scratch, far longer: at -j3 about an hour for build-asan/, half that for build-tsan/).
# - TSan: the GoogleTest suite only. Python would need the interpreter built with TSan to
#   tell its own (GIL-ordered) accesses from races; without, it reports the interpreter.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${SANITIZE_JOBS:-3}"
pytest_suites="${SANITIZE_PYTEST:-tests/unit tests/server tests/browser tests/stress}"
supp="$root/scripts/sanitize"

log() { printf 'sanitize: %s\n' "$*"; }
# shellcheck source=scripts/lib.sh
. "$root/scripts/lib.sh"
use_build_environment "$root"

# configure_and_build TREE SANITIZERS [CMAKE_ARGS...] -- [TARGETS...]
configure_and_build() {
  local tree="$1" sanitizers="$2"
  shift 2
  local args=() targets=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do args+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  targets=("$@")
  log "building $tree ($sanitizers)"
  local configure_log
  configure_log="$(mktemp)"
  if ! cmake -S "$root" -B "$root/$tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
         -DPython_EXECUTABLE="$root/.venv/bin/python" -DKORVEL_SANITIZE="$sanitizers" \
         "${args[@]}" >"$configure_log" 2>&1; then
    cat "$configure_log" >&2
    rm -f "$configure_log"
    log "configuring $tree failed"
    exit 1
  fi
  rm -f "$configure_log"
  local target_args=()
  for t in "${targets[@]}"; do target_args+=(--target "$t"); done
  cmake --build "$root/$tree" -j "$jobs" "${target_args[@]}"
}

# Options common to every run. UBSan: halt_on_error turns its recoverable reports fatal.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$supp/ubsan.supp"

run_asan() {
  configure_and_build build-asan address,undefined
  local build="$root/build-asan"

  log "GoogleTest suite under ASan+UBSan (with LeakSanitizer)"
  ASAN_OPTIONS="halt_on_error=1:detect_leaks=1" \
  LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0" \
    ctest --test-dir "$build" --output-on-failure -j "$jobs"

  log "pytest ($pytest_suites) under ASan+UBSan, the extension preloaded with libasan"
  # libstdc++ too: ASan hooks __cxa_throw when it starts, and the interpreter does not link
  # libstdc++, so without it the first C++ exception stops the process on a failed CHECK.
  local preload reports="$build/sanitizer-reports" status=0
  preload="$(g++ -print-file-name=libasan.so):$(readlink -f "$(g++ -print-file-name=libstdc++.so)")"
  # Reports go to files (one per process: pytest's own, and the servers it starts), since
  # pytest captures the stderr of a process that dies and a server's stderr may go unread.
  rm -rf "$reports" && mkdir -p "$reports"
  # shellcheck disable=SC2086  # the suites are words
  (cd "$root" &&
    LD_PRELOAD="$preload" \
    ASAN_OPTIONS="halt_on_error=1:detect_leaks=0:log_path=$reports/asan" \
    UBSAN_OPTIONS="$UBSAN_OPTIONS:log_path=$reports/ubsan" \
    PYTHONPATH="$build:$root/python" \
      "$root/.venv/bin/python" -m pytest -q -p no:cacheprovider $pytest_suites) || status=$?
  if compgen -G "$reports/*" >/dev/null; then
    for report in "$reports"/*; do
      log "report: $report"
      cat "$report" >&2
    done
    status=1
  fi
  return "$status"
}

run_tsan() {
  configure_and_build build-tsan thread -DKORVEL_BUILD_MODULE=OFF -- toolkit_tests
  log "GoogleTest suite under TSan"
  TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$supp/tsan.supp" \
    ctest --test-dir "$root/build-tsan" --output-on-failure -j "$jobs"
}

runs=("$@")
[ ${#runs[@]} -gt 0 ] || runs=(asan tsan)
for run in "${runs[@]}"; do
  case "$run" in
    asan) run_asan ;;
    tsan) run_tsan ;;
    *) echo "sanitize: unknown run '$run' (asan, tsan)" >&2; exit 2 ;;
  esac
done
log "clean"
