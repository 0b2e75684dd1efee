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
fit="$(sed -n 's/.*"host":"fitFile@\([^"]*\)".*/\1/p' "$work/ride.jsonl" | tail -n 1)"
echo "--- the FIT file beside it: $fit ($(wc -c <"$fit") bytes), as Garmin's FIT SDK decodes it"
node tests/tools/fit-summary.mjs "$fit" | node -e '
  const s = JSON.parse(require("fs").readFileSync(0, "utf8"));
  console.log("integrity: " + (s.integrity ? "whole (header, sizes and CRC check)" : "FAILED") +
              ", decoder errors: " + s.errors.length);
  console.log("messages: " + Object.entries(s.counts).filter(([, n]) => n > 0).map(([k, n]) => k + " " + n).join(", "));
  const f = s.fileId[0], a = s.activity[0], ss = s.sessions[0];
  console.log("file id: type " + f.type + ", created " + f.timeCreated);
  const totals = (m) => "from " + m.startTime + ", " + m.totalElapsedTime + " s, " + m.totalDistance + " m, " +
    m.totalCalories + " kcal, avg " + m.avgSpeed + " m/s, max " + m.maxSpeed + " m/s, heart avg " +
    m.avgHeartRate + " max " + m.maxHeartRate + ", cadence avg " + m.avgCadence;
  console.log("session: " + ss.sport + "/" + ss.subSport + ", " + ss.numLaps + " lap(s), " + totals(ss));
  s.laps.forEach((l, k) => console.log("lap " + (k + 1) + ": " + totals(l)));
  console.log("activity: " + a.numSessions + " session, " + a.totalTimerTime + " s on the timer");
  const row = (r) => "  +" + r[0] + " s: " + r[1] + " m, " + r[2] + " m/s, " + r[3] + " rpm, " + r[4] + " bpm";
  console.log("records (from " + s.firstRecord + "):");
  for (const k of [0, 1, 149, s.records.length - 1]) if (s.records[k]) console.log(row(s.records[k]));'
echo "--- the record the sport-data service received"
node -e '
  for (const line of require("fs").readFileSync(process.argv[1], "utf8").split("\n").filter(Boolean)) {
    const record = JSON.parse(line);
    console.log("authorization: " + (record.headers.authorization ? "Bearer (present)" : "missing"));
    for (const [key, value] of record.form) console.log(key + " = " + value);
  }' "$work/records.jsonl"
