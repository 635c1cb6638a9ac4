#!/usr/bin/env bash
# Load test of the account server on loopback with wrk: profile (/api/auth/me with
# a valid token) and leaderboard (getT20Records) requests, then log-ins, against
# SQLite and against a private PostgreSQL cluster, each with 10,000 accounts.
# With --compare, the same profile and leaderboard requests also go, in the same
# run and on the same SQLite file, to a Fastify + better-sqlite3 server on every
# core (bench/compare/; its npm packages are installed outside the repository).
# Usage: bench/server_bench.sh [--compare] [build dir]   (needs wrk and postgresql installed)
set -euo pipefail
COMPARE=""
if [ "${1:-}" = "--compare" ]; then COMPARE="$(dirname "$0")/compare"; shift; fi
BUILD="${1:-build}"
SERVER="$(realpath "$BUILD/tumblewick-server")"
# A reply slower than wrk's 2 s default would be left out of the latencies;
# log-ins queue behind the password hash for longer than that.
WRK_ARGS=(-t8 -c64 -d10s --latency --timeout 30s)
WORK="$(mktemp -d)"
PIDS=()
PGBIN=""
SERVER_PID=""
cleanup() {
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  if [ -n "$PGBIN" ] && [ -f "$WORK/pg/data/postmaster.pid" ]; then
    runuser -u nobody -- "$PGBIN/pg_ctl" -D "$WORK/pg/data" -m immediate stop >/dev/null 2>&1 || \
      "$PGBIN/pg_ctl" -D "$WORK/pg/data" -m immediate stop >/dev/null 2>&1 || true
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT
chmod 755 "$WORK"

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

# CPU seconds (user + system) a process and its children have used so far.
cpu_of() {
  local p
  for p in "$1" $(pgrep -P "$1"); do cat "/proc/$p/stat" 2>/dev/null || true; done |
    awk -v hz="$(getconf CLK_TCK)" '{s += $14 + $15} END {printf "%.2f", s / hz}'
}

# One wrk run: requests/s, p50, p99, wrk's CPU time, and the server's CPU per
# request (the figure that holds when other work shares the machine).
run_wrk() {
  local label="$1"; shift
  run_wrk_on "$SERVER_PID" "$label" "$@"
}

run_wrk_on() {
  local pid="$1" label="$2"; shift 2
  local before; before="$(cpu_of "$pid")"
  local out; out="$(/usr/bin/env time -f '%U %S' -o "$WORK/time" wrk "${WRK_ARGS[@]}" "$@")"
  local after; after="$(cpu_of "$pid")"
  local rps p50 p99 cpu n per errors
  rps="$(awk '/Requests\/sec/ {print $2}' <<<"$out")"
  p50="$(awk '$1=="50%" {print $2}' <<<"$out")"
  p99="$(awk '$1=="99%" {print $2}' <<<"$out")"
  n="$(awk '/requests in/ {print $1}' <<<"$out")"
  cpu="$(awk '{printf "%.1f", $1+$2}' "$WORK/time")"
  per="$(awk -v a="$before" -v b="$after" -v n="$n" 'BEGIN {if (n > 0) printf "%.0f", (b - a) / n * 1e6; else print "-"}')"
  errors="$(awk '/Socket errors|Non-2xx/ {$1=$1; printf "  [%s]", $0}' <<<"$out")"
  printf '%-38s %10s req/s  p50 %-9s p99 %-9s wrk CPU %5ss  server %6s us CPU/req%s\n' \
    "$label" "$rps" "$p50" "$p99" "$cpu" "$per" "$errors"
}

bench_db() {
  local name="$1" db="$2"
  "$SERVER" --port 0 --port-file "$WORK/$name.port" --db "$db" --seed-accounts 10000 --login-limit 1000000000 \
    --quiet --secret-file "$WORK/$name.key" &
  SERVER_PID=$!
  PIDS+=("$SERVER_PID")
  for _ in $(seq 1 1500); do [ -s "$WORK/$name.port" ] && break; sleep 0.02; done
  local port; port="$(cat "$WORK/$name.port")"
  local token
  token="$(curl -s -X POST -H 'Content-Type: application/json' -d '{"email":"bench5000@test","password":"password"}' \
    "http://127.0.0.1:$port/api/auth/login" | python3 -c 'import json,sys; print(json.load(sys.stdin)["token"])')"
  local base="http://127.0.0.1:$port/api/auth"
  if [ -n "$COMPARE" ] && [ "$name" = sqlite ]; then
    # The comparison server reads the same file and checks the same tokens;
    # each server is measured while the other stands idle.
    local dir; dir="$("$COMPARE/setup.sh")"
    local cport; cport="$(free_port)"
    node "$dir/server.js" "$cport" "$WORK/bench.sqlite3" "$WORK/$name.key" >"$WORK/compare.log" 2>&1 &
    local cpid=$!
    PIDS+=("$cpid")
    for _ in $(seq 1 1500); do grep -q ready "$WORK/compare.log" && break; sleep 0.02; done
    local cbase="http://127.0.0.1:$cport/api/auth"
    run_wrk "$name profile (/me)" -H "x-access-token: $token" "$base/me"
    run_wrk_on "$cpid" "fastify profile (/me)" -H "x-access-token: $token" "$cbase/me"
    run_wrk "$name leaderboard (getT20Records)" -H "x-access-token: $token" "$base/getT20Records"
    run_wrk_on "$cpid" "fastify leaderboard (getT20Records)" -H "x-access-token: $token" "$cbase/getT20Records"
    kill "$cpid"; wait "$cpid" 2>/dev/null || true
  else
    run_wrk "$name profile (/me)" -H "x-access-token: $token" "$base/me"
    run_wrk "$name leaderboard (getT20Records)" -H "x-access-token: $token" "$base/getT20Records"
  fi
  cat >"$WORK/login.lua" <<'LUA'
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/json"
counter = 0
request = function()
  counter = counter + 1
  local n = (counter % 10000) + 1
  return wrk.format(nil, nil, nil, '{"email":"bench' .. n .. '@test","password":"password"}')
end
LUA
  run_wrk "$name log-in (argon2id)" -s "$WORK/login.lua" "$base/login"
  kill "$SERVER_PID"; wait "$SERVER_PID" 2>/dev/null || true
}

echo "wrk ${WRK_ARGS[*]}; $(nproc) cores; load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"

bench_db sqlite "sqlite:$WORK/bench.sqlite3"

PGBIN="$(ls -d /usr/lib/postgresql/*/bin | tail -1)"
mkdir -p "$WORK/pg"
AS=()
if [ "$(id -u)" -eq 0 ]; then chown nobody "$WORK/pg"; AS=(runuser -u nobody --); fi
PGPORT="$(free_port)"
"${AS[@]}" "$PGBIN/initdb" -D "$WORK/pg/data" -U postgres --auth=trust --no-sync >/dev/null
"${AS[@]}" "$PGBIN/pg_ctl" -D "$WORK/pg/data" -w -l "$WORK/pg/log" \
  -o "-c listen_addresses=127.0.0.1 -c port=$PGPORT -c unix_socket_directories=$WORK/pg -c max_connections=200" start >/dev/null
bench_db postgresql "postgresql://postgres@127.0.0.1:$PGPORT/postgres"
echo "load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
