/*
 * Turns the bytes of an XML workout into a WorkoutPlan in a single forward pass. ZwoReader pulls
 * nodes from libxml2 and picks a handler by depth and element name; the handlers read attributes
 * through Element, which checks them and puts the step and line into its error messages. Steps are
 * added in file order, so the plan's running length gives the start of each block, from which text
 * events are timed. Whatever breaks the format ends the parse with a PlanError, and no partial
 * plan is returned.
 */
#include "kits/plans/ZwoPlan.h"

#include <climits>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include <libxml/xmlreader.h>

#include "bridge/TextFormat.h"

namespace {

struct ReaderCloser {
  void operator()(xmlTextReader* r) const { xmlFreeTextReader(r); }
};
struct TextCloser {
  void operator()(xmlChar* t) const { xmlFree(t); }
};
using Reader = std::unique_ptr<xmlTextReader, ReaderCloser>;
using Text = std::unique_ptr<xmlChar, TextCloser>;

constexpr std::size_t kMaxNameBytes = 200;
constexpr std::size_t kMaxMessageBytes = 500;
constexpr int kMaxRepeat = 1000;

// Takes ownership of a string libxml2 allocated: the bytes are copied and the original is freed on
// return. Null gives an empty string.
std::string owned(xmlChar* raw) {
  Text text(raw);
  return text ? std::string(reinterpret_cast<const char*>(text.get())) : std::string();
}

// Strips blanks at both ends, then cuts to at most `limit` bytes, not characters. With a limit of
// 200 and a three-byte character in bytes 199 to 201, the cut moves back from 200 to 199 and the
// whole character is dropped.
std::string trimmed(std::string s, std::size_t limit) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  std::size_t b = 0;
  while (b < s.size() && blank(s[b])) ++b;
  std::size_t e = s.size();
  while (e > b && blank(s[e - 1])) --e;
  s = s.substr(b, e - b);
  if (s.size() <= limit) return s;
  // Cut on a character boundary: never inside a UTF-8 sequence.
  std::size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
  return s.substr(0, cut);
}

// One element of the plan as the reader stands on it: its name, line and attributes.
class Element {
 public:
  // The reader is borrowed and attributes are fetched from it on demand, so an Element can be used
  // only until the reader moves to the next node.
  Element(xmlTextReader* reader, std::string where) : reader_(reader), where_(std::move(where)) {}

  const std::string& where() const { return where_; }

  std::optional<std::string> text(const char* name) const {
    xmlChar* raw = xmlTextReaderGetAttribute(reader_, BAD_CAST name);
    if (!raw) return std::nullopt;
    return owned(raw);
  }
  // A missing attribute gives nothing and leaves the decision to the caller, while one that is
  // present but unreadable throws. A typing error in an optional attribute is therefore reported,
  // not passed over.
  std::optional<double> number(const char* name) const {
    const auto raw = text(name);
    if (!raw) return std::nullopt;
    const auto value = readDouble(*raw);
    if (!value) throw PlanError(where_ + ": " + name + " is not a number");
    return value;
  }
  /// The first of `names` the element has.
  std::optional<double> firstOf(std::initializer_list<const char*> names) const {
    // The order of `names` is the order of preference. An unreadable value under an earlier name
    // throws instead of falling through to the next name.
    for (const char* n : names)
      if (auto v = number(n)) return v;
    return std::nullopt;
  }
  // Limits a single duration to above 0 and up to a day. The sum over the steps is checked
  // separately in WorkoutPlan::add.
  double seconds(const char* name) const {
    const auto value = number(name);
    if (!value) throw PlanError(where_ + " has no duration (" + name + ")");
    if (*value <= 0.0) throw PlanError(where_ + ": " + name + " must be more than 0 seconds");
    if (*value > WorkoutPlan::kMaxSeconds) throw PlanError(where_ + ": " + name + " is longer than a day");
    return *value;
  }
  // The first of `names` also serves as the attribute named in the error when none is present.
  double power(std::initializer_list<const char*> names) const {
    const auto value = firstOf(names);
    if (!value) throw PlanError(where_ + " has no power target (" + *names.begin() + ")");
    return checkedPower(*value);
  }
  double checkedPower(double value) const {
    if (value < 0.0 || value > WorkoutPlan::kMaxPower)
      throw PlanError(where_ + ": a power target must lie between 0 and 10 times FTP");
    return value;
  }
  /// The cadence range of the attribute `single`, or of "CadenceLow" and "CadenceHigh" when `withRange`.
  void cadence(const char* single, PlanStep& step, bool withRange = true) const {
    // A single value sets both ends of the range and takes precedence over the low and high pair.
    if (auto c = number(single)) {
      step.cadenceLow = step.cadenceHigh = cadenceOf(*c);
      return;
    }
    if (!withRange) return;
    const auto low = number("CadenceLow");
    const auto high = number("CadenceHigh");
    // One bound without the other is ignored, so the step keeps 0 and 0, which means no cadence
    // range.
    if (!low || !high) return;
    // The two are ordered here, so a file that has them swapped still gives cadenceLow <=
    // cadenceHigh.
    step.cadenceLow = cadenceOf(std::min(*low, *high));
    step.cadenceHigh = cadenceOf(std::max(*low, *high));
  }

