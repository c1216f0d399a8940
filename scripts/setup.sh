#!/usr/bin/env bash
# Prepares a fresh Debian 12 machine for building and testing korvel.
# Idempotent: every step checks first and does nothing when already done.
#
#   1. Debian packages (compiler, build tools, libraries, test frameworks)
#   2. a Python 3.12+ virtual environment in .venv
#   3. the pinned Python packages of requirements.txt
#   4. the browser assets of toolkit/resources/package.json (npm), served under /resources
#   5. the npm package pyright runs, fetched once into its cache
#   6. the checkers of tests/tools/package.json (npm, never served) the browser tests run
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
venv="$root/.venv"

log() { printf 'setup: %s\n' "$*"; }
# shellcheck source=scripts/lib.sh
. "$root/scripts/lib.sh"

# --- 1. Debian packages ------------------------------------------------------
debian_packages=(
  g++ make ninja-build ccache pkg-config
  libboost1.81-all-dev libssl-dev libpugixml-dev
  libgtest-dev googletest
  locales
  clang clang-format libclang-rt-14-dev
  chromium
  libhpdf-dev libpng-dev libqrcodegencpp-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core
  poppler-utils  # pdftoppm: the tests render the PDF images to compare their pixels
  libcairo2-dev  # server-side rasters of painted widgets
  haproxy  # the load balancer of examples/deploy/ (run by hand there, never as a service)
  default-jre-headless  # runs the Nu HTML checker (vnu.jar) of tests/tools
)

install_debian_packages "${debian_packages[@]}"

# A comma-decimal locale, so that tests can prove numbers in text do not
# follow the process locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  log "generating the de_DE.UTF-8 locale"
  as_root sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
  as_root locale-gen >/dev/null
fi

# --- 2. Python 3.12+ -----------------------------------------------------------
python_ok() {
  "$1" -c 'import sys, venv; sys.exit(0 if sys.version_info >= (3, 12) else 1)' >/dev/null 2>&1
}

find_python() {
  local candidate
  for candidate in python3.12 python3.13; do
    if command -v "$candidate" >/dev/null 2>&1 && python_ok "$candidate"; then
      command -v "$candidate"
      return
    fi
  done
  # pyenv keeps interpreters that its shims may not expose.
  for candidate in "${PYENV_ROOT:-$HOME/.pyenv}"/versions/3.12*/bin/python3.12 \
                   "${PYENV_ROOT:-$HOME/.pyenv}"/versions/3.13*/bin/python3.13; do
    if [ -x "$candidate" ] && python_ok "$candidate"; then
      echo "$candidate"
      return
    fi
  done
  return 1
}

if [ ! -x "$venv/bin/python" ] || ! python_ok "$venv/bin/python"; then
  python="$(find_python)" || { echo "setup: no Python 3.12 or 3.13 found" >&2; exit 1; }
  log "creating virtual environment with $python"
  rm -rf "$venv"
  "$python" -m venv "$venv"
fi

# --- 3. Pinned Python packages --------------------------------------------------
install_requirements "$venv" "$root/requirements.txt"

# --- 4. Browser assets -----------------------------------------------------------
# Exact versions, no lock file: what gets installed is what package.json names.
if ! command -v npm >/dev/null 2>&1; then
  install_debian_packages nodejs npm
fi
# npm_install DIR STAMP WHAT: installs DIR/package.json's packages into DIR/node_modules
# unless the stamp there says that this package.json is installed already.
npm_install() {
  local dir="$1" stamp="$1/node_modules/$2" want
  want="$(sha256sum "$dir/package.json" | cut -d' ' -f1)"
  if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$want" ]; then
    log "installing $3 from ${dir#"$root"/}/package.json"
    (cd "$dir" && npm install --no-package-lock --no-audit --no-fund --ignore-scripts --loglevel=error)
    echo "$want" >"$stamp"
  fi
}
npm_install "$root/toolkit/resources" .korvel-assets.sha256 "browser assets"

# --- 5. pyright's checker ----------------------------------------------------------
# The pyright package of requirements.txt runs the checker's npm package of its own version
# on node, fetching it into its cache on its first run: fetched here, not in a test.
"$venv/bin/python" -m pyright --version >/dev/null

# --- 6. Checkers for the browser tests ----------------------------------------------
# axe-core and the Nu HTML checker, pinned like the assets; kept apart from them so that
# nothing of theirs is served to users.
npm_install "$root/tests/tools" .korvel-tools.sha256 "test checkers"
