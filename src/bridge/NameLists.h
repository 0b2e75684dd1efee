// The nickname and picture lists from which scenes label computer riders, read from data/Names/.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Nicknames of the free-ride room's computer riders ("Names/NetNPCNames", 74 entries).
std::vector<std::string> netNpcNames();
// Picture URLs of the free-ride room's computer riders ("Names/NetNPCAvatar", 32 entries).
std::vector<std::string> netNpcAvatars();
// Nicknames of the scenery ride's computer riders ("Names/NPCNames", 74 entries).
std::vector<std::string> npcNames();

// A fresh copy of the list in the text resource `path`, one entry per line (LF or CRLF, blank lines
// skipped, entries kept as written); an error is logged and the list is empty when it is missing.
std::vector<std::string> loadNameList(std::string_view path);
