// The simple meshes a figure of the world is made of: a bike and its rider (or either alone), a rowing boat and its
// rower, a runner, a kart, a start gate or a plain box. A figure faces its object's +z; its coat colour tells the riders apart.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "render/WorldPicture.h"

namespace rs {
class SceneObject;
}

namespace rs::render {

enum class FigureKind { None, Bike, Bicycle, Cyclist, Boat, Runner, Kart, Gate, Block };

/// What `object` is drawn as, from its components: an animated model by its animation controller's name ("BikeRider",
/// "Rower", "Runner", "Kart..."; the parts "bike" and "rider" of a "...Rider" model apart), a trigger box as a gate,
/// another box collider as a block; None for the rest.
FigureKind figureKindOf(const SceneObject& object);
/// The coat colour of a figure: one of five by the number in its name ("Player 3(Clone)"), else by its place among
/// siblings of its name (copies of one template), else by its name.
glm::vec4 coatColour(const SceneObject& object);
/// Appends the meshes of a figure placed by `model` (the object's world matrix). Gates and blocks take their size
/// and centre from the box (object units).
void addFigure(FigureKind kind, const glm::mat4& model, const glm::vec4& coat, const glm::vec3& boxSize,
               const glm::vec3& boxCentre, std::vector<MeshDraw>& out);

}  // namespace rs::render
