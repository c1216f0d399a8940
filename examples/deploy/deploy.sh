#!/usr/bin/env bash
# Starts HAProxy in front of N korvel processes on loopback ports, and stops them all again
# on Ctrl-C, SIGTERM, or when the balancer exits. A process that ends leaves the others
# serving: the balancer sends its browsers' next page loads to them.
#
#   examples/deploy/deploy.sh [N] [PORT]
#
# N processes (3 by default) listen on 127.0.0.1:PORT+1 ... PORT+N; the balancer listens on
# 127.0.0.1:PORT (8080 by default). Environment: PYTHON (the interpreter that imports
# korvel), KORVEL_APP (the application script, app.py here by default), KORVEL_DOCROOT (the
# docroot, docroot/ here by default), KORVEL_THREADS (each process's worker threads, 2 by
# default), HAPROXY (the balancer binary), KORVEL_TLS_CERT and
# KORVEL_TLS_PORT (a PEM file holding a certificate and its key, and the port of a TLS
# listener on 127.0.0.1 that the balancer adds with it). Everything it writes goes to a
# fresh temporary directory, removed at the end.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
count="${1:-3}"
port="${2:-8080}"
python="${PYTHON:-python3}"
app="${KORVEL_APP:-$here/app.py}"
haproxy="${HAPROXY:-haproxy}"
docroot="${KORVEL_DOCROOT:-$here/docroot}"
docroot="$(cd "$docroot" && pwd)"
threads="${KORVEL_THREADS:-2}"
export KORVEL_BIND="127.0.0.1:$port"

unset KORVEL_TLS_BIND
if [ -n "${KORVEL_TLS_CERT:-}" ]; then
  [ -n "${KORVEL_TLS_PORT:-}" ] || { echo "deploy.sh: KORVEL_TLS_CERT needs KORVEL_TLS_PORT" >&2; exit 2; }
  export KORVEL_TLS_CERT KORVEL_TLS_BIND="127.0.0.1:$KORVEL_TLS_PORT"
fi

case "$count" in '' | *[!0-9]* | 0) echo "deploy.sh: N must be a positive number" >&2; exit 2 ;; esac
case "$threads" in '' | *[!0-9]* | 0) echo "deploy.sh: KORVEL_THREADS must be a positive number" >&2; exit 2 ;; esac
command -v "$haproxy" >/dev/null || { echo "deploy.sh: no $haproxy (scripts/setup.sh installs it)" >&2; exit 2; }

# Checked above; from here on the run directory goes at the end.
export KORVEL_RUN="$(mktemp -d "${TMPDIR:-/tmp}/korvel-deploy.XXXXXX")"

# Waits (30 s at most) until something accepts connections on each of the given ports.
wait_for_ports() {
  local tries p ready
  for ((tries = 0; tries < 300; tries++)); do
    ready=1
    for p in "$@"; do
      (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null || { ready=0; break; }
    done
    ((ready)) && return 0
    sleep 0.1
  done
  echo "deploy.sh: nothing listens on port $p after 30 s" >&2
  return 1
}

pids=()
stop() {
  trap - INT TERM EXIT
  local pid
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  # Nothing reads the run directory once everything started: it goes before the wait, so
  # that it goes even when whoever stopped the script kills it before the processes end.
  rm -rf "$KORVEL_RUN"
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  echo "deploy.sh: stopped" >&2
}
trap stop EXIT
trap 'exit 0' INT TERM

# Only the balancer may say who the browser is: the processes believe X-Forwarded-For and
# X-Forwarded-Proto from 127.0.0.1 alone.
cat >"$KORVEL_RUN/wt_config.xml" <<XML
<server>
  <application-settings location="*">
    <trusted-proxy-config>
      <original-ip-header>X-Forwarded-For</original-ip-header>
      <trusted-proxies><proxy>127.0.0.1</proxy></trusted-proxies>
    </trusted-proxy-config>
  </application-settings>
</server>
XML

# The processes, each marked p1 ... pN in the balancer's cookie.
servers="$KORVEL_RUN/servers.cfg"
: >"$servers"
for ((i = 1; i <= count; i++)); do
  echo "    server p$i 127.0.0.1:$((port + i)) cookie p$i" >>"$servers"
done

# The docroot's files the balancer answers itself: those small enough for its buffer. The
# processes serve the rest (and /resources) from the same docroot.
files="$KORVEL_RUN/files.cfg"
: >"$files"
: >"$KORVEL_RUN/static.lst"
if [ -d "$docroot" ]; then
  while IFS= read -r -d '' file; do
    rel="${file#"$docroot"}"
    case "$rel" in *[!A-Za-z0-9._/-]*) continue ;; esac  # names a config line can hold as is
    [ "$(stat -c %s "$file")" -le 49152 ] || continue
    case "$rel" in
      *.html) type="text/html; charset=utf-8" ;; *.css) type="text/css" ;;
      *.js) type="text/javascript" ;; *.txt) type="text/plain; charset=utf-8" ;;
      *.svg) type="image/svg+xml" ;; *.png) type="image/png" ;; *.ico) type="image/x-icon" ;;
      *.json) type="application/json" ;; *) type="application/octet-stream" ;;
    esac
    echo "$rel" >>"$KORVEL_RUN/static.lst"
    echo "    http-request return status 200 content-type \"$type\" file \"$file\" if { path $rel }" >>"$files"
  done < <(find "$docroot" -type f -print0 | sort -z)
fi
sed -e "/# deploy.sh: the processes/r $servers" -e "/# deploy.sh: the files/r $files" \
  "$here/haproxy.cfg" >"$KORVEL_RUN/haproxy.cfg"

for ((i = 1; i <= count; i++)); do
  "$python" "$app" --http-address 127.0.0.1 --http-port "$((port + i))" \
    --docroot "$docroot" --config "$KORVEL_RUN/wt_config.xml" --threads "$threads" &
  pids+=($!)
done

# The balancer starts once the processes listen, so that its first checks find them up.
wait_for_ports $(seq $((port + 1)) $((port + count)))
"$haproxy" -db -f "$KORVEL_RUN/haproxy.cfg" &
balancer=$!
pids+=("$balancer")
wait_for_ports "$port" ${KORVEL_TLS_BIND:+"$KORVEL_TLS_PORT"}
echo "deploy.sh: ready on http://$KORVEL_BIND with $count processes (Ctrl-C stops it)" >&2

wait "$balancer" || true
