#!/usr/bin/env bash
# make bench-table: the world table's server under wrk on this machine, on SQLite and on
# PostgreSQL, with one server and with two on the same database. For each: table reads a second
# with their p50/p99 latency, verified submissions of 300-piece records a second with theirs and
# how busy the cores were, and memory with 1,000 idle connections open. Everything listens on
# 127.0.0.1 and runs for a bounded time.
#
#   bench/table_bench.sh BUILD_FOLDER [SECONDS]
set -euo pipefail

build="$(cd "$1" && pwd)"
seconds="${2:-10}"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d /tmp/quintar-table-bench-XXXXXX)"
# PostgreSQL's user (nobody, under root) reaches its own folder through this one.
chmod 755 "$work"
records=100
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ -d "$work/postgres/data" ] && as_postgres pg_ctl -D "$work/postgres/data" -m immediate stop \
    >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

# PostgreSQL refuses root: as root it runs as nobody, in a folder nobody owns.
as_postgres() {
  local program="/usr/lib/postgresql/15/bin/$1"
  shift
  if [ "$(id -u)" -eq 0 ]; then
    (cd "$work/postgres" && setpriv --reuid=65534 --regid=65534 --clear-groups -- "$program" "$@")
  else
    (cd "$work/postgres" && "$program" "$@")
  fi
}

start_postgres() {
  mkdir -p "$work/postgres"
  [ "$(id -u)" -eq 0 ] && chown 65534:65534 "$work/postgres"
  as_postgres initdb --no-sync --auth=trust --username=quintar -D "$work/postgres/data" >/dev/null
  as_postgres pg_ctl -D "$work/postgres/data" -l "$work/postgres/server.log" -w \
    -o "-k $work/postgres -c listen_addresses= -c max_connections=300" start >/dev/null
}

# Starts a server on a free port; its port goes to the variable named by $1.
start_server() {
  local log="$work/server-$RANDOM.log"
  "$build/quintar-table" --listen 127.0.0.1:0 --database "$2" --rate 0 2>"$log" &
  pids+=($!)
  local pid=$!
  for _ in $(seq 100); do
    if grep -qs "listening on" "$log"; then
      printf -v "$1" '%s' "$(sed -n 's|.*listening on http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$log")"
      printf -v "$1_pid" '%s' "$pid"
      return
    fi
    sleep 0.1
  done
  echo "the server did not start:" >&2
  cat "$log" >&2
  exit 1
}

# The cores' busy share since the /proc/stat line $1, in per cent.
busy_since() {
  local before=($1) after=($(head -1 /proc/stat))
  local idle=$(( (after[4] + after[5]) - (before[4] + before[5]) )) total=0
  for i in 1 2 3 4 5 6 7 8; do total=$(( total + after[i] - before[i] )); done
  echo "$(( 100 * (total - idle) / total ))"
}

sum() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%f", a + b}'; }

# The seconds the server's checks have taken in all, from its metrics.
check_seconds() {
  curl -sf "http://127.0.0.1:$1/metrics" | awk '/^quintar_table_check_seconds_sum/ {printf "%f", $2}'
}

# wrk's figures on one line: requests a second, p50, p99.
figures() {
  awk '/Requests\/sec/ {rate=$2} /^ +50%/ {p50=$2} /^ +99%/ {p99=$2}
       END {printf "%s/s p50 %s p99 %s", rate, p50, p99}' "$1"
}

# wrk on every server at once for the run's seconds: $path, the options in $wrk_options and the
# script's arguments in $script_arguments.
run_wrk() {  # label, threads, connections, ports...
  local label="$1" threads="$2" connections="$3"
  shift 3
  local outputs=() wrks=()
  for port in "$@"; do
    local out="$work/wrk-$port-$RANDOM.txt"
    outputs+=("$out")
    # shellcheck disable=SC2086
    wrk -t"$threads" -c"$connections" -d"${seconds}s" --latency $wrk_options \
      "http://127.0.0.1:$port$path" $script_arguments >"$out" 2>"$out.err" &
    wrks+=($!)
  done
  local stat_before checking_before=0 checking_after=0
  stat_before="$(head -1 /proc/stat)"
  for port in "$@"; do checking_before="$(sum "$checking_before" "$(check_seconds "$port")")"; done
  wait "${wrks[@]}"
  for port in "$@"; do checking_after="$(sum "$checking_after" "$(check_seconds "$port")")"; done
  local busy
  busy="$(busy_since "$stat_before")"
  local server=1
  for out in "${outputs[@]}"; do
    echo "  $label, server $server: $(figures "$out")"
    if [ -s "$out.err" ]; then sort "$out.err" | uniq -c | head -3; fi
    server=$((server + 1))
  done
  echo "  cores busy meanwhile: $busy % (load average $(cut -d' ' -f1 /proc/loadavg))"
  if [ "$label" = submissions ]; then
    echo "  checks running on average: $(awk -v a="$checking_after" -v b="$checking_before" \
      -v s="$seconds" 'BEGIN {printf "%.1f", (a - b) / s}') (each server checks $cores at once)"
  fi
}

cores="$(nproc)"
echo "Records: $records games of 300 pieces ($build/bench/table_bench_records)"
"$build/bench/table_bench_records" "$work/records" "$records"
start_postgres

for database in sqlite postgresql; do
  for servers in 1 2; do
    if [ "$database" = sqlite ]; then
      url="sqlite:$work/table-$servers.sqlite"
    else
      as_postgres psql -h "$work/postgres" -U quintar -d postgres -qc "CREATE DATABASE t$servers" \
        >/dev/null
      url="postgresql:///t$servers?host=$work/postgres&user=quintar"
    fi
    echo "$database, $servers server(s), $cores cores:"
    start_server first "$url"
    ports=("$first")
    if [ "$servers" = 2 ]; then start_server second "$url"; ports+=("$second"); fi
    # The table the reads read: every record once.
    for number in $(seq "$records"); do
      curl -sf -o /dev/null --data-binary "@$work/records/$number.rec" \
        "http://127.0.0.1:$first/api/records?name=Bench"
    done
    path="/api/table?limit=100" wrk_options="" script_arguments="" \
      run_wrk "table reads" 4 64 "${ports[@]}"
    path="/api/records?name=Bench" wrk_options="-s $here/table_submit.lua" \
      script_arguments="$work/records $records" run_wrk submissions 2 $((2 * cores)) "${ports[@]}"
    python3 "$here/idle_connections.py" "$first" "$first_pid" 1000
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
    pids=()
  done
done
