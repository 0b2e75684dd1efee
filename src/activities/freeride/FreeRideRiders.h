// The rider templates of the free ride rooms and what differs between them: where each carries its coat, where its
// camera sits in each view, and where its picture badge goes.
#pragma once

#include <array>
#include <memory>

#include <glm/glm.hpp>

#include "platform/core/Template.h"
#include "platform/media/Texture.h"

struct Material;

namespace rs {
class SceneObject;
}

namespace FreeRideRiders {

/// The three templates: [0] "Cyclist" with the coat on "Character/Cyclist_Mesh/Cyclist_body"; [1] "Rower" with
/// the coat as the 4th of the 4 materials of "Male"; [2] "Rider" with the coat on "Male_01". Each copy has a path
/// follower, a FreeMotionPlayerCtrl, an animated figure turned to face the way the rider goes, an inactive child
/// "Camera" in view "0", a name tag "NickName/name", a picture badge "avator" and a dump entry.
std::array<rs::Template, 3> models();
/// The coat material of a copy of template `prefab`; null when the copy lacks the child or the material.
Material* coatMaterial(rs::SceneObject& rider, int prefab);
/// Puts coat `index` of `coats` on a copy of template `prefab`. Throws std::out_of_range for an index outside
/// `coats` and std::runtime_error for a copy without its coat material.
void putOnCoat(rs::SceneObject& rider, int prefab, const std::vector<std::shared_ptr<const rs::Texture>>& coats,
               int index);

struct Place {
  glm::vec3 position;
  float headingDegrees;
};
/// The camera's local place in view `cameraType` ("0" or "1") on a rider of model kind `gameModel`; false for a
/// model kind without views.
bool cameraPlace(int gameModel, const std::string& cameraType, Place& place);
/// The badge's local position and size (world units, square) on a rider of model kind `gameModel`.
Place badgePlace(int gameModel, float& size);
/// `count` solid coat pictures of distinct colours.
std::vector<std::shared_ptr<const rs::Texture>> coats(int count);

}  // namespace FreeRideRiders
