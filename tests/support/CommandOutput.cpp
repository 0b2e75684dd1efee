/*
 * Runs a shell command to its end and collects what it printed with its wait status; arguments go
 * through the quoting function first.
 */
#include "support/CommandOutput.h"

#include <array>
#include <cstdio>
#include <memory>

namespace rs::test {

std::string shellQuoted(const std::string& s) {
  std::string out = "'";
  // A single quote cannot be escaped inside single quotes, so the word is closed, an escaped quote
  // added and the word reopened.
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::optional<CommandOutput> runCommand(const std::string& command) {
  const std::string joined = command + " 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(joined.c_str(), "r"), pclose);
  if (!pipe) return std::nullopt;
  CommandOutput out;
  std::array<char, 4096> chunk;
  while (std::size_t n = std::fread(chunk.data(), 1, chunk.size(), pipe.get())) out.text.append(chunk.data(), n);
  // release() keeps the deleter from closing the pipe twice.
  out.status = pclose(pipe.release());
  return out;
}

}  // namespace rs::test
