// Scene objects: hierarchy, child paths, lookup, transforms, messages by name, weak references and templates.
#include "platform/core/SceneObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include <glm/gtc/quaternion.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Template.h"
#include "support/EngineFixture.h"

namespace rs::test {
namespace {

using ::testing::ElementsAre;

// Wide enough for the rounding of single-precision rotations at coordinates of this size.
constexpr float kTolerance = 1e-4f;

void expectNear(const glm::vec3& actual, const glm::vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance);
  EXPECT_NEAR(actual.y, expected.y, kTolerance);
  EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

/// Same rotation (q and -q are the same rotation).
void expectSameRotation(const glm::quat& actual, const glm::quat& expected) {
  // For unit quaternions the dot product is the cosine of half the angle between the rotations,
  // and the absolute value folds q and -q together. Near 1 the cosine is flat, so this tolerance
  // admits a difference of about 1.6 degrees.
  EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, kTolerance);
}

// The axis must have unit length; glm doesn't normalise it, and a longer one would give a
// quaternion that isn't a rotation.
glm::quat degreesAbout(float degrees, const glm::vec3& axis) { return glm::angleAxis(glm::radians(degrees), axis); }

// Names come in sibling order, so the ordering tests can compare whole lists.
std::vector<std::string> childNames(const SceneObject& object) {
  std::vector<std::string> names;
  for (const auto& c : object.children()) names.push_back(c->name());
  return names;
}

class SceneObjectTest : public EngineFixture {};

// ---- hierarchy ----

TEST_F(SceneObjectTest, ChildPathsFindDescendantsInactiveOnesIncluded) {
  auto& rig = SceneObject::create("Rig");
  auto& offset = SceneObject::create("Camera Offset", &rig);
  auto& camera = SceneObject::create("Main Camera", &offset);
  auto& hidden = SceneObject::create("Hidden", &rig);
  auto& deep = SceneObject::create("Deep", &hidden);
  hidden.setActive(false);

  struct Case {
    const char* path;
    SceneObject* expected;
  };
  const Case cases[] = {
      {"Camera Offset/Main Camera", &camera},
      {"Camera Offset", &offset},
      {"Hidden/Deep", &deep},
      {"Camera Offset/Missing", nullptr},
      {"Missing/Main Camera", nullptr},
      {"Main Camera", nullptr},  // a grandchild is not a child
      {"", nullptr},
  };
  // A path is followed one child name per slash, starting at the direct children of `rig`. A
  // missing step anywhere, or an empty path, gives null, and the inactive "Hidden" doesn't block
  // the way to "Deep".
  for (const auto& c : cases) EXPECT_EQ(rig.findChild(c.path), c.expected) << '"' << c.path << '"';
  // path() starts at the root's own name, whereas a path for findChild leaves out the object it is
  // asked on.
  EXPECT_EQ(camera.path(), "Rig/Camera Offset/Main Camera");
  EXPECT_EQ(camera.parent(), &offset);
}

TEST_F(SceneObjectTest, FindByNameSeesActiveObjectsOfTheSceneAndPersistentOnes) {
  auto& root = SceneObject::create("Root");
  // The inner create makes Middle under Root first, and its result becomes the parent of Deep.
  SceneObject::create("Deep", &SceneObject::create("Middle", &root));
  auto& off = SceneObject::create("Off");
  off.setActive(false);
  SceneObject::create("UnderOff", &off);
  SceneObject::create("Kept").markPersistent();

  EXPECT_EQ(SceneObject::find("Deep"), root.findChild("Middle/Deep"));
  EXPECT_NE(SceneObject::find("Kept"), nullptr);
  EXPECT_EQ(SceneObject::find("Off"), nullptr);
  // UnderOff is active by its own flag; it is the inactive parent that hides it from find.
  EXPECT_EQ(SceneObject::find("UnderOff"), nullptr);
  EXPECT_EQ(SceneObject::find("Nobody"), nullptr);
  // The scene's own find takes a flag that lets inactive objects through, which the static find
  // above does not use.
  EXPECT_EQ(SceneManager::activeScene().find("Off", true), &off);

  root.destroy();
  // Destruction waits for the end of the frame, and it takes Deep, two levels down, along with the
  // root.
  runFrames(1);
  EXPECT_EQ(SceneObject::find("Deep"), nullptr);
}

TEST_F(SceneObjectTest, FindWithTagSkipsInactiveObjects) {
  auto& a = SceneObject::create("A");
  a.tag = "Player";
  // A is inactive but made first, so a search that forgot to check would return it ahead of B. B
  // sits below a holder to show that the search goes deeper than the roots.
  a.setActive(false);
  auto& b = SceneObject::create("B", &SceneObject::create("Holder"));
  b.tag = "Player";
  EXPECT_EQ(SceneObject::findWithTag("Player"), &b);
  b.setActive(false);
  EXPECT_EQ(SceneObject::findWithTag("Player"), nullptr);
}

TEST_F(SceneObjectTest, SiblingOrderCanBeChanged) {
  auto& parent = SceneObject::create("Parent");
  for (const char* name : {"a", "b", "c", "d"}) SceneObject::create(name, &parent);
  SceneObject& c = *parent.findChild("c");
  EXPECT_EQ(c.siblingIndex(), 2);

  c.setSiblingIndex(0);
  EXPECT_THAT(childNames(parent), ElementsAre("c", "a", "b", "d"));
  c.setAsLastSibling();
  EXPECT_THAT(childNames(parent), ElementsAre("a", "b", "d", "c"));
  // Indices out of range are clamped: 99 means last here, and -5 below means first.
  parent.findChild("a")->setSiblingIndex(99);
  EXPECT_THAT(childNames(parent), ElementsAre("b", "d", "c", "a"));
  parent.findChild("a")->setSiblingIndex(-5);
  EXPECT_THAT(childNames(parent), ElementsAre("a", "b", "d", "c"));
  // The index counts places after the object has been taken out: a, b, d, c without a is b, d, c,
  // and inserting at 2 gives b, d, a, c.
  parent.findChild("a")->setSiblingIndex(2);
  EXPECT_THAT(childNames(parent), ElementsAre("b", "d", "a", "c"));
  parent.findChild("a")->setSiblingIndex(0);
  // Moving an object to the place it already holds must leave the order as it is.
  parent.findChild("a")->setSiblingIndex(0);
  EXPECT_THAT(childNames(parent), ElementsAre("a", "b", "d", "c"));
  EXPECT_EQ(parent.child(1)->name(), "b");
  // Reading is stricter than moving: an index past the end gives null instead of the nearest
  // child.
  EXPECT_EQ(parent.child(4), nullptr);

  auto& firstRoot = SceneObject::create("Root1");
  auto& secondRoot = SceneObject::create("Root2");
  // Roots have a sibling order too. Taking the first root's index pushes that root one place back.
  secondRoot.setSiblingIndex(firstRoot.siblingIndex());
  EXPECT_LT(secondRoot.siblingIndex(), firstRoot.siblingIndex());
}

TEST_F(SceneObjectTest, SetParentRefusesCycles) {
  auto& a = SceneObject::create("A");
  auto& b = SceneObject::create("B", &a);
  auto& c = SceneObject::create("C", &b);
  // C is below A, so this would close a loop, and walks up the parents, such as the one behind
  // path(), would never end. The call is ignored, as is making an object its own parent.
  a.setParent(&c);
  a.setParent(&a);
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_EQ(c.path(), "A/B/C");
  c.setParent(nullptr);
  EXPECT_EQ(c.parent(), nullptr);
  EXPECT_EQ(b.childCount(), 0u);
  // An object detached from its parent becomes a root of the scene and can still be found there.
  EXPECT_EQ(SceneObject::find("C"), &c);
}

TEST_F(SceneObjectTest, ActiveInHierarchyFollowsEveryParent) {
  auto& a = SceneObject::create("A");
  auto& b = SceneObject::create("B", &a);
  auto& c = SceneObject::create("C", &b);
  a.setActive(false);
  // The object's own flag isn't touched by hiding a parent; that is why showing the parent again
  // restores the earlier state without further calls.
  EXPECT_TRUE(c.activeSelf());
  EXPECT_FALSE(c.activeInHierarchy());
  a.setActive(true);
  EXPECT_TRUE(c.activeInHierarchy());

  // Asked again and again between changes of flags and parents, the answer follows every change.
  auto& off = SceneObject::create("Off");
  off.setActive(false);
  // Asks before the change so that any remembered answer exists and could go stale, then twice
  // after it, to check both the fresh answer and a repeated one. Steps build on each other, so
  // their order matters.
  const auto step = [&](const char* what, const std::function<void()>& change, bool expected) {
    EXPECT_EQ(c.activeInHierarchy(), c.activeInHierarchy()) << what;
    change();
    EXPECT_EQ(c.activeInHierarchy(), expected) << what;
    EXPECT_EQ(c.activeInHierarchy(), expected) << what << ", asked again";
  };
  step("moved under an inactive parent", [&] { b.setParent(&off); }, false);
  step("that parent shown", [&] { off.setActive(true); }, true);
  step("moved back", [&] { b.setParent(&a); }, true);
  step("a grandparent hidden", [&] { a.setActive(false); }, false);
  // At this point a is hidden and b is below it; leaving b frees c from both.
  step("made a root", [&] { c.setParent(nullptr); }, true);
  step("hidden itself", [&] { c.setActive(false); }, false);
  // Sets c active again but places it under the inactive b. Marking it persistent then detaches it
  // into a root of its own, so b no longer counts and the answer is true.
  step("kept across scenes", [&] {
    c.setActive(true);
    b.setActive(false);
    c.setParent(&b);
    c.markPersistent();
  }, true);
}

TEST_F(SceneObjectTest, GetComponentInChildrenSkipsInactiveUnlessAsked) {
  auto& root = SceneObject::create("Root");
  auto& hidden = SceneObject::create("Hidden", &root);
  auto& probe = hidden.addComponent<Probe>();
  hidden.setActive(false);
  EXPECT_EQ(root.getComponentInChildren<Probe>(), nullptr);
  EXPECT_EQ(root.getComponentInChildren<Probe>(true), &probe);
  std::vector<Probe*> all;
  SceneObject::create("Other", &root).addComponent<Probe>();
  root.getComponentsInChildren(all);
  // The plural form also returns the probe on the hidden object without being asked to, unlike the
  // singular form above.
  EXPECT_EQ(all.size(), 2u);
}

// ---- transforms ----

class TransformTest : public EngineFixture {
 protected:
  // A parent 10 units along x, turned 90° about y and scaled 2.
  TransformTest() : parent(SceneObject::create("Parent")) {
    parent.localPosition = {10, 0, 0};
    // A quarter turn about y takes +x to -z and +z to +x, which is what the expected numbers in
    // these tests rest on.
    parent.localRotation = degreesAbout(90, {0, 1, 0});
    parent.localScale = glm::vec3(2.0f);
  }
  SceneObject& parent;
};

TEST_F(TransformTest, WorldValuesCombineTheParentsRotationScaleAndPosition) {
  auto& child = SceneObject::create("Child", &parent);
  child.localPosition = {1, 0, 0};
  child.localRotation = degreesAbout(90, {1, 0, 0});
  auto& grandchild = SceneObject::create("Grandchild", &child);
  grandchild.localPosition = {0, 0, 1};

  // The child's (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 0, -2) and then moved by (10, 0,
  // 0). Scaling comes first, then rotation, then position.
  expectNear(child.position(), {10, 0, -2});
  // The parent's rotation stands on the left, so the child's own turn is applied first.
  expectSameRotation(child.rotation(), degreesAbout(90, {0, 1, 0}) * degreesAbout(90, {1, 0, 0}));
  // Forward is +z. The child's quarter turn about x takes it to -y, which the parent's turn about
  // y leaves alone.
  expectNear(child.forward(), {0, -1, 0});
  // The grandchild sits one child unit along the child's forward, scaled by the parent's 2.
  expectNear(grandchild.position(), glm::vec3(10, 0, -2) + 2.0f * child.forward());
  // The matrix and position() are two routes to the same point and must agree.
  expectNear(glm::vec3(child.localToWorld() * glm::vec4(0, 0, 0, 1)), child.position());
}

TEST_F(TransformTest, SettingAWorldPositionUnderAParentRoundTrips) {
  auto& child = SceneObject::create("Child", &parent);
  child.setPosition({3, 4, 5});
  expectNear(child.position(), {3, 4, 5});
  // The way back undoes each step in reverse: (3, 4, 5) less (10, 0, 0) is (-7, 4, 5), turned back
  // it is (-5, 4, -7), and halved it is (-2.5, 2, -3.5).
  expectNear(child.localPosition, {-2.5f, 2, -3.5f});
  child.setRotation(degreesAbout(30, {0, 0, 1}));
  expectSameRotation(child.rotation(), degreesAbout(30, {0, 0, 1}));

  // Under a container at the origin the world values are the local ones; once it moves they are not.
  auto& box = SceneObject::create("Box");
  auto& inside = SceneObject::create("Inside", &box);
  inside.setPosition({1, 2, 3});
  inside.setRotation(degreesAbout(40, {0, 1, 0}));
  expectNear(inside.localPosition, {1, 2, 3});
  expectSameRotation(inside.localRotation, degreesAbout(40, {0, 1, 0}));
  box.localPosition = {10, 0, 0};
  box.localRotation = degreesAbout(90, {0, 1, 0});
  // The local values stay as set while the box moves: (1, 2, 3) turns to (3, 2, -1) and ends at
  // (13, 2, -1).
  expectNear(inside.position(), glm::vec3(10, 0, 0) + degreesAbout(90, {0, 1, 0}) * glm::vec3(1, 2, 3));
  // This is the box's own origin, so the local position must come out as zero; the rotation set
  // below equals the box's, so its local value must be the identity.
  inside.setPosition({10, 0, 0});
  expectNear(inside.localPosition, {0, 0, 0});
  inside.setRotation(degreesAbout(90, {0, 1, 0}));
  expectSameRotation(inside.localRotation, glm::quat(1, 0, 0, 0));
}

TEST_F(TransformTest, SetParentKeepsTheWorldPoseUnlessToldNot) {
  auto& object = SceneObject::create("Object");
  object.localPosition = {3, 4, 5};
  object.localRotation = degreesAbout(30, {0, 0, 1});

  // Keeping the world pose means rewriting the local values, as the new parent is moved, turned
  // and scaled.
  object.setParent(&parent);
  expectNear(object.position(), {3, 4, 5});
  expectSameRotation(object.rotation(), degreesAbout(30, {0, 0, 1}));
  EXPECT_EQ(object.parent(), &parent);

  object.setParent(nullptr);
  expectNear(object.position(), {3, 4, 5});
  expectNear(object.localPosition, {3, 4, 5});

  // With false the local values are kept and the object jumps instead: (3, 4, 5) turns to (5, 4,
  // -3), doubles to (10, 8, -6) and lands at (20, 8, -6).
  object.setParent(&parent, false);
  expectNear(object.localPosition, {3, 4, 5});
  expectNear(object.position(), glm::vec3(10, 0, 0) + 2.0f * (degreesAbout(90, {0, 1, 0}) * glm::vec3(3, 4, 5)));
}

TEST_F(TransformTest, MarkingAChildPersistentKeepsItsWorldPose) {
  auto& child = SceneObject::create("Child", &parent);
  child.localPosition = {1, 0, 0};
  SceneObject::create("Grandchild", &child);
  const glm::vec3 before = child.position();
  const glm::quat turned = child.rotation();
  // A persistent object can't stay under a parent bound to the scene, so it becomes a root, and
  // its local values have to take over what the parent contributed. Descendants go with it; the
  // old parent is unaffected.
  child.markPersistent();
  EXPECT_EQ(child.parent(), nullptr);
  EXPECT_TRUE(child.isPersistent());
  EXPECT_TRUE(child.findChild("Grandchild")->isPersistent());
  EXPECT_FALSE(parent.isPersistent());
  expectNear(child.position(), before);
  expectSameRotation(child.rotation(), turned);
}

TEST_F(TransformTest, EulerAnglesReadBackWhatWasSet) {
  // Each is pitch, heading and roll in degrees. Pitch stays within 90 either way and the others
  // within 180, so every rotation has a single reading and can be compared number by number.
  const glm::vec3 cases[] = {{10, 20, 30}, {-45, 170, -100}, {0, -179, 0}, {60, 0, 0}, {0, 0, 120}, {-80, 45, 10}};
  auto& child = SceneObject::create("Child", &parent);
  for (const auto& degrees : cases) {
    SCOPED_TRACE(testing::Message() << degrees.x << ", " << degrees.y << ", " << degrees.z);
    child.setEulerAngles(degrees);
    expectNear(child.eulerAngles(), degrees);
  }
  // Heading is about y, then pitch about x, then roll about z.
  child.setEulerAngles({30, 90, 0});
  // The expected value leaves out the parent's turn: these angles describe the world rotation, not
  // the local one.
  expectSameRotation(child.rotation(), degreesAbout(90, {0, 1, 0}) * degreesAbout(30, {1, 0, 0}));
  // Straight up the heading and roll axes meet; the angles read back give the same rotation.
  child.setEulerAngles({90, 40, 10});
  const glm::quat upright = child.rotation();
  // At a pitch of 90 many heading and roll pairs describe one rotation, so the numbers may differ
  // from those set, and the rotations are compared instead.
  child.setEulerAngles(child.eulerAngles());
  expectSameRotation(child.rotation(), upright);
}

// ---- messages by name ----

TEST_F(SceneObjectTest, SendMessageReachesEveryComponentOfThatObjectOnly) {
  auto& object = SceneObject::create("Target");
  object.addComponent<Probe>(&journal, "a");
  object.addComponent<Probe>(&journal, "b");
  SceneObject::create("Child", &object).addComponent<Probe>(&journal, "child");

  EXPECT_TRUE(object.sendMessage("ping", "arg"));
  // Awake runs inside addComponent, hence the three entries ahead of the message. Components hear
  // it in the order they were added, and the child doesn't hear it.
  EXPECT_THAT(journal.in(-1), ElementsAre("a:awake", "b:awake", "child:awake", "a:ping", "b:ping"));
  // With two components of the type, getComponent gives the first one added.
  EXPECT_EQ(object.getComponent<Probe>()->lastArgument, "arg");
  // The result tells whether anything received the message. A miss isn't logged, so a caller who
  // cares has to look at the result.
  EXPECT_FALSE(object.sendMessage("nobodyHasThis"));
  EXPECT_FALSE(SceneObject::create("Empty").sendMessage("ping"));
  EXPECT_TRUE(linesOf(LogKind::Warning).empty());
  EXPECT_TRUE(linesOf(LogKind::Error).empty());
}

TEST_F(SceneObjectTest, BroadcastMessageReachesTheObjectAndEveryDescendant) {
  auto& container = SceneObject::create("Container");
  container.addComponent<Probe>(&journal, "container");
  auto& row = SceneObject::create("Row", &container);
  SceneObject::create("Plain", &row);  // no receiver here
  SceneObject::create("Cell", &row).addComponent<Probe>(&journal, "cell");
  SceneObject::create("Other", &container).addComponent<Probe>(&journal, "other");
  SceneObject::create("Outside").addComponent<Probe>(&journal, "outside");
  // Drops the awake entries, which fall under frame -1 just like the messages sent below.
  journal.clear();

  container.broadcastMessage("ping", "x");
  // Depth first, parents before their children: Row's cell is reached before Other, and rows
  // without a receiver are passed through. Outside isn't below the container and hears nothing.
  EXPECT_THAT(journal.in(-1), ElementsAre("container:ping", "cell:ping", "other:ping"));
  journal.clear();
  container.broadcastMessage("nobodyHasThis");
  EXPECT_TRUE(journal.entries().empty());
  EXPECT_TRUE(linesOf(LogKind::Warning).empty());
}

TEST_F(SceneObjectTest, AThrowingReceiverIsLoggedAndTheOthersStillHearTheMessage) {
  auto& container = SceneObject::create("Container");
  SceneObject::create("Bad", &container).addComponent<Probe>(&journal, "bad");
  SceneObject::create("Good", &container).addComponent<Probe>(&journal, "good");
  journal.clear();
  container.broadcastMessage("fail");
  EXPECT_THAT(journal.in(-1), ElementsAre("bad:fail", "good:fail"));
  const auto failures = linesOf(LogKind::Exception, "boom");
  // Both receivers throw. Two failures prove that the first one didn't end the broadcast.
  ASSERT_EQ(failures.size(), 2u);
  // The trace joins the component's type and the message name.
  EXPECT_EQ(failures[0].trace, "Probe.fail\n");
}

// ---- weak references ----

TEST_F(SceneObjectTest, ReferencesGoNullOnceTheObjectIsDestroyed) {
  auto& parent = SceneObject::create("Parent");
  auto& child = SceneObject::create("Child", &parent);
  auto& probe = child.addComponent<Probe>();
  // References can be made from an object or from a pointer, and a null pointer gives an empty
  // one.
  ObjectRef parentRef(parent);
  ObjectRef childRef(&child);
  ComponentRef<Probe> probeRef(&probe);
  EXPECT_EQ(childRef.get(), &child);
  EXPECT_EQ(probeRef.get(), &probe);
  EXPECT_TRUE(childRef == ObjectRef(child));
  EXPECT_FALSE(ObjectRef(nullptr));
  EXPECT_FALSE(ComponentRef<Probe>(nullptr));

  parent.destroy();
  // The child was not destroyed directly; it goes with its parent, but no sooner than the frame's
  // end. Until then the reference still yields the object.
  EXPECT_TRUE(childRef);  // until the end of the frame
  runFrames(1);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(probeRef);
  // Called by name to look at the pointer itself; writing an ordinary arrow expression here would
  // dereference null.
  EXPECT_EQ(probeRef.operator->(), nullptr);
}

// ---- templates and resources ----

TEST_F(SceneObjectTest, ATemplateBuildsANamedCopyEachTimeItIsInstantiated) {
  // The builder receives a root that already exists and fills it in. It runs once per instantiate,
  // so copies share no objects.
  Resources::add("Prefabs/MusicPlayer", [&](SceneObject& root) {
    auto& panel = SceneObject::create("Panel", &root);
    SceneObject::create("List", &panel).addComponent<Probe>(&journal, "list");
  });
  const Template* prefab = Resources::load("Prefabs/MusicPlayer");
  ASSERT_NE(prefab, nullptr);
  EXPECT_EQ(Resources::load("Prefabs/Nothing"), nullptr);

  SceneObject& first = prefab->instantiate();
  SceneObject& second = prefab->instantiate();
  // The name comes from the last part of the resource path, with "(Clone)" added.
  EXPECT_EQ(first.name(), "MusicPlayer(Clone)");
  EXPECT_NE(&first, &second);
  EXPECT_NE(first.findChild("Panel/List"), second.findChild("Panel/List"));
  EXPECT_EQ(first.scene(), &SceneManager::activeScene());
  // Awake has run by the time instantiate returns, while Start has to wait for the next frame.
  EXPECT_EQ(journal.count("list:awake"), 2);
  runFrames(1);
  EXPECT_EQ(journal.count("list:start"), 2);

  auto& holder = SceneObject::create("Holder");
  holder.localPosition = {5, 0, 0};
  holder.localRotation = degreesAbout(90, {0, 1, 0});
  // The position given is a world position: the copy ends at (1, 2, 3) although its holder is
  // moved and turned.
  SceneObject& placed = prefab->instantiate(&holder, {1, 2, 3});
  EXPECT_EQ(placed.parent(), &holder);
  expectNear(placed.position(), {1, 2, 3});
}

TEST_F(SceneObjectTest, AThrowingTemplateBuilderIsLoggedAndTheRootStillExists) {
  Resources::add("Broken", [](SceneObject& root) {
    SceneObject::create("Half", &root);
    throw std::runtime_error("builder broke");
  });
  // instantiate returns a reference even when the builder throws, so the caller gets a root
  // holding whatever was built before the failure.
  SceneObject& root = Resources::load("Broken")->instantiate();
  EXPECT_EQ(root.name(), "Broken(Clone)");
  EXPECT_NE(root.findChild("Half"), nullptr);
  const auto failures = linesOf(LogKind::Exception, "builder broke");
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].trace, "Template.Broken\n");
}