 private:
  int cadenceOf(double value) const {
    if (value < 0.0 || value > 300.0) throw PlanError(where_ + ": a cadence must lie between 0 and 300");
    // Rounds to the nearest whole number, halves upwards in this range: 89.5 becomes 90.
    return static_cast<int>(std::lround(value));
  }

  xmlTextReader* reader_;
  std::string where_;
};

// The line of the element the reader stands on (the parser itself may have read further).
std::string lineOf(xmlTextReader* reader) {
  const xmlNode* node = xmlTextReaderCurrentNode(reader);
  return std::to_string(node ? xmlGetLineNo(node) : xmlTextReaderGetParserLineNumber(reader));
}

std::string nameOf(xmlTextReader* reader) {
  const xmlChar* n = xmlTextReaderConstLocalName(reader);
  return n ? std::string(reinterpret_cast<const char*>(n)) : std::string();
}

// Holds the state of one pass over the file. The reader is borrowed and read() moves the plan out,
// so an instance serves for one call of read().
class ZwoReader {
 public:
  explicit ZwoReader(xmlTextReader* reader) : reader_(reader) {}

  WorkoutPlan read() {
    bool root = false;
    // Depth tells the role of an element: 0 is the root, 1 its children such as <name> and
    // <workout>, 2 the steps inside <workout>, 3 the text events inside a step.
    while (next()) {
      const int type = xmlTextReaderNodeType(reader_);
      // The declaration's internal subset is where entities would be defined: a plan has none.
      if (type == XML_READER_TYPE_DOCUMENT_TYPE) throw PlanError("a workout plan has no document type declaration");
      if (type == XML_READER_TYPE_ENTITY_REFERENCE) throw PlanError("a workout plan uses no entities");
      if (type != XML_READER_TYPE_ELEMENT) continue;
      const int depth = xmlTextReaderDepth(reader_);
      const std::string name = nameOf(reader_);
      if (depth == 0) {
        if (name != "workout_file") throw PlanError("not a workout plan: its root element is <" + name + ">");
        root = true;
      } else if (depth == 1) {
        // The steps are the children of <workout>; any other element of the root ends them.
        inWorkout_ = name == "workout" && !xmlTextReaderIsEmptyElement(reader_);
        // A later <name> replaces an earlier one, and a plan without one keeps an empty name.
        if (name == "name") plan_.name = trimmed(owned(xmlTextReaderReadString(reader_)), kMaxNameBytes);
      } else if (depth == 2 && inWorkout_) {
        step(name);
      } else if (depth == 3 && inWorkout_ && (name == "textevent" || name == "TextEvent")) {
        textEvent();
      }
    }
    if (!root) throw PlanError("not a workout plan: the file has no <workout_file>");
    plan_.finish();
    // plan_ is a member, so returning it without the move would copy all its steps and texts.
    return std::move(plan_);
  }

 private:
  // The reader answers 1 for a node, 0 at the end of the document and a negative number on a parse
  // error; only the error throws.
  bool next() {
    const int r = xmlTextReaderRead(reader_);
    if (r < 0) throw PlanError(parserError());
    return r == 1;
  }

  std::string parserError() const {
    const xmlError* e = xmlGetLastError();
    if (!e || !e->message) return "the file is not XML";
    // libxml2 messages end in a line break; trimming removes it so that the line number can follow
    // on the same line.
    std::string message = trimmed(e->message, 200);
    return "the file is not XML: " + message + " (line " + std::to_string(e->line) + ")";
  }

  Element here(const std::string& name) const {
    return Element(reader_, "step " + std::to_string(stepCount_) + " (<" + name + ">, line " + lineOf(reader_) + ")");
  }

  void step(const std::string& name) {
    ++stepCount_;
    // Taken before the handler adds anything, so it is the start of this block. The text events
    // come later as children of the element and still need it after the plan has grown.
    blockStart_ = plan_.totalSeconds();
    const Element e = here(name);
    if (name == "Warmup" || name == "Cooldown" || name == "Ramp") return ramp(name, e);
    if (name == "SteadyState") return steady(e);
    if (name == "IntervalsT") return intervals(e);
    if (name == "FreeRide" || name == "MaxEffort") return open(name, e);
    // An unknown element is refused instead of skipped, since skipping it would shift the steps
    // after it.
    throw PlanError(e.where() + " is no step a plan knows");
  }

