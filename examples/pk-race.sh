#!/usr/bin/env bash
# Two modules in one head-to-head race: builds the host if needed, starts the reference room server on loopback,
# and runs two ridescene-host processes whose built-in riders join the same room of the race lobby. The first
# joins a moment before the other and owns the room; the room fills with computer riders and both race to the
# finish. Prints each module's arrival order, which are the same.
# Usage: examples/pk-race.sh [ROOM (raceRoom1 to raceRoom4, default raceRoom1)] [SPEED1 SPEED2 km/h (48 40)]
set -euo pipefail
cd "$(dirname "$0")/.."
room="${1:-raceRoom1}"
speed1="${2:-48}"
speed2="${3:-40}"

host=build/release/ridescene-host
[ -x "$host" ] || scripts/setup.sh build/release -DRIDESCENE_BENCH=OFF -DRIDESCENE_TESTS=OFF
work="$(mktemp -d)"
trap 'kill "$peer" 2>/dev/null || true' EXIT

node peer/room-server.js --port 0 >"$work/peer.out" &
peer=$!
for _ in $(seq 100); do grep -q '^listening' "$work/peer.out" 2>/dev/null && break; sleep 0.1; done
port="$(awk '/^listening/ {print $2}' "$work/peer.out")"

ride() {
  "$host" ride --scene 11 --room "$room" --speed "$2" --minutes 3 --realtime --room-url "ws://127.0.0.1:$port" \
    --data-dir "$work/$1" --user "$3,$1,http://127.0.0.1:1/avatars/$1.jpg,demo-token,bike" >"$work/$1.out"
}
echo "room server on port $port; Alice and Bob join $room (about a minute and a half in real time)"
ride Alice "$speed1" 1001 &
first=$!
sleep 2.5
ride Bob "$speed2" 1002 &
second=$!
wait "$first" "$second"

for rider in Alice Bob; do
  echo "$rider's module, arrival order:"
  grep '"race"' "$work/$rider.out" | node -e '
    const rows = JSON.parse(require("fs").readFileSync(0, "utf8")).race;
    for (const r of rows) console.log(`  ${r.rank}. ${r.nickName.padEnd(12)} ${r.spendTime}  ${r.socketId}`);'
done
