#include "HostConversation.h"

#include <iostream>
#include <thread>

#include "HostOutput.h"
#include "HostViewer.h"
#include "HostWidgets.h"
#include "PendingUploads.h"
#include "module/Module.h"

HostConversation::HostConversation(Module& module, HostOutput& output, std::string user, std::string scene,
                                   bool realtime, HostViewer* viewer)
    : module_(module),
      output_(output),
      user_(std::move(user)),
      scene_(std::move(scene)),
      realtime_(realtime),
      viewer_(viewer) {
  module_.setHostListener([this](const std::string& message) {
    output_.line(module_.time(), "host", message);
    messages_.push_back(message);
  });
  printScenes(module_, output_);
  wallStart_ = std::chrono::steady_clock::now();
}

HostConversation::~HostConversation() {
  module_.setHostListener(nullptr);
  module_.setSceneListener(nullptr);
}

void HostConversation::frame() {
  module_.frame();
  if (viewer_ && viewer_->active() && !viewer_->afterFrame()) closed_ = true;
  if (realtime_) std::this_thread::sleep_until(wallStart_ + std::chrono::duration<double>(module_.time()));
  while (!messages_.empty()) {
    const std::string message = std::move(messages_.front());
    messages_.pop_front();
    answer(message);
  }
}

void HostConversation::answer(const std::string& message) {
  if (message == "loadSceneType" && !askedScene_) {
    askedScene_ = true;
    module_.call("AppToScene", "obtainUserInfo", user_);
    if (!film_.empty()) module_.call("AppToScene", "obtainLocalVideo", film_);
    module_.call("AppToScene", "obtainSceneType", scene_);
  } else if (message == "tellMeBleState") {
    module_.call("AppToScene", "obtainBleState", "true");
  } else if (message == "gameBegin" && beginAt_ < 0.0) {
    beginAt_ = module_.time();
  } else if (message == "backToApp") {
    backToApp_ = true;
  }
}

int HostConversation::endWithRecord(std::initializer_list<const char*> texts) {
  deliverPendingUploads();
  nlohmann::ordered_json record = nlohmann::ordered_json::object();
  for (const char* name : texts) record[name] = textOf(name);
  output_.line(module_.time(), "record", record);
  return 0;
}

int HostConversation::endWithoutRecord() {
  output_.line(module_.time(), "record", nullptr);
  return 0;
}

int HostConversation::fail(const std::string& reason) const {
  std::cerr << "ride: " << reason << " by " << module_.time() << " s of module clock\n";
  return 1;
}
