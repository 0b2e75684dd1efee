#!/usr/bin/env bash
# The main job: installs what is missing, builds, starts the reference sport-data service on loopback, and runs
# the module as the host app would.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh build/release -DRIDESCENE_BENCH=OFF
host=build/release/ridescene-host
work="$(mktemp -d)"
trap 'kill "$peer" 2>/dev/null || true; rm -rf "$work"' EXIT

node peer/sport-service.js --port 0 --records "$work/records.jsonl" >"$work/peer.out" &
peer=$!
for _ in $(seq 100); do grep -q '^listening' "$work/peer.out" 2>/dev/null && break; sleep 0.1; done
port="$(awk '/^listening/ {print $2}' "$work/peer.out")"
api="http://127.0.0.1:${port}/pedalix/new/api"

"$host" --data-dir "$work/data" --api-url "$api" examples/visit.script
echo "--- outLog.txt"
cat "$work/data/outLog.txt"
