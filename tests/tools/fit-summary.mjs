// Decodes a FIT file with Garmin's own FIT SDK and prints what it holds as one JSON object: whether the SDK finds it
// whole (its integrity check: header, sizes, CRCs), the decoder's errors, the number of messages of each kind, the
// file id, activity, sessions and laps in full (developer fields included), and the records as
// [seconds from the first, metres, metres a second, cadence, heart rate] rows, null where a record has no value.
// Usage: node fit-summary.mjs FILE
import { readFileSync } from "node:fs";
import { Decoder, Stream } from "@garmin/fitsdk";

const file = process.argv[2];
if (!file) {
  console.error("usage: node fit-summary.mjs FILE");
  process.exit(2);
}
const bytes = readFileSync(file);
const decoder = new Decoder(Stream.fromBuffer(bytes));
const summary = { file, bytes: bytes.length, isFIT: decoder.isFIT(), integrity: decoder.checkIntegrity() };
const { messages, errors } = decoder.read({ mergeHeartRates: false });
summary.errors = errors.map((e) => String(e && e.message ? e.message : e));
summary.counts = Object.fromEntries(Object.entries(messages).map(([kind, list]) => [kind, list.length]));
const plain = (m) => JSON.parse(JSON.stringify(m));
summary.fileId = (messages.fileIdMesgs ?? []).map(plain);
summary.activity = (messages.activityMesgs ?? []).map(plain);
summary.sessions = (messages.sessionMesgs ?? []).map(plain);
summary.laps = (messages.lapMesgs ?? []).map(plain);
summary.events = (messages.eventMesgs ?? []).map(plain);
const records = messages.recordMesgs ?? [];
const first = records.length ? records[0].timestamp.getTime() : 0;
const value = (v) => (v === undefined ? null : v);
summary.records = records.map((r) => [
  (r.timestamp.getTime() - first) / 1000,
  value(r.distance),
  value(r.speed),
  value(r.cadence),
  value(r.heartRate),
]);
summary.firstRecord = records.length ? records[0].timestamp.toISOString() : null;
process.stdout.write(JSON.stringify(summary) + "\n");
