/*
 * Checks how the minimap creates, places, updates and removes icons for scene objects. The fixture
 * builds one map over a known world rectangle, and the tests call show and hide on it, then read
 * the results from the children of the icon container. Showing and hiding take effect on the map
 * at once, while following, clearing up after destroyed objects and mirroring the active state
 * need an engine frame. A test therefore runs a frame between changing an object and reading its
 * icon.
 */
#include "platform/ui/Minimap.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/Widgets.h"
#include "support/EngineFixture.h"

namespace rs {
namespace {

// The world area is 200 units wide in x and 200 in z, from (0, -100) to (200, 100), so one percent
// of the map is two world units.
class MinimapTest : public test::EngineFixture {
 protected:
  MinimapTest() {
    SceneObject& mapObject = SceneObject::create("Minimap");
    map = &mapObject.addComponent<Minimap>();
    container = &SceneObject::create("Icons", &mapObject);
    // The map picture: 400 × 300 canvas units with its lower-left corner at (100, 50).
    container->addComponent<Panel>().place({0, 0}, {0, 0}, {0, 0}, {100, 50}, {400, 300});
    map->icons = container;
    map->worldMin = {0.0f, -100.0f};
    map->worldMax = {200.0f, 100.0f};
  }
  // Riders are created without a parent, so their local position is also their world position.
  SceneObject& rider(const std::string& name, glm::vec3 position) {
    SceneObject& object = SceneObject::create(name);
    object.localPosition = position;
    return object;
  }
  std::vector<std::string> iconNames() const {
    std::vector<std::string> out;
    for (const auto& child : container->children()) out.push_back(child->name());
    return out;
  }
  // Dereferences without a check: the icon must not be null and must carry an Image.
  static Image& image(SceneObject* icon) { return *icon->getComponent<Image>(); }

