// Marks an object whose state a dump shows: riders, karts, fish and the like.
#pragma once

#include <functional>

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"

namespace rs {

class Watched : public Component {
 public:
  std::string_view typeName() const override { return "Watched"; }
  /// Adds the object's own fields to its dump entry; may be empty.
  std::function<void(nlohmann::ordered_json&)> describe;
};

}  // namespace rs
