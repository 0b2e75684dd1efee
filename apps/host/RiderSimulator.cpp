#include "RiderSimulator.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kKmPerMile = 1.609344;
constexpr double kMaxMinutes = 24 * 60;
constexpr double kMaxSpeed = 100;
constexpr double kWarmUpSeconds = 60;
constexpr double kRiderKg = 70;
// Share of the gap to the target heart rate closed each second: a lag of about 25 s.
constexpr double kHeartFollow = 0.04;

std::string fixed(double value, int decimals) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return std::string(buffer, result.ptr);
}

double smoothStep(double x) {
  x = std::clamp(x, 0.0, 1.0);
  return x * x * (3 - 2 * x);
}

RiderOptions normalised(RiderOptions options) {
  if (!std::isfinite(options.minutes)) options.minutes = 0;
  if (!std::isfinite(options.speed)) options.speed = 0;
  options.minutes = std::clamp(options.minutes, 0.0, kMaxMinutes);
  options.speed = std::clamp(options.speed, 0.0, kMaxSpeed);
  if (options.unit != "mi") options.unit = "km";
  if (options.device != "boat") options.device = "bike";
  return options;
}

}  // namespace

RiderSimulator::RiderSimulator(RiderOptions options) : options_(normalised(std::move(options))) { restart(); }

std::string RiderSimulator::checkOptions(const RiderOptions& options) {
  if (!(options.minutes > 0 && options.minutes <= kMaxMinutes)) return "minutes must be above 0 and at most 1440";
  if (!(options.speed >= 0 && options.speed <= kMaxSpeed)) return "speed must be from 0 to 100";
  if (options.unit != "km" && options.unit != "mi") return "unit must be km or mi";
  if (options.device != "bike" && options.device != "boat") return "device must be bike or boat";
  return {};
}

int RiderSimulator::totalSeconds() const { return static_cast<int>(std::lround(options_.minutes * 60)); }

bool RiderSimulator::done() const { return sample_.second >= totalSeconds(); }

const RiderSample& RiderSimulator::sample() const { return sample_; }

const RiderOptions& RiderSimulator::options() const { return options_; }

std::string RiderSimulator::next() {
  step();
  return format(sample_);
}

std::string RiderSimulator::recordAt(int second) {
  second = std::max(second, 0);
  if (second < sample_.second) restart();
  while (sample_.second < second) step();
  return format(sample_);
}

// mt19937's output sequence is fixed by the C++ standard; the library distributions are not, so the
// draws are made here to give the same ride on every platform.
double RiderSimulator::uniform() { return static_cast<double>(rng_() >> 8) * (1.0 / 16777216.0); }

double RiderSimulator::noise() { return (uniform() + uniform() + uniform()) / 1.5 - 1.0; }

void RiderSimulator::restart() {
  rng_.seed(options_.seed);
  sample_ = RiderSample{};
  drift_ = 0;
  phase_ = uniform() * 2 * kPi;
  heart_ = 78 + 4 * uniform();
  resistance_ = options_.resistanceControl ? 35 + 10 * uniform() : 0;
  sample_.heartRate = static_cast<int>(std::lround(heart_));
  sample_.resistance = static_cast<int>(std::lround(resistance_));
}

// Warm-up from a quarter of the target to the target over the first minute, then a slow swell of
// effort (±5 %, four-minute period) and a slowly wandering drift (±4 %); the per-second jitter of
// ±1 % keeps the total within ±10 % of the target.
void RiderSimulator::setSpeed(double speed) { options_.speed = std::clamp(speed, 0.0, 100.0); }

void RiderSimulator::setResistance(int level) {
  if (!options_.resistanceControl) return;
  resistance_ = std::clamp(level, 0, 100);
  levelSet_ = true;
}

double RiderSimulator::targetSpeed(int second) {
  const double target = options_.speed;
  const double warm = smoothStep(second / kWarmUpSeconds);
  drift_ = std::clamp(0.985 * drift_ + 0.004 * noise(), -0.04, 0.04);
  const double swell = 0.05 * std::sin(2 * kPi * second / 240.0 + phase_);
  const double jitter = 0.01 * noise();
  const double speed = target * (0.25 + 0.75 * warm) * (1 + (swell + drift_) * warm + jitter);
  return std::max(speed, 0.0);
}

void RiderSimulator::step() {
  const int second = sample_.second + 1;
  const bool boat = options_.device == "boat";
  const double speed = targetSpeed(second);
  const double cadenceNoise = noise();
  const double heartNoise = noise();
  const double resistanceNoise = noise();

  const double kmh = options_.unit == "mi" ? speed * kKmPerMile : speed;
  // Cadence follows speed: about 68 rpm at 20 km/h on a bike, 24 strokes a minute at 15 km/h on a rower.
  const double cadence = kmh < 0.5 ? 0 : kmh * (boat ? 1.6 : 3.4) + 1.5 * cadenceNoise;
  sample_.cadence = std::max(0, static_cast<int>(std::lround(cadence)));
  sample_.turns += sample_.cadence / 60.0;

  // Speed is per hour in the chosen unit, so one second adds speed / 3600 of that unit.
  sample_.distance += speed / 3600.0;

  if (options_.resistanceControl && !levelSet_ && second % 45 == 0) {
    resistance_ = std::clamp(resistance_ + std::round(4 * resistanceNoise), 30.0, 50.0);
  }
  sample_.resistance = static_cast<int>(std::lround(resistance_));

  const double effort = options_.speed > 0 ? std::min(speed / options_.speed, 1.3) : 0;
  const double targetHeart = 80 + 65 * effort + 0.002 * second;
  heart_ += (targetHeart - heart_) * kHeartFollow;
  sample_.heartRate = static_cast<int>(std::lround(heart_ + 0.8 * heartNoise));

  // Energy from a MET value that grows with speed (and with resistance when the machine has it).
  const double met = 1 + kmh * (boat ? 0.45 : 0.35);
  const double load = options_.resistanceControl ? 0.8 + resistance_ / 200.0 : 1.0;
  sample_.calories += kRiderKg * met * load / 3600.0;

  sample_.speed = speed;
  sample_.second = second;
}

std::string RiderSimulator::format(const RiderSample& sample) const {
  std::string record;
  record += fixed(sample.speed, 2) + ",";
  record += fixed(sample.calories, 1) + ",";
  record += fixed(sample.distance, 2) + ",";
  record += std::to_string(sample.cadence) + ",";
  record += std::to_string(sample.heartRate) + ",";
  record += options_.unit == "mi" ? "1," : "0,";
  record += std::to_string(static_cast<long long>(std::floor(sample.turns))) + ",";
  record += (options_.machineClock ? std::to_string(sample.second) : std::string("0")) + ",";
  record += options_.resistanceControl ? "14," : "0,";
  record += options_.resistanceControl ? std::to_string(sample.resistance) : std::string("0");
  return record;
}
