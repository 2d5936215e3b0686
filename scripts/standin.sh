#!/usr/bin/env bash
# Starts the stand-in services (account directory, Firestore subset, WhatsApp sink) and waits
# until they are ready. The one way every script and test starts them.
#
# Run:    bash scripts/standin.sh [OPTIONS] [-- MORE STAND-IN OPTIONS]
#         prints the stand-in's ready line, {"url":"http://127.0.0.1:PORT"}, on standard output
#         once it answers, and runs until stopped (SIGTERM or Ctrl+C stop the services too).
# Source: . scripts/standin.sh; standin_start [OPTIONS]; ... "$STANDIN_URL" ...; standin_stop
#         standin_start returns once the services answer (STANDIN_URL, STANDIN_PID set) or
#         fails with a message; the caller stops them (e.g. trap standin_stop EXIT).
#
# Options (environment variable in brackets, then the default):
#   --port N      port on 127.0.0.1, 0 for any free one [TESSALY_STANDIN_PORT] 47810
#   --data FILE   the services' database [TESSALY_STANDIN_DATA]
#                 $XDG_DATA_HOME/com.tessaly.app/standin.db (~/.local/share/... without it)
#   --seed FILE   demo data applied when the database is new [TESSALY_STANDIN_SEED]
#                 cloud-standin/seed/demo.json of this checkout
#   --no-seed     no demo data
#   --bin PATH    the tessaly-standin program [TESSALY_STANDIN_BIN]
#                 ${TESSALY_BUILD_DIR:-build/cmake}/cloud-standin/tessaly-standin of this checkout
# The WhatsApp access token the services accept is read from TESSALY_STANDIN_WHATSAPP_TOKEN
# (default: the interface's default token, local-standin-token); it never goes on a command line.

STANDIN_URL=""
STANDIN_PID=""

_standin_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

standin_usage() {
  sed -n '2,/^$/s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"
}

# standin_start [OPTIONS] [-- MORE]: see above.
standin_start() {
  local port="${TESSALY_STANDIN_PORT:-47810}"
  local data="${TESSALY_STANDIN_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/com.tessaly.app/standin.db}"
  local seed="${TESSALY_STANDIN_SEED-$_standin_root/cloud-standin/seed/demo.json}"
  local bin="${TESSALY_STANDIN_BIN:-${TESSALY_BUILD_DIR:-$_standin_root/build/cmake}/cloud-standin/tessaly-standin}"
  local more=()
  while [ $# -gt 0 ]; do
    case "$1" in
      --port | --data | --seed | --bin)
        [ $# -ge 2 ] || { echo "standin: $1 needs a value" >&2; return 2; }
        case "$1" in
          --port) port="$2" ;;
          --data) data="$2" ;;
          --seed) seed="$2" ;;
          --bin) bin="$2" ;;
        esac
        shift 2
        ;;
      --no-seed) seed="" ; shift ;;
      --) shift; more=("$@"); break ;;
      *) echo "standin: unknown option $1 (--help lists them)" >&2; return 2 ;;
    esac
  done
  if ! [[ "$port" =~ ^[0-9]{1,5}$ ]] || [ "$port" -gt 65535 ]; then
    echo "standin: the port must be a number from 0 to 65535, not \"$port\"" >&2
    return 2
  fi
  [ -x "$bin" ] || { echo "standin: $bin is not built: run 'bash scripts/build.sh' first." >&2; return 1; }
  [ -z "$seed" ] || [ -r "$seed" ] || { echo "standin: the seed file $seed cannot be read" >&2; return 1; }
  mkdir -p "$(dirname "$data")" || return 1

  local args=(--port "$port" --data "$data")
  [ -z "$seed" ] || args+=(--seed "$seed")
  local out
  out=$(mktemp) || return 1
  TESSALY_STANDIN_WHATSAPP_TOKEN="${TESSALY_STANDIN_WHATSAPP_TOKEN:-local-standin-token}" \
    "$bin" "${args[@]}" "${more[@]}" >"$out" &
  STANDIN_PID=$!
  # Ready once it has printed its whole first line; gone means it could not start.
  local line="" _
  for _ in $(seq 1 600); do
    if [ "$(wc -l <"$out")" -ge 1 ]; then
      line=$(head -n 1 "$out")
      break
    fi
    if ! kill -0 "$STANDIN_PID" 2>/dev/null; then
      local status=0
      wait "$STANDIN_PID" 2>/dev/null || status=$?
      echo "standin: the stand-in services did not start (exit status $status; is port $port taken?)" >&2
      STANDIN_PID=""
      rm -f "$out"
      return 1
    fi
    sleep 0.1
  done
  rm -f "$out"
  STANDIN_URL=$(printf '%s' "$line" | sed -n 's/.*"url":"\([^"]*\)".*/\1/p')
  if [ -z "$STANDIN_URL" ]; then
    echo "standin: the stand-in services did not report ready within 60 s" >&2
    standin_stop
    return 1
  fi
}

# Stops the services started by standin_start, if they still run.
standin_stop() {
  if [ -n "$STANDIN_PID" ]; then
    kill "$STANDIN_PID" 2>/dev/null || true
    wait "$STANDIN_PID" 2>/dev/null || true
    STANDIN_PID=""
  fi
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  case "${1:-}" in -h | --help) standin_usage; exit 0 ;; esac
  trap standin_stop EXIT
  trap 'exit 143' TERM
  trap 'exit 130' INT
  standin_start "$@"
  printf '{"url":"%s"}\n' "$STANDIN_URL"
  wait "$STANDIN_PID"
fi
