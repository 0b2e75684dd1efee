// The built-in rider of `ridescene-host ride`: a seeded, realistic stream of equipment records,
// one per second of workout, as a training machine would report them to the host app.
#pragma once

#include <cstdint>
#include <random>
#include <string>

struct RiderOptions {
  double minutes = 5.0;            // length of the workout
  double speed = 20.0;             // speed the rider rides around, in km/h ("km") or mph ("mi")
  std::string unit = "km";         // "km" or "mi": record field 5 "0" or "1"
  bool machineClock = false;       // field 7 carries the elapsed seconds, else "0"
  bool resistanceControl = false;  // field 8 "14" and a resistance value in field 9, else "0" and "0"
  std::string device = "bike";     // "bike" (pedal revolutions) or "boat" (strokes)
  std::uint32_t seed = 1;
};

// The rider's state after a whole number of seconds; the record is this state as text.
struct RiderSample {
  int second = 0;
  double speed = 0;       // km/h or mph, per the unit
  double calories = 0;    // kcal
  double distance = 0;    // km or miles, per the unit
  int cadence = 0;        // rpm or strokes per minute
  int heartRate = 0;      // bpm
  double turns = 0;       // revolutions or strokes, fractional
  int resistance = 0;     // 0..100
};

class RiderSimulator {
 public:
  // Options out of range are brought into range (minutes 0..1440, speed 0..100, an unknown unit
  // rides in km, an unknown device is a bike); `checkOptions` lets the caller refuse them instead.
  explicit RiderSimulator(RiderOptions options);

  // Empty when the options can be ridden, else the reason ("unit must be km or mi").
  static std::string checkOptions(const RiderOptions& options);

  // Seconds of the whole workout (minutes × 60, rounded).
  int totalSeconds() const;
  // True once the record of the last second has been produced by `next`.
  bool done() const;

  // The record of the next second (1, 2, ...): ten comma-separated fields.
  std::string next();
  // The record after `second` seconds (0 is the rider at rest before the start); replays from the
  // start when asked for a second already passed, so the result depends only on options and second.
  std::string recordAt(int second);

  // Changes the speed ridden around (km/h or mph, per the unit; brought into 0..100) from the next record on.
  // `recordAt` replays with the new speed.
  void setSpeed(double speed);
  // The machine applies a level the module asked for (0..100) from the next record on, and keeps it: its own
  // wandering of the level stops.
  void setResistance(int level);
  // The state behind the record produced last.
  const RiderSample& sample() const;
  const RiderOptions& options() const;

  // Ten fields: speed, calories, distance, cadence, heart rate, unit flag, turns, workout seconds,
  // resistance indicator, resistance value.
  std::string format(const RiderSample& sample) const;

 private:
  void restart();
  void step();
  double uniform();         // [0, 1)
  double noise();           // about -1..1, bell-shaped
  double targetSpeed(int second);

  RiderOptions options_;
  std::mt19937 rng_;
  RiderSample sample_;
  double drift_ = 0;        // slow deviation from the target, fraction of it
  double phase_ = 0;        // of the slow swell of effort
  double heart_ = 0;        // heart rate before rounding
  double resistance_ = 0;   // before rounding
  bool levelSet_ = false;   // the module set the level
};
