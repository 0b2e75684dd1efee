/*
 * Points a module at a scratch folder and a closed room URL, and replaces the shared
 * AvatarPicture::fetch hook while the module lives.
 */
#include "support/IsolatedModule.h"

#include "kits/workout/AvatarPicture.h"
#include "support/ScratchFolder.h"

namespace fuzz {

ModuleSettings IsolatedModule::settings(const IsolatedModuleOptions& options) {
  ModuleSettings settings;
  settings.dataDir = (ScratchFolder::fresh() / "data").string();
  settings.apiBaseUrl = options.apiUrl;
  settings.roomBaseUrl = kClosedRoomUrl;
  settings.framesPerSecond = options.framesPerSecond;
  return settings;
}

void IsolatedModule::blockAvatarFetches() {
  AvatarPicture::fetch = [](const std::string&, AvatarPicture::Delivery) {};
}

void IsolatedModule::allowAvatarFetches() { AvatarPicture::fetch = {}; }

IsolatedModule::IsolatedModule(const IsolatedModuleOptions& options) {
  if (!options.fetchAvatars) blockAvatarFetches();
  module_ = std::make_unique<Module>(settings(options));
}

IsolatedModule::~IsolatedModule() {
  // The module goes first, so the block still holds during its teardown; the member would
  // otherwise be destroyed only after this body.
  module_.reset();
  allowAvatarFetches();
}

}  // namespace fuzz
