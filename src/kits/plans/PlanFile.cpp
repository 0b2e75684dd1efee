/*
 * Takes what the host hands over from raw argument to WorkoutPlan. load sends text straight to
 * parse and anything else to read, which fetches the bytes under the size cap and then calls the
 * same parse. There the first character past any byte order mark and blanks picks the reader.
 */
#include "kits/plans/PlanFile.h"

#include <filesystem>
#include <fstream>

#include "kits/plans/ErgPlan.h"
#include "kits/plans/ZwoPlan.h"

namespace {

// The result is a view into the caller's buffer, so it must not outlive that text.
std::string_view content(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' ||
                           text.front() == '\n'))
    text.remove_prefix(1);
  return text;
}

bool looksLikeText(const std::string& argument) {
  const std::string_view c = content(argument);
  return argument.find('\n') != std::string::npos || (!c.empty() && (c.front() == '<' || c.front() == '['));
}

}  // namespace

WorkoutPlan PlanFile::parse(std::string_view text) {
  if (text.size() > kMaxBytes) throw PlanError("the plan is larger than 4 MiB");
  const std::string_view c = content(text);
  if (c.empty()) throw PlanError("the plan is empty");
  // The reader gets the whole text, mark and leading blanks included; the trimmed view only serves
  // the choice.
  if (c.front() == '<') return ZwoPlan::parse(text);
  if (c.front() == '[' || c.front() == ';') return ErgPlan::parse(text);
  throw PlanError("not a workout plan: neither XML nor a [COURSE HEADER]");
}

WorkoutPlan PlanFile::read(const std::string& path) {
  std::error_code error;
  const std::filesystem::path file(path);
  // The overload with an error code does not throw, so a missing path or a directory ends in this
  // PlanError too.
  if (!std::filesystem::is_regular_file(file, error)) throw PlanError("no plan file at " + path);
  std::ifstream in(file, std::ios::binary);
  if (!in) throw PlanError("cannot read " + path);
  // Read one byte past the limit, whatever size the file says it has: it may be growing.
  std::string text(kMaxBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer sets the eof and fail bits in the normal case, so only bad()
  // tells a real read error.
  if (in.bad()) throw PlanError("cannot read " + path);
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kMaxBytes) throw PlanError(path + " is larger than 4 MiB");
  WorkoutPlan plan;
  try {
    plan = parse(text);
  } catch (const PlanError& e) {
    throw PlanError(file.filename().string() + ": " + e.what());
  }
  if (plan.name.empty()) plan.name = file.stem().string();
  return plan;
}

WorkoutPlan PlanFile::load(const std::string& argument) {
  return looksLikeText(argument) ? parse(argument) : read(argument);
}
