/*
 * Reads a workout plan text line by line and turns its rows of minutes and targets into timed
 * steps with power as a share of FTP. Section headings choose which handler gets the lines that
 * follow, and rows are only collected at first. Steps are built after the last line, when units
 * and FTP are known. Bad input ends the parse with a PlanError, in most cases naming the line.
 */
#include "kits/plans/ErgPlan.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "bridge/TextFormat.h"

namespace {

constexpr std::size_t kMaxNameBytes = 200;
constexpr std::size_t kMaxMessageBytes = 500;

enum class Section { None, Header, Data, Text };

std::string_view trimmed(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

std::string upper(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
  return out;
}

// Collapses runs of blanks, so "MINUTES   WATTS" and "MINUTES\tWATTS" read alike.
std::string words(std::string_view s) {
  std::string out;
  bool blank = false;
  for (char c : trimmed(s)) {
    const bool b = c == ' ' || c == '\t';
    if (b && !blank) out += ' ';
    if (!b) out += c;
    blank = b;
  }
  return upper(out);
}

// Cuts to at most `limit` bytes without splitting a UTF-8 character. s[cut] is the first byte
// dropped; while it is a continuation byte the cut moves back. With limit 200 and a three-byte
// character at bytes 199 to 201, the cut lands on 199 and the whole character goes.
std::string shortened(std::string_view s, std::size_t limit) {
  if (s.size() <= limit) return std::string(s);
  std::size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
  return std::string(s.substr(0, cut));
}

struct Row {
  double minutes;
  double value;
};

// One reader serves one text: line count, section, rows and plan build up as it reads, and read()
// moves the plan out at the end.
class ErgReader {
 public:
  WorkoutPlan read(std::string_view text) {
    // A UTF-8 byte order mark would hide the '[' of the first heading, and the line would be
    // refused as lying before the header.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::size_t start = 0;
    while (start <= text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      // Counted before the line is handled, blank and comment lines included, so messages give the
      // line number an editor shows, starting at 1.
      ++line_;
      take(trimmed(text.substr(start, end - start)));
      start = end + 1;
    }
    if (!sawHeader_ || !sawData_) throw PlanError("not a workout plan: no [COURSE HEADER] and [COURSE DATA]");
    build();
    plan_.finish();
    return std::move(plan_);
  }

 private:
  std::string at() const { return "line " + std::to_string(line_); }

  void take(std::string_view line) {
    if (line.empty() || line.front() == ';' || line.substr(0, 2) == "//") return;
    // Headings are checked before the current section, so a new section can begin without an [END
    // ...] line for the last one.
    if (line.front() == '[') return section(upper(line));
    switch (section_) {
      case Section::Header: return header(line);
      case Section::Data: return data(line);
      case Section::Text: return courseText(line);
      case Section::None: throw PlanError("not a workout plan: " + at() + " lies before [COURSE HEADER]");
    }
  }

  void section(const std::string& name) {
    if (name == "[COURSE HEADER]") {
      sawHeader_ = true;
      section_ = Section::Header;
    } else if (name == "[COURSE DATA]") {
      if (!sawHeader_) throw PlanError("not a workout plan: [COURSE DATA] comes before [COURSE HEADER]");
      sawData_ = true;
      section_ = Section::Data;
    } else if (name == "[COURSE TEXT]") {
      section_ = Section::Text;
    } else if (name.rfind("[END ", 0) == 0) {
      // Any [END ...] closes the current section, whatever it names. Until the next heading, only
      // blank and comment lines are accepted.
      section_ = Section::None;
    } else {
      throw PlanError(at() + ": unknown section " + shortened(name, 40));
    }
  }

  void header(std::string_view line) {
    const std::string w = words(line);
    // words() has collapsed blanks and raised the case, so one spelling is enough here. If both
    // unit lines appear, the later one decides for all rows, because conversion waits for build().
    if (w == "MINUTES WATTS") {
      watts_ = true;
      unitsKnown_ = true;
      return;
    }
    if (w == "MINUTES PERCENT") {
      watts_ = false;
      unitsKnown_ = true;
      return;
    }
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return;  // other header lines carry nothing the plan needs
    const std::string key = words(line.substr(0, eq));
    const std::string_view value = trimmed(line.substr(eq + 1));
    if (key == "FTP") {
      const auto ftp = readDouble(value);
      if (!ftp || *ftp <= 0.0 || *ftp > 2000.0) throw PlanError(at() + ": FTP must be a number of watts above 0");
      ftp_ = *ftp;
    } else if (key == "DESCRIPTION" || (key == "FILE NAME" && plan_.name.empty())) {
      plan_.name = shortened(value, kMaxNameBytes);
    }
  }

  // Two numbers separated by blanks (or a comma, as some writers do).
  std::pair<double, double> twoNumbers(std::string_view line) const {
    std::size_t split = line.find_first_of(" \t,");
    if (split == std::string_view::npos) throw PlanError(at() + " needs minutes and a value");
    const auto first = readDouble(line.substr(0, split));
    std::string_view rest = trimmed(line.substr(split + 1));
    // For "5 , 100" the split falls on the blank and leaves ", 100", so the comma is removed here.
    // For "5, 100" the split falls on the comma itself.
    if (!rest.empty() && rest.front() == ',') rest = trimmed(rest.substr(1));
    // Some writers add more columns; the second one is the value.
    const std::size_t more = rest.find_first_of(" \t,");
    const auto second = readDouble(rest.substr(0, more));
    if (!first || !second) throw PlanError(at() + " needs minutes and a value, both numbers");
    return {*first, *second};
  }

  void data(std::string_view line) {
    if (!unitsKnown_) throw PlanError(at() + ": the header names no MINUTES WATTS or MINUTES PERCENT line");
    const auto [minutes, value] = twoNumbers(line);
    if (minutes < 0.0 || minutes > WorkoutPlan::kMaxSeconds / 60.0)
      throw PlanError(at() + ": minutes must lie between 0 and a day");
    // Equal minutes are allowed, since two rows at the same time mark a jump in the target.
    if (!rows_.empty() && minutes < rows_.back().minutes) throw PlanError(at() + " runs back in time");
    if (value < 0.0) throw PlanError(at() + ": a target cannot be negative");
    // A flat step takes two rows, its start and its end, hence a limit of about twice the step
    // count. It also bounds memory while reading.
    if (rows_.size() > 2 * WorkoutPlan::kMaxSteps) throw PlanError("the plan has too many rows");
    rows_.push_back({minutes, value});
  }

  void courseText(std::string_view line) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) throw PlanError(at() + " needs seconds and a message, tab-separated");
    const auto seconds = readDouble(line.substr(0, tab));
    if (!seconds || *seconds < 0.0) throw PlanError(at() + ": the text's time is not a number of seconds");
    std::string_view message = line.substr(tab + 1);
    // Only the text up to the next tab is the message; further columns are dropped.
    message = trimmed(message.substr(0, message.find('\t')));
    if (!message.empty()) plan_.addText(*seconds, shortened(message, kMaxMessageBytes));
  }

