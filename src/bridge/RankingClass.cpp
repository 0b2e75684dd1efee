/*
 * Building a playerInfo reads the nickname resource anew each time.
 */
#include "bridge/RankingClass.h"

#include "bridge/NameLists.h"

playerInfo::playerInfo() : NPCNames(npcNames()) {}
