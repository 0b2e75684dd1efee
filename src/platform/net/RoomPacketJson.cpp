#include "platform/net/RoomPacketJson.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

namespace rs {
namespace {

using Json = nlohmann::json;

// Deeper documents are rare and go to the general parser, which keeps its own stack off the thread's.
constexpr int kMaxDepth = 64;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool within(unsigned char c, unsigned char low, unsigned char high) { return c >= low && c <= high; }

// Bytes in the well-formed UTF-8 sequence at `p` (RFC 3629: no overlong forms, no surrogates, nothing past
// U+10FFFF), or 0 when it is not one. `p` holds a byte of 0x80 or more.
std::size_t utf8SequenceLength(const char* p, const char* end) {
  const auto at = [p](std::size_t i) { return static_cast<unsigned char>(p[i]); };
  const auto left = static_cast<std::size_t>(end - p);
  const unsigned char lead = at(0);
  if (within(lead, 0xC2, 0xDF)) return left >= 2 && within(at(1), 0x80, 0xBF) ? 2 : 0;
  if (within(lead, 0xE0, 0xEF)) {
    const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
    return left >= 3 && within(at(1), low, high) && within(at(2), 0x80, 0xBF) ? 3 : 0;
  }
  if (within(lead, 0xF0, 0xF4)) {
    const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
    return left >= 4 && within(at(1), low, high) && within(at(2), 0x80, 0xBF) && within(at(3), 0x80, 0xBF) ? 4 : 0;
  }
  return 0;
}

// Bytes that stand for themselves inside a string: printable ASCII but the quote and the backslash.
constexpr std::array<bool, 256> plainStringBytes() {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x80; ++c) plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
  return plain;
}
constexpr std::array<bool, 256> kPlainStringByte = plainStringBytes();

int hexValue(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void appendUtf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Reads the documents it takes; any false means "not one of those", never "not JSON".
class DirectReader {
 public:
  explicit DirectReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  bool document(Json& out) {
    skipSpace();
    if (!value(out, 0)) return false;
    skipSpace();
    return p_ == end_;
  }

 private:
  bool at(char c) const { return p_ != end_ && *p_ == c; }

  void skipSpace() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
  }

  bool value(Json& out, int depth) {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{': return depth < kMaxDepth && object(out, depth + 1);
      case '[': return depth < kMaxDepth && array(out, depth + 1);
      case '"': {
        out = Json::string_t();
        return string(*out.get_ptr<Json::string_t*>());
      }
      case 't': return literal("true", true, out);
      case 'f': return literal("false", false, out);
      case 'n': return literal("null", nullptr, out);
      default: return number(out);
    }
  }

  bool object(Json& out, int depth) {
    out = Json(Json::value_t::object);
    auto& members = *out.get_ptr<Json::object_t*>();
    bool closed = opened('}');
    while (!closed) {
      std::string key;
      if (!at('"') || !string(key)) return false;
      skipSpace();
      if (!at(':')) return false;
      ++p_;
      skipSpace();
      Json member;
      if (!value(member, depth)) return false;
      // As the general parser: a repeated key keeps its last value.
      members.insert_or_assign(std::move(key), std::move(member));
      if (!separated('}', closed)) return false;
    }
    return true;
  }

  bool array(Json& out, int depth) {
    out = Json(Json::value_t::array);
    auto& items = *out.get_ptr<Json::array_t*>();
    bool closed = opened(']');
    while (!closed) {
      if (!value(items.emplace_back(), depth) || !separated(']', closed)) return false;
    }
    return true;
  }

  // `p_` is on a container's opening bracket: steps over it, and over `close` when the container is empty.
  bool opened(char close) {
    ++p_;
    skipSpace();
    if (!at(close)) return false;
    ++p_;
    return true;
  }

  // After a member or an item: a comma before the next one, or `close` (then `closed`); false for anything else.
  bool separated(char close, bool& closed) {
    skipSpace();
    closed = at(close);
    if (!closed && !at(',')) return false;
    ++p_;
    skipSpace();
    return true;
  }

  // `p_` is on the opening quote.
  bool string(std::string& out) {
    ++p_;
    const char* run = p_;
    while (true) {
      while (p_ != end_ && kPlainStringByte[static_cast<unsigned char>(*p_)]) ++p_;
      if (p_ == end_) return false;
      const auto c = static_cast<unsigned char>(*p_);
      if (c >= 0x80) {
        const std::size_t length = utf8SequenceLength(p_, end_);
        if (length == 0) return false;
        p_ += length;
        continue;
      }
      out.append(run, p_);
      if (c == '"') {
        ++p_;
        return true;
      }
      if (c != '\\' || !escape(out)) return false;  // a control character, or a bad escape
      run = p_;
    }
  }

  // `p_` is on the backslash.
  bool escape(std::string& out) {
    ++p_;
    if (p_ == end_) return false;
    const char c = *p_++;
    switch (c) {
      case '"':
      case '\\':
      case '/': out += c; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case 'u': return unicodeEscape(out);
      default: return false;
    }
  }

  // Escapes of the basic plane outside the surrogates; surrogate pairs are left to the general parser.
  bool unicodeEscape(std::string& out) {
    if (end_ - p_ < 4) return false;
    unsigned code = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = hexValue(p_[i]);
      if (digit < 0) return false;
      code = code * 16 + static_cast<unsigned>(digit);
    }
    if (code >= 0xD800 && code <= 0xDFFF) return false;
    p_ += 4;
    appendUtf8(out, code);
    return true;
  }

  template <class Value>
  bool literal(std::string_view word, Value known, Json& out) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0) {
      return false;
    }
    p_ += word.size();
    out = known;
    return true;
  }

  // Integers only: a fraction or an exponent is the general parser's, and so are leading zeros (not JSON).
  bool number(Json& out) {
    const char* start = p_;
    const bool negative = at('-');
    if (negative) ++p_;
    if (p_ == end_ || !isDigit(*p_)) return false;
    if (*p_ == '0') {
      ++p_;
    } else {
      while (p_ != end_ && isDigit(*p_)) ++p_;
    }
    if (p_ != end_ && (*p_ == '.' || *p_ == 'e' || *p_ == 'E' || isDigit(*p_))) return false;
    if (negative) {
      std::int64_t n = 0;
      if (std::from_chars(start, p_, n).ec != std::errc()) return false;
      out = n;
    } else {
      std::uint64_t n = 0;
      if (std::from_chars(start, p_, n).ec != std::errc()) return false;
      out = n;
    }
    return true;
  }

  const char* p_;
  const char* end_;
};

}  // namespace

nlohmann::json parseRoomJson(std::string_view text) {
  Json out;
  if (DirectReader(text).document(out)) return out;
  return Json::parse(text, nullptr, false);
}

}  // namespace rs
