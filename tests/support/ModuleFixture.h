// A whole module on the virtual clock, in a fresh data folder, with the host's messages and the log captured.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "module/Module.h"
#include "platform/core/Log.h"

class ModuleFixture : public ::testing::Test {
 protected:
  struct Message {
    double time;
    std::string text;
  };

  void SetUp() override { start(); }
  void TearDown() override { stop(); }

  /// (Re)creates the module; the data folder is kept across restarts of one test.
  void start(ModuleSettings settings = {});
  void stop();
  /// Destroys the module and builds a new one on the same data folder (an app restart).
  void restart(ModuleSettings settings = {});

  void call(const std::string& object, const std::string& operation, const std::string& argument = {});
  /// Runs frames until the clock reaches `seconds`.
  void runUntil(double seconds);
  void runFor(double seconds);
  /// Runs frames paced by the wall clock (for network replies) until `done` holds (true) or `seconds` pass.
  bool pump(const std::function<bool()>& done, double seconds = 8);
  double now() const;

  /// Messages to the host whose text is `text`.
  std::vector<double> timesOf(const std::string& text) const;
  bool logged(const std::string& part) const;
  std::string activeScene() const;

  std::filesystem::path dataDir;
  std::unique_ptr<Module> module;
  std::vector<Message> messages;
  std::vector<std::pair<std::string, rs::LogKind>> logLines;
  std::vector<std::string> scenes;
};
