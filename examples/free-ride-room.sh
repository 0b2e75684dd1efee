#!/usr/bin/env bash
# Two built-in riders in one free ride room: builds the host if needed, starts the reference room server and the
# sport-data service on free loopback ports, and lets two ridescene-host processes ride "bikeRoom" together for
# MINUTES minutes (frames follow the wall clock: a room is a conversation in real time). Each prints its lines,
# prefixed by its rider: the other rider joining, the ranking every few seconds (leaders, "you", the "remote"
# rider with its speed), its leaving, and the record panel. `--view` opens a window for the first rider.
# Usage: examples/free-ride-room.sh [MINUTES (default 1)] [--view]
set -euo pipefail
cd "$(dirname "$0")/.."
minutes="${1:-1}"
view=()
[ "${2:-}" = "--view" ] && view=(--view)

host=build/release/ridescene-host
[ -x "$host" ] || scripts/setup.sh build/release -DRIDESCENE_BENCH=OFF -DRIDESCENE_TESTS=OFF
work="$(mktemp -d)"
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT

# Starts `node peer/SCRIPT --port 0 ARGS...` and sets `port` to the port it listens on.
start_peer() {
  local name="$1"
  shift
  node "peer/$name" --port 0 "$@" >"$work/$name.out" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do grep -q '^listening' "$work/$name.out" 2>/dev/null && break; sleep 0.1; done
  port="$(awk '/^listening/ {print $2}' "$work/$name.out")"
}
start_peer room-server.js
rooms="$port"
start_peer sport-service.js --records "$work/records.jsonl"
api="$port"
echo "room server ws://127.0.0.1:$rooms, sport-data service http://127.0.0.1:$api"

# Scene number 6 is "bikeRoom"; each rider has its own user, data folder, pace and seed.
ride() {
  local name="$1" user="$2" speed="$3" seed="$4"
  shift 4
  "$host" ride --scene 6 --minutes "$minutes" --speed "$speed" --rider-seed "$seed" --user "$user" \
    --room-url "ws://127.0.0.1:$rooms" --api-url "http://127.0.0.1:$api/pedalix/new/api" \
    --data-dir "$work/$name" "$@" | sed -u "s/^/$name /"
}
ride A "10086,骑手A,http://127.0.0.1:$api/avatars/rider-blue.jpg,token-a,bike" 22 1 ${view[@]+"${view[@]}"} &
first=$!
ride B "10087,骑手B,http://127.0.0.1:$api/avatars/rider-red.png,token-b,bike" 26 2
wait "$first"
echo "records the sport-data service took: $(grep -c . "$work/records.jsonl" 2>/dev/null || echo 0)"
