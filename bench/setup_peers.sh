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
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
for pkg in wrk; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done
if ((${#missing[@]})); then
  log "installing Debian packages: ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

# The same interpreter as the project's, found through .venv's own config.
if [ ! -x "$venv/bin/python" ]; then
  home="$(sed -n 's/^home = //p' "$root/.venv/pyvenv.cfg")"
  version="$("$base_python" -c 'import sys; print(f"{sys.version_info[0]}.{sys.version_info[1]}")')"
  log "creating $venv"
  "$home/python$version" -m venv "$venv"
fi

stamp="$venv/.requirements.sha256"
want="$(sha256sum "$root/bench/requirements-peers.txt" | cut -d' ' -f1)"
if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$want" ]; then
  log "installing the compared systems from bench/requirements-peers.txt"
  "$venv/bin/python" -m pip install -q --disable-pip-version-check -r "$root/bench/requirements-peers.txt"
  echo "$want" >"$stamp"
fi
