#include "platform/net/JsonFootprint.h"

#include <string>
#include <utility>

namespace rs {

namespace {

using Json = nlohmann::json;

// A heap block of `bytes` as the general allocator hands it out: a header word, rounded up to 16 bytes.
constexpr std::size_t block(std::size_t bytes) { return (bytes + sizeof(void*) + 15) / 16 * 16; }

// A string's characters live in the string itself up to its short-string capacity.
std::size_t stringHeap(const std::string& text) {
  return text.capacity() > std::string().capacity() ? block(text.capacity() + 1) : 0;
}

// A member of an object: its tree node (colour and three links, then key and value) and the key's characters.
constexpr std::size_t kMemberNode = block(4 * sizeof(void*) + sizeof(std::pair<const std::string, Json>));

std::size_t heldBeneath(const Json& value) {
  switch (value.type()) {
    case Json::value_t::object: {
      const auto& members = value.get_ref<const Json::object_t&>();
      std::size_t bytes = block(sizeof(Json::object_t));
      for (const auto& [key, member] : members) bytes += kMemberNode + stringHeap(key) + heldBeneath(member);
      return bytes;
    }
    case Json::value_t::array: {
      const auto& elements = value.get_ref<const Json::array_t&>();
      std::size_t bytes = block(sizeof(Json::array_t));
      if (elements.capacity() > 0) bytes += block(elements.capacity() * sizeof(Json));
      for (const Json& element : elements) bytes += heldBeneath(element);
      return bytes;
    }
    case Json::value_t::string: {
      const auto& text = value.get_ref<const Json::string_t&>();
      return block(sizeof(Json::string_t)) + stringHeap(text);
    }
    case Json::value_t::binary: {
      const auto& bytes = value.get_ref<const Json::binary_t&>();
      return block(sizeof(Json::binary_t)) + (bytes.capacity() > 0 ? block(bytes.capacity()) : 0);
    }
    default: return 0;  // numbers, booleans and null live in the value itself
  }
}

}  // namespace

std::size_t jsonFootprint(const nlohmann::json& document) { return sizeof(Json) + heldBeneath(document); }

}  // namespace rs
