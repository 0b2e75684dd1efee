/*
 * Splits a text resource into its non-blank lines; the three named lists are the same read with
 * different paths, and nothing is cached between calls.
 */
#include "bridge/NameLists.h"

#include <optional>

#include "platform/core/Log.h"
#include "platform/core/TextAsset.h"

std::vector<std::string> loadNameList(std::string_view path) {
  std::vector<std::string> entries;
  const std::optional<std::string> text = rs::TextAsset::load(path);
  if (!text) {
    rs::Log::error("Name list not found: " + std::string(path));
    return entries;
  }
  std::size_t start = 0;
  while (start < text->size()) {
    std::size_t end = text->find('\n', start);
    if (end == std::string::npos) end = text->size();
    std::string line = text->substr(start, end - start);
    // The CR goes first so that a line holding nothing else counts as blank.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) entries.push_back(std::move(line));
    // Without a closing line break `end` is the text's size, so this lands past it and ends the
    // loop.
    start = end + 1;
  }
  return entries;
}

std::vector<std::string> netNpcNames() { return loadNameList("Names/NetNPCNames"); }
std::vector<std::string> netNpcAvatars() { return loadNameList("Names/NetNPCAvatar"); }
std::vector<std::string> npcNames() { return loadNameList("Names/NPCNames"); }
