// The engine log: kinds, receivers and the stack trace built from the calls running.
#include "platform/core/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rs {
namespace {

using ::testing::ElementsAre;

// Checks what the log hands to its receivers: the text, the kind and a trace of the calls then
// running. The fixture registers a receiver that stores each line as one of these records, and the
// tests write lines and read the records back. Receivers and the call stack are shared by the
// whole process, so each test has to leave both as it found them.
struct Received {
  std::string line, trace;
  LogKind kind;
};

class LogTest : public ::testing::Test {
 protected:
  LogTest() {
    id_ = Log::addReceiver([this](const std::string& line, const std::string& trace, LogKind kind) {
      received.push_back({line, trace, kind});
    });
  }
  // The receiver holds a pointer to this fixture, so it has to be removed before the fixture goes.
  // Otherwise a line logged later would be written into a destroyed object.
  ~LogTest() override { Log::removeReceiver(id_); }
  std::vector<Received> received;

 private:
  int id_ = 0;
};

TEST_F(LogTest, EachWriterDeliversItsKind) {
  struct Case {
    void (*write)(std::string_view);
    LogKind kind;
    const char* name;
  };
  const Case cases[] = {
      {&Log::info, LogKind::Log, "log"},
      {&Log::warning, LogKind::Warning, "warning"},
      {&Log::assertion, LogKind::Assert, "assert"},
      {&Log::error, LogKind::Error, "error"},
      {&Log::exception, LogKind::Exception, "exception"},
  };
  for (const auto& c : cases) {
    // Emptied for each row, so that the size check below counts the lines of this writer alone.
    received.clear();
    c.write(std::string("line of ") + c.name);
    ASSERT_EQ(received.size(), 1u) << c.name;
    EXPECT_EQ(received[0].line, std::string("line of ") + c.name);
    EXPECT_EQ(received[0].kind, c.kind);
    EXPECT_STREQ(logKindName(c.kind), c.name);
    EXPECT_EQ(received[0].trace, "");
  }
}

// Each LogScope adds an entry while it lives and removes it at the end of its block. The second
// line is logged with both scopes open and so has two entries; the third has one again. The
// Chinese text must arrive unchanged.
TEST_F(LogTest, TheTraceNamesTheRunningCallsInnermostFirst) {
  {
    LogScope outer("MainCanvas", "showRecordPanal");
    Log::info("outer");
    {
      LogScope inner("SportDataUploader", "postSportData");
      Log::error("创建NPC失败: boom");
    }
    Log::info("outer again");
  }
  Log::info("outside");
  ASSERT_EQ(received.size(), 4u);
  EXPECT_EQ(received[0].trace, "MainCanvas.showRecordPanal\n");
  EXPECT_EQ(received[1].line, "创建NPC失败: boom");
  EXPECT_EQ(received[1].trace, "SportDataUploader.postSportData\nMainCanvas.showRecordPanal\n");
  EXPECT_EQ(received[2].trace, "MainCanvas.showRecordPanal\n");
  EXPECT_EQ(received[3].trace, "");
  EXPECT_EQ(Log::stackTrace(), "");
}

TEST_F(LogTest, ReceiversCanComeAndGoWhileALineIsDelivered) {
  std::vector<std::string> selfRemoving, late;
  int selfId = 0;
  int lateId = 0;
  // The id is captured by reference because it is known only after addReceiver returns. The
  // callback goes on using its captures after removing itself, so it has to stay alive until it
  // returns.
  selfId = Log::addReceiver([&](const std::string& line, const std::string&, LogKind) {
    selfRemoving.push_back(line);
    Log::removeReceiver(selfId);
    if (lateId == 0)
      lateId = Log::addReceiver([&](const std::string& l, const std::string&, LogKind) { late.push_back(l); });
  });
  Log::info("one");
  Log::info("two");
  Log::removeReceiver(lateId);
  Log::info("three");
  EXPECT_THAT(selfRemoving, ElementsAre("one"));
  // The late receiver is added while "one" is being delivered and does not get that line. It is
  // removed before "three", which leaves "two".
  EXPECT_THAT(late, ElementsAre("two"));
  EXPECT_EQ(received.size(), 3u);
}

TEST_F(LogTest, EveryReceiverGetsEveryLineInOrder) {
  std::vector<std::string> second;
  const int id =
      Log::addReceiver([&](const std::string& line, const std::string&, LogKind) { second.push_back(line); });
  for (const char* line : {"a", "b", "c"}) Log::warning(line);
  Log::removeReceiver(id);
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(received[2].line, "c");
  EXPECT_THAT(second, ElementsAre("a", "b", "c"));
}

}  // namespace
}  // namespace rs
