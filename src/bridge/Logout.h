// Copies every log line into "outLog.txt" in the persistent data folder and shows the latest errors on screen.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Log.h"

class Logout : public rs::Behaviour<Logout> {
 public:
  static constexpr const char* kTypeName = "Logout";
  static const std::vector<rs::Operation<Logout>>& operations();

  /// Lines shown on screen, oldest first; at most 21.
  static inline std::vector<std::string> mLines;
  /// Log lines still to be written to the file, oldest first.
  static inline std::vector<std::string> mWriteTxt;
  std::string outpath;

  /// Makes the persistent object that carries the log capture for the whole run.
  static Logout& create();
  static void reset();

  ~Logout() override;
  /// Listens to the log from creation on; lines wait in `mWriteTxt` until the first frame writes them.
  void awake() override;
  /// Empties the file once per run, before the first frame writes to it.
  void start() override;
  /// Appends the pending lines to the file, with one open of it.
  void update() override;
  /// Writes out what is still pending: the module closes.
  void onDestroy() override;

  void HandleLog(const std::string& logString, const std::string& stackTrace, rs::LogKind type);
  /// Joins the texts with ", " into one on-screen line.
  static void Log(const std::vector<std::string>& objs);

 private:
  int receiver_ = 0;
  void beginFile();
  void writePending();
  static std::size_t keepUnwritten(std::size_t first, std::size_t written);
  void draw();
};
