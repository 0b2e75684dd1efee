// Race chat in a free ride room: the word filter's exact containment rule over the list in data/, what an accepted
// message shows and sends, and the captions' sizes and motion.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "FreeRideFixture.h"
#include "activities/freeride/BarrageInputCtrl.h"
#include "activities/freeride/BarrageItem.h"
#include "platform/core/Screen.h"
#include "platform/core/TextAsset.h"
#include "support/ScriptedRoom.h"

namespace freeride::test {
namespace {

using ::testing::ElementsAre;
using rs::test::ScriptedRoom;

TEST(BannedWords, TheListHoldsTwentyEightTestsOverTwentySevenEntriesFourOfThemVeryShort) {
  // The root must be set before the list is first asked for, since the words are read from a file
  // below it.
  rs::TextAsset::setRoot(RIDESCENE_SOURCE_ROOT "/data");
  BarrageInputCtrl::resetForNewModule();
  const auto& words = BarrageInputCtrl::bannedWords();
  EXPECT_EQ(words.size(), 28u);
  // A set drops repeats, so 28 against 27 means that one entry stands in the list twice.
  EXPECT_EQ(std::set<std::string>(words.begin(), words.end()).size(), 27u);
  // Very short means one character, or up to three bytes that are all single-byte characters. "SB"
  // counts with two bytes and two characters; "笨蛋" does not, with two characters in six bytes.
  int veryShort = 0;
  for (const std::string& w : words)
    if (BarrageItem::characters(w) == 1 || (w.size() <= 3 && BarrageItem::characters(w) == w.size())) ++veryShort;
  EXPECT_EQ(veryShort, 4);
  // The list is reached through static functions and would outlast this test, so it is reset again
  // for the next one.
  BarrageInputCtrl::resetForNewModule();
}

TEST(BannedWords, AnyEntryAnywhereInTheMessageRefusesItExactlyAsWritten) {
  // The words are passed in, so these cases do not depend on the data file. "a sbc word" is
  // refused for the "sb" inside it, and "操场上见" for its first character alone, while "Sb" matches
  // neither spelling and a space splits "笨 蛋".
  const std::vector<std::string> words = {"笨蛋", "Hitler", "SB", "sb", "操"};
  struct Case {
    const char* message;
    bool banned;
  };
  const Case cases[] = {
      {"你是笨蛋吗", true},   {"Hitler", true},      {"hitler", false}, {"HITLER!", false}, {"SB", true},
      {"Sb", false},          {"a sbc word", true},  {"操场上见", true}, {"加油", false},     {"", false},
      {"xxSBxx", true},       {"笨 蛋", false},
  };
  for (const Case& c : cases) EXPECT_EQ(BarrageInputCtrl::isBanned(c.message, words), c.banned) << c.message;
}

class BarrageInputCtrlTest : public FreeRideFixture {
 protected:
  void SetUp() override {
    FreeRideFixture::SetUp();
    // Set before the room opens, so that it already answers while the ride is being waited for.
    room.answer = true;
    open("bikeRoom", room.baseUrl());
    ASSERT_TRUE(waitForRide());
  }
  BarrageInputCtrl& chat() { return *BarrageInputCtrl::Instance; }
  rs::InputField& input() { return *chat().inputField.get(); }
  void submit(const std::string& message) {
    input().type(message);
    input().submit();
  }
  // Destroyed captions can still be among the children, so they are skipped and only live ones
  // count.
  std::vector<BarrageItem*> captions() {
    std::vector<BarrageItem*> out;
    for (const auto& child : chat().parent->children())
      if (!child->isDestroyed()) out.push_back(child->getComponent<BarrageItem>());
    return out;
  }

