/*
 * Forwards room events to whichever lobby controllers are alive at the moment of the call. The
 * link keeps no pointers to them: each method looks its target up again and drops the event when
 * it is gone.
 */
#include "activities/race/LobbyRoomLink.h"

#include "activities/race/LobbyBroadMessage.h"
#include "activities/race/pkControlCamera.h"

// One link serves for the life of the program, so the pointer handed out never dangles; the null
// result is what tells callers that no lobby is up.
LobbyRoomDriver* LobbyRoomLink::live() {
  static LobbyRoomLink link;
  return pkControlCamera::Instance ? &link : nullptr;
}

void LobbyRoomLink::changeBtnState(const nlohmann::json& room) {
  if (LobbyBroadMessage* fanOut = LobbyBroadMessage::Instance.get()) fanOut->changeBtnState(room);
}

void LobbyRoomLink::InstantiationPlayerSheet(const nlohmann::json& player) {
  if (pkControlCamera* room = pkControlCamera::Instance.get()) room->InstantiationPlayerSheet(player);
}

void LobbyRoomLink::showLobbyRoomPanel() {
  if (pkControlCamera* room = pkControlCamera::Instance.get()) room->showLobbyRoomPanel();
}

// Returns a reference, so a caller that writes to it changes the controller's own count.
int& LobbyRoomLink::currentRoomPlayerCount() {
  // Only reached while the controller lives (live() says so); the spare count keeps a late call harmless.
  static int spare = 0;
  pkControlCamera* room = pkControlCamera::Instance.get();
  return room ? room->currentRoomPlayerCount : spare;
}

void LobbyRoomLink::destroySheet(const std::string& socketId) {
  if (pkControlCamera* room = pkControlCamera::Instance.get()) room->destroySheet(socketId);
}