  void ramp(const std::string& name, const Element& e) {
    PlanStep s;
    s.name = name == "Warmup" ? "热身" : name == "Cooldown" ? "放松" : "渐变";
    s.seconds = e.seconds("Duration");
    // A file that gives only "Power" fills both ends with it, which makes the ramp a steady step.
    const double low = e.power({"PowerLow", "Power"});
    const double high = e.power({"PowerHigh", "Power"});
    // A cool-down eases off whichever way round its file writes the two.
    const bool down = name == "Cooldown";
    // Apart from a cool-down the two are kept as written, so a PowerLow above PowerHigh gives a
    // falling ramp.
    s.powerStart = down ? std::max(low, high) : low;
    s.powerEnd = down ? std::min(low, high) : high;
    e.cadence("Cadence", s);
    plan_.add(std::move(s));
  }

  void steady(const Element& e) {
    PlanStep s;
    s.name = "稳定";
    s.seconds = e.seconds("Duration");
    if (auto p = e.number("Power")) {
      s.powerStart = s.powerEnd = e.checkedPower(*p);
    } else {
      const double low = e.power({"PowerLow"});
      const double high = e.power({"PowerHigh"});
      // A step given as a range is held at its middle: 0.8 and 0.9 give a steady 0.85.
      s.powerStart = s.powerEnd = (low + high) / 2.0;
    }
    e.cadence("Cadence", s);
    plan_.add(std::move(s));
  }

  void intervals(const Element& e) {
    const auto repeat = e.number("Repeat");
    // A missing Repeat means once, and a fraction is dropped: 3.7 gives 3, while 0.5 gives 0 and
    // is refused below.
    const double r = repeat ? std::floor(*repeat) : 1.0;
    if (r < 1.0 || r > kMaxRepeat) throw PlanError(e.where() + ": Repeat must be a count from 1 to 1000");
    const int count = static_cast<int>(r);
    PlanStep on;
    on.seconds = e.seconds("OnDuration");
    // Where the file gives a range instead of one value, the effort takes its upper end first and
    // the recovery further down its lower end first.
    on.powerStart = on.powerEnd = e.power({"OnPower", "PowerOnHigh", "PowerOnLow"});
    e.cadence("Cadence", on);
    PlanStep off;
    off.seconds = e.seconds("OffDuration");
    off.powerStart = off.powerEnd = e.power({"OffPower", "PowerOffLow", "PowerOffHigh"});
    // The recovery reads only its own attribute: CadenceLow and CadenceHigh on this element apply
    // to the effort.
    e.cadence("CadenceResting", off, false);
    // Each round adds two steps, so a Repeat of 5 gives ten, from "间歇 1/5" to "恢复 5/5". The limits
    // in add still apply and can refuse the plan partway.
    for (int k = 1; k <= count; ++k) {
      const std::string of = std::to_string(k) + "/" + std::to_string(count);
      PlanStep a = on;
      a.name = "间歇 " + of;
      plan_.add(std::move(a));
      PlanStep b = off;
      b.name = "恢复 " + of;
      plan_.add(std::move(b));
    }
  }

  void open(const std::string& name, const Element& e) {
    PlanStep s;
    s.name = name == "FreeRide" ? "自由骑" : "全力冲刺";
    s.seconds = e.seconds("Duration");
    // The powers stay 0 here; hasTarget is what tells this step from one with a target of 0.
    s.hasTarget = false;
    e.cadence("Cadence", s);
    plan_.add(std::move(s));
  }

  // A text event's offset counts from the start of the step (of the whole block of a set of intervals).
  void textEvent() {
    const Element e(reader_, "the text event on line " + lineOf(reader_));
    const auto offset = e.number("timeoffset");
    if (!offset || *offset < 0.0) throw PlanError(e.where() + " has no time offset");
    const auto message = e.text("message");
    if (!message) throw PlanError(e.where() + " has no message");
    const std::string text = trimmed(*message, kMaxMessageBytes);
    // A message of nothing but blanks is dropped quietly, while a missing message attribute was
    // refused above.
    if (text.empty()) return;
    // In a block that starts at 600 s, an offset of 30 puts the text at 630 s of the plan.
    plan_.addText(blockStart_ + *offset, text);
  }

  xmlTextReader* reader_;
  WorkoutPlan plan_;
  bool inWorkout_ = false;
  int stepCount_ = 0;
  double blockStart_ = 0.0;
};

}  // namespace

WorkoutPlan ZwoPlan::parse(std::string_view bytes) {
  // libxml2 takes the length as an int, so the size is checked before the cast below.
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) throw PlanError("the file is too large to be a workout plan");
  // No network, no DTD loaded and no entity substitution: the plan's markup reaches nothing beyond its bytes.
  Reader reader(xmlReaderForMemory(bytes.data(), static_cast<int>(bytes.size()), "plan.zwo", nullptr,
                                   XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  if (!reader) throw PlanError("the file is not XML");
  // parserError reads the last error libxml2 recorded, so one left by earlier work is cleared
  // before reading starts.
  xmlResetLastError();
  return ZwoReader(reader.get()).read();
}