  ScriptedRoom room{"/roadRaceRoom"};
};

TEST_F(BarrageInputCtrlTest, AnAcceptedMessageFliesAcrossAndGoesToTheRoom) {
  submit("大家加油冲啊第一名！");
  ASSERT_EQ(captions().size(), 1u);
  EXPECT_EQ(input().text, "") << "the input is emptied";
  ASSERT_TRUE(pump([&] { return !room.frames(0, "raceChat").empty(); }, 3));
  EXPECT_THAT(room.frames(0, "raceChat"),
              ElementsAre(R"(42/roadRaceRoom,["raceChat",{"socketId":"s-1","nickName":"骑手甲","room":"bikeRoom1","message":"大家加油冲啊第一名！"}])"));

  // Ten characters: a box of 500 × 80 with a text of 250 × 60, just beyond the right edge at a random height.
  captions().front()->object().destroy();
  // The first caption has flown for an unknown number of frames while the message was awaited. A
  // fresh one, created directly, makes its motion countable frame by frame.
  module->frame();
  chat().CreateItem("大家加油冲啊第一名！");
  BarrageItem& caption = *captions().front();
  module->frame();
  EXPECT_EQ(caption.fontLength, 10.0f);
  const rs::Text& label = *caption.currentText.get();
  EXPECT_EQ(label.text, "大家加油冲啊第一名！");
  EXPECT_EQ(label.fontSize, 40);
  EXPECT_EQ(label.color, glm::vec4(1, 1, 1, 1));
  EXPECT_EQ(label.rect.sizeDelta, glm::vec2(250, 60));
  const rs::Widget& box = *caption.object().getComponent<rs::Widget>();
  EXPECT_EQ(box.rect.sizeDelta, glm::vec2(500, 80));
  EXPECT_GE(box.rect.anchoredPosition.y, BarrageItem::kLowest);
  EXPECT_LE(box.rect.anchoredPosition.y, BarrageItem::kHighest);
  // Positions count from the middle of the screen, so half the width plus 10 lies just outside; a
  // width of 1920 gives 970.
  const float startX = static_cast<float>(rs::Screen::width() / 2 + 10);

  // It flies left at its speed and goes once past −750.
  const float x = box.rect.anchoredPosition.x;
  EXPECT_NEAR(x, startX - caption.speed / 60.0f, 1e-3f) << "one frame of motion after it appeared";
  module->frame();
  EXPECT_NEAR(box.rect.anchoredPosition.x, x - caption.speed / 60.0f, 1e-3f);
  EXPECT_EQ(caption.object().localPosition.z, 1.0f);
  // The whole way from the start to −750 at the caption's speed, plus a small margin. From 970 at
  // a speed of 200 that is 8.6 s and 0.1 s more.
  runFor((startX + 750.0f) / caption.speed + 0.1);
  EXPECT_TRUE(captions().empty());
}

TEST_F(BarrageInputCtrlTest, RefusedMessagesShowNothingSendNothingAndStayInTheInput) {
  for (const std::string message : {"", "你真是个笨蛋", "操场", "SB", "来赌博吧"}) {
    submit(message);
    // A refused text stays, yet the next round expects only its own message, so typing has to
    // replace what the field holds.
    EXPECT_EQ(input().text, message);
  }
  // The button toggles: this press turns the chat off and the one below turns it on again. "加油"
  // contains no banned word, so only the switch can hold it back.
  hud().tagDmBtn();
  submit("加油");
  EXPECT_EQ(input().text, "加油") << "the chat is switched off";
  hud().tagDmBtn();
  submit("Sb hitler");
  EXPECT_EQ(input().text, "") << "another letter case passes";
  // The condition is never met, so this runs its full time and gives any message sent by mistake a
  // chance to arrive before the count.
  pump([] { return false; }, 0.3);
  ASSERT_EQ(captions().size(), 1u);
  EXPECT_EQ(room.frames(0, "raceChat").size(), 1u);
}

TEST_F(BarrageInputCtrlTest, ACaptionOfSpeedZeroStaysWhereItAppeared) {
  // This template leaves the item's speed unset, unlike the captions of the test above that fly
  // away.
  chat().item = rs::Template("still", [](rs::SceneObject& root) {
    root.addComponent<rs::Panel>();
    root.addComponent<BarrageItem>();
    rs::SceneObject::create("Text", &root).addComponent<rs::Text>();
  });
  chat().CreateItem("停");
  module->frame();
  // Read after the first frame, so that the comparison covers only motion during the five seconds
  // that follow.
  const glm::vec2 at = captions().front()->object().getComponent<rs::Widget>()->rect.anchoredPosition;
  runFor(5.0);
  ASSERT_EQ(captions().size(), 1u);
  EXPECT_EQ(captions().front()->object().getComponent<rs::Widget>()->rect.anchoredPosition, at);
}

}  // namespace
}  // namespace freeride::test
