#include "activities/race/PkRiderModel.h"

#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "activities/race/endRankItem.h"
#include "activities/race/pkBikeManCtrl.h"
#include "activities/race/pkRankItem.h"
#include "kits/scenekit/Material.h"
#include "kits/scenekit/MeshFilter.h"
#include "kits/scenekit/MeshRenderer.h"
#include "kits/workout/HudLayout.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Watched.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Camera.h"
#include "platform/ui/PathFollower.h"
#include "platform/ui/Widgets.h"

namespace {

using rs::SceneObject;
using L = HudLayout;

const glm::vec3 kBodySize{0.7f, 1.8f, 1.8f};

void describeRider(const rs::ComponentRef<pkBikeManCtrl>& ref, nlohmann::ordered_json& out) {
  const pkBikeManCtrl* rider = ref.get();
  if (!rider) return;
  out["socketId"] = rider->socketId;
  out["isNpc"] = rider->isNpc;
  out["crossRankPanle"] = rider->crossRankPanle;
  out["isCompleteGame"] = rider->isCompleteGame;
  if (const auto* follower = rider->object().getComponent<rs::PathFollower>())
    out["travelled"] = std::round(follower->distanceTravelled() * 100.0) / 100.0;
}

void buildRider(SceneObject& root) {
  root.addComponent<rs::PathFollower>().enabled = false;
  root.addComponent<rs::Animator>().controller = "BikeRider";
  root.addComponent<rs::Rigidbody>().isKinematic = true;
  root.addComponent<rs::Collider>().box(kBodySize, {0.0f, kBodySize.y * 0.5f, 0.0f});
  auto& rider = root.addComponent<pkBikeManCtrl>();
  rs::ComponentRef<pkBikeManCtrl> ref(&rider);
  root.addComponent<rs::Watched>().describe = [ref](nlohmann::ordered_json& out) { describeRider(ref, out); };

  SceneObject& character = SceneObject::create("Character", &root);
  SceneObject& mesh = SceneObject::create("Cyclist_Mesh", &character);
  SceneObject& body = SceneObject::create("Cyclist_body", &mesh);
  body.addComponent<MeshFilter>().mesh = std::make_shared<Mesh>(Mesh::box("Cyclist_body", {0.4f, 0.7f, 0.3f},
                                                                          {0.0f, 1.3f, 0.0f}));
  auto material = std::make_shared<Material>();
  material->name = "Cyclist_body";
  body.addComponent<MeshRenderer>().materials = {material};

  // Behind and above the rider, looking along its lane (the model itself faces the other way).
  SceneObject& camera = SceneObject::create("Camera", &root);
  camera.localPosition = {-0.05f, 2.18f, 4.77f};
  camera.localRotation = glm::angleAxis(glm::radians(180.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  camera.addComponent<rs::Camera>();
  camera.setActive(false);

  SceneObject& tag = SceneObject::create("NickName", &root);
  tag.localPosition = {0.0f, 2.4f, 0.0f};
  auto& name = SceneObject::create("name", &tag).addComponent<rs::Text>();
  name.place({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {320.0f, 60.0f});
  name.fontSize = 28;
  rider.nickName = &name;
}

void buildRankRow(SceneObject& root) {
  auto& frame = root.addComponent<rs::Image>();
  frame.place({0, 1}, {0, 1}, {0, 1}, {0, 0}, {380, 76});
  frame.color = L::shade();
  auto& row = root.addComponent<pkRankItem>();
  row.index = &L::text("index", root, L::kLeft, L::kLeft, {10, 0}, {50, 70}, 34, "1");
  SceneObject& picture = L::object("avatar", root);
  row.avatar = &L::widget<rs::RawImage>(picture, L::kLeft, L::kLeft, {70, 0}, {64, 64});
  row.nickName = &L::text("nickName", root, L::kLeft, L::kLeft, {150, 0}, {220, 70}, 30);
  L::button("showMeCamera", root, L::kRight, L::kRight, {-4, 0}, {60, 60}, "camera",
            L::call(row, &pkRankItem::showMeCamera));
}

void buildResultRow(SceneObject& root) {
  auto& background = root.addComponent<rs::Image>();
  background.place({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {760, 90});
  background.color = {0.0f, 0.0f, 0.0f, 0.0f};
  auto& row = root.addComponent<endRankItem>();
  row.background = &background;
  row.index = &L::text("index", root, L::kLeft, L::kLeft, {20, 0}, {70, 80}, 40);
  SceneObject& picture = L::object("avatar", root);
  row.avatar = &L::widget<rs::RawImage>(picture, L::kLeft, L::kLeft, {110, 0}, {76, 76});
  row.nickName = &L::text("nickName", root, L::kLeft, L::kLeft, {210, 0}, {340, 80}, 36);
  row.spendTime = &L::text("spendTime", root, L::kRight, L::kRight, {-20, 0}, {180, 80}, 36);
}

}  // namespace

rs::Template pkRiderTemplate() { return rs::Template("PlayerPrefab", buildRider); }
rs::Template pkRankRowTemplate() { return rs::Template("PlayerRankPrefab", buildRankRow); }
rs::Template pkResultRowTemplate() { return rs::Template("endRankItem", buildResultRow); }
