#!/usr/bin/env bash
# Installs what `make bench` needs beyond `make setup`: wrk from
# Debian, and the compared systems in a virtual environment of their own
# (.venv-bench), so that their dependencies never touch the project's .venv.
# Idempotent, like scripts/setup.sh.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
venv="$root/.venv-bench"
base_python="$root/.venv/bin/python"

log() { printf 'bench setup: %s\n' "$*"; }
# shellcheck source=scripts/lib.sh
. "$root/scripts/lib.sh"

# libcairo2-dev: pycairo, the painting peer, builds against it.
install_debian_packages wrk libcairo2-dev

# The same interpreter as the project's, found through .venv's own config.
if [ ! -x "$venv/bin/python" ]; then
  home="$(sed -n 's/^home = //p' "$root/.venv/pyvenv.cfg")"
  version="$("$base_python" -c 'import sys; print(f"{sys.version_info[0]}.{sys.version_info[1]}")')"
  log "creating $venv"
  "$home/python$version" -m venv "$venv"
fi

install_requirements "$venv" "$root/bench/requirements-peers.txt"
