/*
 * Both functions read the same host flag at the moment of the call, so the picture follows a
 * change only when showState is called again.
 */
#include "kits/workout/ConnectionButton.h"

#include "bridge/AppToScene.h"
#include "platform/ui/Widgets.h"

void ConnectionButton::showState(rs::Image* button, const std::string& connected, const std::string& disconnected) {
  if (!button) return;
  button->sprite = AppToScene::bleConnectedState ? connected : disconnected;
}

std::string ConnectionButton::tap() {
  if (AppToScene::bleConnectedState) return kConnectedTip;
  AppToScene::tellAppConnectToBle();
  return kConnectingTip;
}