  Minimap* map = nullptr;
  SceneObject* container = nullptr;
};

TEST_F(MinimapTest, IconsAreCreatedUnderTheContainerInOrderWithTheirSprite) {
  SceneObject& user = rider("Player 1(Clone)", {});
  SceneObject& other = rider("Player 2(Clone)", {});
  SceneObject& third = rider("Player 3(Clone)", {});
  // The show calls run in a different order from the creation of the riders, so the names below
  // can tell the two orders apart.
  map->show(other, 2);
  map->show(user, 1);
  map->show(third, 2);
  // An assertion that stops the test here, because the lines below index into the children.
  ASSERT_EQ(iconNames(), (std::vector<std::string>{"Player 2(Clone) Icon", "Player 1(Clone) Icon",
                                                   "Player 3(Clone) Icon"}));
  EXPECT_EQ(image(container->child(0)).sprite, "icon2");
  EXPECT_EQ(image(container->child(1)).sprite, "icon1");
  EXPECT_EQ(map->iconOf(user), container->child(1));
  EXPECT_EQ(container->child(1)->getComponent<MinimapIcon>()->target(), &user);
  EXPECT_EQ(container->child(1)->getComponent<MinimapIcon>()->iconType(), 1);
  EXPECT_EQ(Minimap::main(), map);
}

TEST_F(MinimapTest, ShowingAgainKeepsOneIconAndTakesTheNewType) {
  SceneObject& user = rider("Me", {});
  SceneObject* first = map->show(user, 2);
  SceneObject* second = map->show(user, 1);
  EXPECT_EQ(first, second);
  EXPECT_EQ(container->childCount(), 1u);
  EXPECT_EQ(image(second).sprite, "icon1");
  map->show(user, 7);  // not a type: logged, shown as another rider
  EXPECT_EQ(image(second).sprite, "icon2");
  EXPECT_EQ(countOf(LogKind::Warning, "icon type 7 for Me shown as 2"), 1);
}

// The point is a fraction of the map from its lower-left corner; its y comes from world z, not
// world y.
struct MapCase {
  glm::vec3 world;
  glm::vec2 point;
};

class MinimapPlacement : public MinimapTest, public ::testing::WithParamInterface<MapCase> {};

TEST_P(MinimapPlacement, IconSitsAtTheWorldPositionMappedOntoTheMap) {
  const MapCase& c = GetParam();
  // The icon is shown while the object is still at the origin, map point (0, 0.5). The move comes
  // afterwards, so the frame has to carry it over.
  SceneObject& object = rider("Rider", {0, 0, 0});
  SceneObject* icon = map->show(object, 2);
  object.localPosition = c.world;
  engine().frame();
  const Rect r = image(icon).canvasRect();
  // 24 × 24 icon centred on the point inside the 400 × 300 picture at (100, 50).
  EXPECT_NEAR(r.x + r.width / 2, 100.0f + 400.0f * c.point.x, 1e-3f);
  // For world z = 50 the fraction is (50 + 100) / 200 = 0.75, which puts the centre at 50 + 300 ×
  // 0.75 = 275.
  EXPECT_NEAR(r.y + r.height / 2, 50.0f + 300.0f * c.point.y, 1e-3f);
  EXPECT_FLOAT_EQ(r.width, 24.0f);
}

INSTANTIATE_TEST_SUITE_P(Points, MinimapPlacement,
                         ::testing::Values(MapCase{{0, 0, -100}, {0.0f, 0.0f}}, MapCase{{200, 0, 100}, {1.0f, 1.0f}},
                                           MapCase{{50, 7, 50}, {0.25f, 0.75f}},  // height plays no part
                                           MapCase{{150, 0, -50}, {0.75f, 0.25f}},
                                           MapCase{{-500, 0, 900}, {0.0f, 1.0f}}));  // off the map: at its edge

TEST_F(MinimapTest, IconsFollowTheirObjectEveryFrame) {
  SceneObject& object = rider("Rider", {0, 0, 0});
  SceneObject* icon = map->show(object, 1);
  for (float x : {20.0f, 40.0f, 100.0f}) {
    object.localPosition.x = x;
    engine().frame();
    // The map point is held in the icon's anchors: x = 20 gives 20 / 200 = 0.1, and z = 0 lies
    // midway between -100 and 100.
    EXPECT_FLOAT_EQ(image(icon).rect.anchorMin.x, x / 200.0f);
    EXPECT_FLOAT_EQ(image(icon).rect.anchorMin.y, 0.5f);
  }
}

TEST_F(MinimapTest, HideRemovesTheIconAndKeepsTheOthersInOrder) {
  SceneObject& a = rider("A", {});
  SceneObject& b = rider("B", {});
  SceneObject& c = rider("C", {});
  map->show(a, 1);
  SceneObject* iconB = map->show(b, 2);
  map->show(c, 2);
  map->hide(b);
  EXPECT_FALSE(iconB->activeSelf());  // gone from view at once
  EXPECT_EQ(map->iconOf(b), nullptr);
  map->hide(b);  // already hidden: nothing
  engine().frame();
  // The names are read after a frame, when the hidden icon has left the container. Showing B again
  // appends a new icon at the end instead of returning it to its old place.
  EXPECT_EQ(iconNames(), (std::vector<std::string>{"A Icon", "C Icon"}));
  map->show(b, 2);
  EXPECT_EQ(iconNames(), (std::vector<std::string>{"A Icon", "C Icon", "B Icon"}));
}

TEST_F(MinimapTest, IconsOfDestroyedObjectsDisappear) {
  SceneObject& a = rider("A", {});
  SceneObject& b = rider("B", {});
  map->show(a, 1);
  map->show(b, 2);
  engine().frame();
  b.destroy();
  engine().frame();  // b goes at the end of this frame
  engine().frame();  // its icon is removed in the next one
  EXPECT_EQ(iconNames(), (std::vector<std::string>{"A Icon"}));
  EXPECT_NE(map->iconOf(a), nullptr);
}

TEST_F(MinimapTest, IconOfAnInactiveObjectIsHiddenUntilItIsActiveAgain) {
  SceneObject& object = rider("Rider", {});
  SceneObject* icon = map->show(object, 2);
  // The icon object is kept and only switched off, so the same pointer stays valid through both
  // changes.
  object.setActive(false);
  engine().frame();
  EXPECT_FALSE(icon->activeSelf());
  object.setActive(true);
  engine().frame();
  EXPECT_TRUE(icon->activeSelf());
}

TEST_F(MinimapTest, WithoutAContainerNothingIsShownAndItIsLogged) {
  map->icons = nullptr;
  SceneObject& object = rider("Rider", {});
  EXPECT_EQ(map->show(object, 1), nullptr);
  EXPECT_EQ(countOf(LogKind::Error, "no icon container to show Rider"), 1);
  // The per-frame update also has to run with a null container.
  engine().frame();
}

// The world area has no extent, so the usual fraction would divide by zero, for x as (123 - 5) /
// 0. Each axis gives 0.5 instead.
TEST_F(MinimapTest, AFlatMapPutsIconsOnItsMiddleLine) {
  map->worldMin = {5.0f, 5.0f};
  map->worldMax = {5.0f, 5.0f};
  const glm::vec2 point = map->mapPoint({123.0f, 0.0f, -7.0f});
  EXPECT_EQ(point, glm::vec2(0.5f, 0.5f));
}

}  // namespace
}  // namespace rs