  // Brings both units to a fraction of FTP: 150 watts with an FTP of 200 and 75 percent both give
  // 0.75.
  double share(double value) const {
    const double s = watts_ ? value / ftp_ : value / 100.0;
    if (s > WorkoutPlan::kMaxPower) throw PlanError("a target above 10 times FTP is no plan");
    return s;
  }

  void build() {
    // Without this check share() would divide by zero; plans in percent need no FTP.
    if (watts_ && ftp_ <= 0.0) throw PlanError("the plan is in watts and its header names no FTP");
    if (rows_.size() < 2) throw PlanError("the plan's data needs at least two rows");
    // Each pair of neighbouring rows makes one step. Rows 0/100, 5/100, 5/200, 10/200 give 300 s
    // at 100, a zero-length pair that is skipped, and 300 s at 200.
    for (std::size_t i = 0; i + 1 < rows_.size(); ++i) {
      const Row& a = rows_[i];
      const Row& b = rows_[i + 1];
      const double seconds = (b.minutes - a.minutes) * 60.0;
      if (seconds <= 0.0) continue;  // a jump from one target to the next
      PlanStep s;
      s.seconds = seconds;
      s.powerStart = share(a.value);
      s.powerEnd = share(b.value);
      // Exact comparison works here: equal row values go through the same division and give equal
      // shares, so a flat step is never named as a ramp.
      s.name = s.powerStart == s.powerEnd ? "稳定" : "渐变";
      plan_.add(std::move(s));
    }
  }

  WorkoutPlan plan_;
  Section section_ = Section::None;
  std::vector<Row> rows_;
  double ftp_ = 0.0;
  bool watts_ = false;
  bool unitsKnown_ = false;
  bool sawHeader_ = false;
  bool sawData_ = false;
  int line_ = 0;
};

}  // namespace

WorkoutPlan ErgPlan::parse(std::string_view text) { return ErgReader().read(text); }
