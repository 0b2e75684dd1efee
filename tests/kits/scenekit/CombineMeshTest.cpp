// The mesh merger: one part per mesh holder in child order, in the object's space, each with its holder's
// material; the holders switched off, the merged mesh on the object and its collider.
#include <gtest/gtest.h>

#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "kits/scenekit/CombineMesh.h"
#include "kits/scenekit/MeshCollider.h"
#include "kits/scenekit/MeshFilter.h"
#include "kits/scenekit/MeshRenderer.h"
#include "platform/core/SceneObject.h"
#include "support/EngineFixture.h"

namespace {

class CombineMeshTest : public rs::test::EngineFixture {
 protected:
  std::shared_ptr<Material> material(const std::string& name) {
    auto m = std::make_shared<Material>();
    m->name = name;
    return m;
  }
  rs::SceneObject& holder(const std::string& name, rs::SceneObject& parent, const glm::vec3& at, bool drawn) {
    rs::SceneObject& o = rs::SceneObject::create(name, &parent);
    o.localPosition = at;
    o.addComponent<MeshFilter>().mesh = std::make_shared<Mesh>(Mesh::box(name, glm::vec3(2.0f)));
    if (drawn) o.addComponent<MeshRenderer>().materials = {material(name)};
    return o;
  }
};

TEST_F(CombineMeshTest, ThePartsOfTheChildrenBecomeSubMeshesOfOneMeshInTheObjectsSpace) {
  rs::SceneObject& group = rs::SceneObject::create("group");
  group.localPosition = {100.0f, 0.0f, 0.0f};
  group.localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  group.addComponent<MeshCollider>();
  rs::SceneObject& a = holder("a", group, {0.0f, 0.0f, 10.0f}, true);
  holder("hidden", group, {0.0f, 5.0f, 0.0f}, false);
  rs::SceneObject& b = holder("b", a, {3.0f, 0.0f, 0.0f}, true);
  group.addComponent<CombineMesh>();
  runFrames(1);

  const auto* filter = group.getComponent<MeshFilter>();
  ASSERT_NE(filter, nullptr);
  ASSERT_NE(filter->mesh, nullptr);
  const Mesh& merged = *filter->mesh;
  EXPECT_EQ(merged.name, "Combined");
  // Child order: a, its child b, then the holder without a renderer.
  ASSERT_EQ(merged.subMeshes.size(), 3u);
  EXPECT_EQ(merged.subMeshes[0].size(), 36u);
  EXPECT_EQ(merged.subMeshes[1].size(), 36u);
  EXPECT_TRUE(merged.subMeshes[2].empty());
  ASSERT_EQ(merged.vertices.size(), 16u);
  // Vertex 7 of a box is its (+x, +y, +z) corner: a's at (1, 1, 11), b's at (4, 1, 11) in the group's space.
  EXPECT_NEAR(glm::distance(merged.vertices[7], glm::vec3(1.0f, 1.0f, 11.0f)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(merged.vertices[15], glm::vec3(4.0f, 1.0f, 11.0f)), 0.0f, 1e-4f);
  EXPECT_EQ(merged.subMeshes[1].front(), 8u);

  const auto* renderer = group.getComponent<MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  EXPECT_TRUE(renderer->enabled);
  ASSERT_EQ(renderer->materials.size(), 3u);
  EXPECT_EQ(renderer->materials[0]->name, "a");
  EXPECT_EQ(renderer->materials[1]->name, "b");
  EXPECT_EQ(renderer->materials[2], nullptr);
  EXPECT_FALSE(a.getComponent<MeshRenderer>()->enabled);
  EXPECT_FALSE(b.getComponent<MeshRenderer>()->enabled);
  EXPECT_EQ(group.getComponent<MeshCollider>()->sharedMesh, filter->mesh);
}

TEST_F(CombineMeshTest, AnObjectWithoutMeshesGetsAnEmptyMergedMeshAndNoColliderIsMade) {
  rs::SceneObject& group = rs::SceneObject::create("empty");
  group.addComponent<CombineMesh>();
  runFrames(1);
  ASSERT_NE(group.getComponent<MeshFilter>(), nullptr);
  EXPECT_TRUE(group.getComponent<MeshFilter>()->mesh->vertices.empty());
  EXPECT_EQ(group.getComponent<MeshCollider>(), nullptr);
}

}  // namespace
