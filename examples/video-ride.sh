#!/usr/bin/env bash
# A whole video ride from nothing: builds the host if needed, makes a film as long as route ROUTE takes at its filmed
# speed (ffmpeg's test picture, small), starts the reference sport-data service on loopback, and lets the built-in
# rider ride it at SPEED km/h until the film ends. Prints the host's lines, the record panel, the form the service
# received, and where the slope graph's PNG is.
# Usage: examples/video-ride.sh [ROUTE (1 to 5, default 1)] [SPEED km/h (default 30)]
set -euo pipefail
cd "$(dirname "$0")/.."
route="${1:-1}"
speed="${2:-30}"
case "$route" in [1-5]) ;; *) echo "route must be 1 to 5" >&2; exit 2 ;; esac

host=build/release/ridescene-host
[ -x "$host" ] || scripts/setup.sh build/release -DRIDESCENE_BENCH=OFF -DRIDESCENE_TESTS=OFF
work="$(mktemp -d)"
trap 'kill "$peer" 2>/dev/null || true' EXIT

# The film lasts as long as the route takes at its filmed speed: each stretch's length over the speed at its start.
seconds="$(awk -F, -v id="$route" '
  { sub(/\r$/, "") }
  $1 == id {
    n = split($4, points, "^"); split($5, speeds, "^")
    for (i = 2; i <= n; i++) {
      split(points[i - 1], a, "*"); split(points[i], b, "*")
      d = sqrt((b[1] - a[1]) ^ 2 + (b[2] - a[2]) ^ 2 + (b[3] - a[3]) ^ 2)
      if (speeds[i - 1] > 0) total += d / speeds[i - 1]
    }
    printf "%.1f\n", total
  }' data/Data/Vector3Data.txt)"
echo "route $route is filmed in $seconds s; making its film"
ffmpeg -nostdin -y -loglevel error -f lavfi -i "testsrc2=size=320x180:rate=10" -t "$seconds" \
  -c:v libx264 -preset ultrafast -g 50 "$work/route$route.mp4"

node peer/sport-service.js --port 0 --records "$work/records.jsonl" >"$work/peer.out" &
peer=$!
for _ in $(seq 100); do grep -q '^listening' "$work/peer.out" 2>/dev/null && break; sleep 0.1; done
port="$(awk '/^listening/ {print $2}' "$work/peer.out")"

# Scene numbers 18 to 22 are the video ride on routes 1 to 5.
"$host" ride --scene $((17 + route)) --video "$work/route$route.mp4" --speed "$speed" --slope-png "$work/slope.png" \
  --data-dir "$work/data" --api-url "http://127.0.0.1:${port}/pedalix/new/api" >"$work/ride.jsonl"
grep -E '"host"|"scene"|"record"' "$work/ride.jsonl"
echo "--- the record the sport-data service received"
node -e '
  for (const line of require("fs").readFileSync(process.argv[1], "utf8").split("\n").filter(Boolean))
    for (const [key, value] of JSON.parse(line).form) console.log(key + " = " + value);' "$work/records.jsonl"
echo "--- the slope graph: $work/slope.png (the film and the rest stay in $work)"