TEST_F(SceneObjectTest, ResourcesAreForgottenWithTheEngine) {
  Resources::add("Prefabs/Thing", [](SceneObject&) {});
  // Templates belong to the running engine, so anything registered before a restart has to be
  // added again.
  restartEngine({});
  EXPECT_EQ(Resources::load("Prefabs/Thing"), nullptr);
}

}  // namespace
}  // namespace rs::test

namespace rs::test {
namespace {

// Under a plain container the world transform is the local one; a container that moves, turns or scales (or one
// above it that does) still carries its children along, also once it stops being plain.
TEST_F(SceneObjectTest, WorldTransformsUnderPlainContainersAndUnderPlacedOnes) {
  SceneObject& outer = SceneObject::create("outer");
  SceneObject& box = SceneObject::create("box", &outer);
  SceneObject& rider = SceneObject::create("rider", &box);
  const glm::quat turn = glm::angleAxis(glm::radians(40.0f), glm::vec3(0, 1, 0));
  rider.setPosition({3.0f, 0.0f, 4.0f});
  rider.setRotation(turn);
  // Compared exactly, without a tolerance: under containers that place nothing, values must pass
  // through unchanged rather than pick up rounding from a transform and its inverse.
  EXPECT_EQ(rider.localPosition, glm::vec3(3.0f, 0.0f, 4.0f));
  EXPECT_EQ(rider.position(), glm::vec3(3.0f, 0.0f, 4.0f));
  EXPECT_TRUE(box.placesNothing());

  outer.localPosition = {10.0f, 0.0f, 0.0f};
  // The box's own values are still the defaults here, so the answer has to take in its parents as
  // well.
  EXPECT_FALSE(box.placesNothing()) << "a placed object above counts";
  const glm::vec3 moved = rider.position();
  EXPECT_NEAR(moved.x, 13.0f, 1e-5f);
  EXPECT_NEAR(moved.z, 4.0f, 1e-5f);
  box.localScale = glm::vec3(2.0f);
  // The box doubles the rider's local x and the outer container then moves it: 2 * 3 + 10 = 16.
  EXPECT_NEAR(rider.position().x, 16.0f, 1e-5f);
  // glm matrices are indexed by column, and the fourth column holds the translation.
  EXPECT_NEAR(rider.localToWorld()[3].x, 16.0f, 1e-5f);
  box.localRotation = turn;
  const glm::quat world = rider.rotation();
  // The box and the rider each turn 40 degrees about y, 80 in all. No absolute value is taken, so
  // the quaternion's sign has to match as well.
  EXPECT_NEAR(glm::dot(world, turn * turn), 1.0f, 1e-5f);
  // Setting a world position now has to undo a move, a scale and a turn spread over two levels, so
  // the round trip is compared within a tolerance.
  rider.setPosition({13.0f, 0.0f, 4.0f});
  EXPECT_NEAR(glm::length(rider.position() - glm::vec3(13.0f, 0.0f, 4.0f)), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace rs::test
