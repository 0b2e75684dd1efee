// Test helper: a command run through the shell, with what it printed (standard output and error) and its status.
#pragma once

#include <optional>
#include <string>

namespace rs::test {

struct CommandOutput {
  std::string text;
  int status = 0;
};

/// `s` as one shell word.
std::string shellQuoted(const std::string& s);
/// Runs `command` with its standard error joined to its output; none when it could not be started.
std::optional<CommandOutput> runCommand(const std::string& command);

}  // namespace rs::test
