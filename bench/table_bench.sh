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

# Processor time in clock ticks: the whole machine's busy and idle (/proc/stat), and the
# servers' own and their checkers' (a checker's time is its server's once it has been waited for).
machine_ticks() {
  awk '/^cpu / {print $2 + $3 + $4 + $7 + $8 + $9, $5 + $6}' /proc/stat
}
servers_ticks() {
  local own=0 children=0 fields
  for pid in "$@"; do
    read -r -a fields < <(cut -d' ' -f14-17 "/proc/$pid/stat")
    own=$((own + fields[0] + fields[1]))
    children=$((children + fields[2] + fields[3]))
  done
  echo "$own $children"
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
# script's arguments in $script_arguments; the servers' process ids in $server_pids. Then where
# the machine's processor time went meanwhile, in cores: to the checks, the servers, wrk, and
# the rest (other programs of whoever shares the machine).
run_wrk() {  # label, threads, connections, ports...
  local label="$1" threads="$2" connections="$3"
  shift 3
  local outputs=() wrks=()
  local machine_before servers_before started checking_before=0 checking_after=0
  read -r -a machine_before < <(machine_ticks)
  read -r -a servers_before < <(servers_ticks "${server_pids[@]}")
  started="$(date +%s.%N)"
  for port in "$@"; do checking_before="$(sum "$checking_before" "$(check_seconds "$port")")"; done
  for port in "$@"; do
    local out="$work/wrk-$port-$RANDOM.txt"
    outputs+=("$out")
    # times: the processor time of the subshell's child, wrk.
    # shellcheck disable=SC2086
    (wrk -t"$threads" -c"$connections" -d"${seconds}s" --latency $wrk_options \
      "http://127.0.0.1:$port$path" $script_arguments >"$out" 2>"$out.err"; times >"$out.times") &
    wrks+=($!)
  done
  wait "${wrks[@]}"
  for port in "$@"; do checking_after="$(sum "$checking_after" "$(check_seconds "$port")")"; done
  local machine_after servers_after wrk_seconds=0
  read -r -a machine_after < <(machine_ticks)
  read -r -a servers_after < <(servers_ticks "${server_pids[@]}")
  local wall
  wall="$(awk -v a="$(date +%s.%N)" -v b="$started" 'BEGIN {print a - b}')"
  local server=1
  for out in "${outputs[@]}"; do
    echo "  $label, server $server: $(figures "$out")"
    if [ -s "$out.err" ]; then sort "$out.err" | uniq -c | head -3; fi
    server=$((server + 1))
    wrk_seconds="$(sum "$wrk_seconds" "$(awk 'NR == 2 {
      for (i = 1; i <= 2; i++) {split($i, t, /[ms]/); s += 60 * t[1] + t[2]}} END {print s}' \
      "$out.times")")"
  done
  awk -v hz="$(getconf CLK_TCK)" -v wall="$wall" -v cores="$cores" -v wrk="$wrk_seconds" \
    -v busy=$((machine_after[0] - machine_before[0])) -v idle=$((machine_after[1] - machine_before[1])) \
    -v own=$((servers_after[0] - servers_before[0])) \
    -v checking=$((servers_after[1] - servers_before[1])) -v load="$(cut -d' ' -f1 /proc/loadavg)" \
    -v label="$label" 'BEGIN {
      total = (busy + idle) / cores  # ticks of one core over the run
      rest = busy - own - checking - wrk * hz
      printf "  processor time meanwhile, in cores of %d: checks %.1f, servers %.1f, wrk %.1f, ", \
        cores, checking / total, own / total, wrk * hz / total
      printf "other programs %.1f, idle %.1f (load average %s)\n", rest / total, idle / total, load
      if (label == "submissions") {
        printf "  cores busy checking: %.0f %% of all, %.0f %% of what other programs left\n", \
          100 * checking / (busy + idle), 100 * checking / (busy + idle - rest)
      }
    }'
  if [ "$label" = submissions ]; then
    echo "  checks running on average: $(awk -v a="$checking_after" -v b="$checking_before" \
      -v s="$wall" 'BEGIN {printf "%.1f", (a - b) / s}') (each server checks $cores at once)"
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
    server_pids=("$first_pid")
    if [ "$servers" = 2 ]; then
      start_server second "$url"
      ports+=("$second")
      server_pids+=("$second_pid")
    fi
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
