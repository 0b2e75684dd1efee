// The JSON parse of the room server's packets. A room server sends a few thousand small documents a second, nearly
// all flat objects of plain strings, and the general parser spends most of a received event reading them one
// character at a time. This parse reads those shapes directly and leaves every other document to the general
// parser, so its answer is always the one the general parser gives.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace rs {

/// Parses `text` as one JSON document (RFC 8259, UTF-8), giving exactly what
/// `nlohmann::json::parse(text, nullptr, false)` gives: the same value (keys sorted, the last of a repeated key
/// kept, integers without a sign unsigned) or, for a text that is not one JSON document, a discarded value.
/// Objects, arrays, strings, integers, true, false and null nested at most 64 deep are read here; a document with
/// a fraction, an exponent, an integer out of 64-bit range, a surrogate escape, deeper nesting or any error goes
/// to the general parser whole. Never throws.
nlohmann::json parseRoomJson(std::string_view text);

}  // namespace rs
