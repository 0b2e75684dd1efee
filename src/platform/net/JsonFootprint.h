// What a parsed JSON document holds in memory. A room's rider list parses to about eight times the bytes of its
// text (a tree node, a key and a value string for every field), so a limit on received events that counted only
// their text would let eight times the limit wait.
#pragma once

#include <cstddef>

#include <nlohmann/json.hpp>

namespace rs {

/// Bytes `document` holds: its own value and, beneath it, every member, element and string the parse allocated,
/// each with the allocator's usual overhead. An estimate within a few per cent of what the heap hands out for the
/// documents a room sends; linear in the document's size.
std::size_t jsonFootprint(const nlohmann::json& document);

}  // namespace rs
