// HUD notices: two seconds on the virtual clock, overlapping notices, missing widgets and an owner that goes.
#include "kits/workout/HudNotice.h"

#include <gtest/gtest.h>

#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"
#include "support/EngineFixture.h"

namespace {

// Shows notices on one panel with its text and steps the virtual clock past their two seconds. A
// call to show() starts a wait of its own and does not cancel earlier ones; whichever wait ends
// hides the panel and clears the text, even if a later notice set them. The waits belong to the
// owner and end with it.
class HudNoticeTest : public rs::test::EngineFixture {
 protected:
  // The members exist before this body runs. The panel starts hidden, so a panel seen active later
  // was shown by a notice.
  HudNoticeTest() {
    panel.setActive(false);
    runFrames(1);
  }
  rs::test::Probe& owner = rs::SceneObject::create("hud").addComponent<rs::test::Probe>();
  rs::SceneObject& panel = rs::SceneObject::create("Tips");
  rs::Text& content = rs::SceneObject::create("TipsContent", &panel).addComponent<rs::Text>();
};

TEST_F(HudNoticeTest, OverlappingNoticesEndWithTheFirst) {
  const double t0 = engine().time();
  HudNotice::show(owner, &panel, &content, "first");
  runUntil(t0 + 1.0);
  HudNotice::show(owner, &panel, &content, "second");
  EXPECT_EQ(content.text, "second");
  runUntil(t0 + 1.95);
  EXPECT_TRUE(panel.activeSelf());
  runUntil(t0 + 2.01);
  EXPECT_FALSE(panel.activeSelf()) << "the first notice to end hides the panel";
  EXPECT_EQ(content.text, "");

  // Shown at about t0 + 2.01, this one would last until t0 + 4.01 by itself; the second notice's
  // wait, due at t0 + 3, cuts it short.
  HudNotice::show(owner, &panel, &content, "third");
  runUntil(t0 + 3.01);
  EXPECT_FALSE(panel.activeSelf()) << "the second notice's end hides the third";
}

TEST_F(HudNoticeTest, MissingOrVanishedWidgetsAreSkipped) {
  const double t0 = engine().time();
  HudNotice::show(owner, nullptr, &content, "text only");
  EXPECT_EQ(content.text, "text only");
  HudNotice::show(owner, &panel, nullptr, "panel only");
  EXPECT_TRUE(panel.activeSelf());
  panel.destroy();
  runUntil(t0 + 2.5);
  EXPECT_EQ(countOf(rs::LogKind::Exception), 0);
}

TEST_F(HudNoticeTest, NoticeEndsWithItsOwner) {
  const double t0 = engine().time();
  HudNotice::show(owner, &panel, &content, "bye");
  owner.object().destroy();
  runUntil(t0 + 3.0);
  EXPECT_TRUE(panel.activeSelf()) << "the wait went with its owner";
  EXPECT_EQ(content.text, "bye");
}

}  // namespace
