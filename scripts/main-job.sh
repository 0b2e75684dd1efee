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

# One whole workout: the host's scene number 12 opens "bike1"; the built-in rider rides five minutes at about
# 20 km/h, the machine stops, the record panel shows, the record is uploaded and its training file is written
# (the host asks to be told where: "tcxFile@<path>").
"$host" ride --scene 12 --minutes 5 --speed 20 --data-dir "$work/data" --api-url "$api" --tell-tcx-files \
  >"$work/ride.jsonl"
grep -E '"host"|"scene"|"record"' "$work/ride.jsonl"
tcx="$(sed -n 's/.*"host":"tcxFile@\([^"]*\)".*/\1/p' "$work/ride.jsonl" | tail -n 1)"
echo "--- the training file of the workout: $tcx ($(wc -c <"$tcx") bytes, $(grep -c '<Trackpoint>' "$tcx") track points)"
head -n 19 "$tcx"
echo "    ..."
# The track point of the 150th second, then the end of the file.
awk '/<Trackpoint>/ {n++} n == 150' "$tcx" | sed '/<\/Trackpoint>/q'
echo "    ..."
tail -n 12 "$tcx"
echo "--- the record the sport-data service received"
node -e '
  for (const line of require("fs").readFileSync(process.argv[1], "utf8").split("\n").filter(Boolean)) {
    const record = JSON.parse(line);
    console.log("authorization: " + (record.headers.authorization ? "Bearer (present)" : "missing"));
    for (const [key, value] of record.form) console.log(key + " = " + value);
  }' "$work/records.jsonl"
