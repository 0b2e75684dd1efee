/*
 * Draws a WorldPicture in a fixed order through one shader, whose uPattern picks the surface
 * treatment. The ground comes first, then solid ribbons, figures and scene meshes, and last the
 * shadows and see-through surfaces, which are blended. Fixed shapes are uploaded once, while
 * ribbons and scene meshes come from caches that upload on first use or after a change. Each use
 * sets a mark, and draw() ends by freeing the unmarked entries and clearing the marks. The drawing
 * helpers rely on draw() having bound the program and set the shared uniforms.
 */
#include "render/WorldPainter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "kits/scenekit/Mesh.h"

namespace rs::render {
namespace {

// The ground is centred on the eye, so its nearest edge lies 3000 away, which equals
// ViewCamera::kFar.
constexpr float kGroundSize = 6000.0f;
constexpr float kRibbonLift = 0.03f;
const glm::vec4 kGrass{0.42f, 0.62f, 0.3f, 1.0f};
const glm::vec4 kWater{0.18f, 0.42f, 0.62f, 1.0f};

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vLocal;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vLocal = aPosition.xz;
  vNormal = uNormalMatrix * aNormal;
  gl_Position = uViewProjection * world;
}
)";

// uPattern is 0 for plain surfaces, 1 for the ground, 2 for scene meshes and 3 for shadows, as
// passed to drawMesh(). Haze grows with distance from the eye: about 0.55 at 500 units, and held
// at 0.85 from roughly 1186 on, so far things keep a trace of their own colour.
const char* kFragmentShader = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vLocal;
uniform vec4 uColour;
uniform vec3 uLight;
uniform float uLightIntensity;
uniform vec3 uEye;
uniform vec3 uSky;
uniform int uPattern;
out vec4 fragColour;
void main() {
  vec3 n = normalize(vNormal);
  // A scene's mesh is lit on the side the eye sees, whichever way its triangles are wound.
  if (uPattern == 2 && dot(n, uEye - vWorld) < 0.0) n = -n;
  float light = 0.5 + 0.55 * uLightIntensity * max(dot(n, uLight), 0.0);
  vec3 c = uColour.rgb * light;
  float alpha = uColour.a;
  if (uPattern == 1) {
    // Fields of slightly different shades, so that motion over the ground shows.
    vec2 cell = floor(vWorld.xz / 12.0);
    c *= 0.94 + 0.06 * mod(cell.x + cell.y, 2.0);
  } else if (uPattern == 3) {
    // A shadow: dark in the middle of its square, fading out towards the rim.
    c = vec3(0.0);
    alpha *= 1.0 - smoothstep(0.25, 1.0, length(vLocal * 2.0));
  }
  float haze = 1.0 - exp(-length(vWorld - uEye) * 0.0016);
  fragColour = vec4(mix(c, uSky, clamp(haze, 0.0, 0.85)), alpha);
}
)";

// Six floats a vertex, position then normal. The stride in upload() and every division by 6 depend
// on this layout.
void vertex(std::vector<float>& out, glm::vec3 p, glm::vec3 n) {
  out.insert(out.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
}

// The corners must go round the edge, because the quad is split along a-c.
void face(std::vector<float>& out, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
  for (const glm::vec3& p : {a, b, c, a, c, d}) vertex(out, p, n);
}

std::vector<float> boxVertices() {
  std::vector<float> v;
  const float h = 0.5f;
  face(v, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
  face(v, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {0, 0, -1});
  face(v, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}, {1, 0, 0});
  face(v, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-1, 0, 0});
  face(v, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}, {0, 1, 0});
  face(v, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
  return v;
}

// Diameter and height are 1, so a model matrix scales it directly to size. Side normals point
// outwards at each vertex for smooth shading, while the caps repeat the rim points with vertical
// normals to keep the edge sharp. Each side adds 12 vertices, 288 in all.
std::vector<float> cylinderVertices() {
  std::vector<float> v;
  constexpr int kSides = 24;
  for (int i = 0; i < kSides; ++i) {
    const float a0 = glm::two_pi<float>() * static_cast<float>(i) / kSides;
    const float a1 = glm::two_pi<float>() * static_cast<float>(i + 1) / kSides;
    const glm::vec3 p0{0.5f * std::cos(a0), 0.0f, 0.5f * std::sin(a0)};
    const glm::vec3 p1{0.5f * std::cos(a1), 0.0f, 0.5f * std::sin(a1)};
    const glm::vec3 up{0.0f, 0.5f, 0.0f};
    vertex(v, p0 - up, glm::normalize(p0)); vertex(v, p1 + up, glm::normalize(p1)); vertex(v, p1 - up, glm::normalize(p1));
    vertex(v, p0 - up, glm::normalize(p0)); vertex(v, p0 + up, glm::normalize(p0)); vertex(v, p1 + up, glm::normalize(p1));
    vertex(v, up, {0, 1, 0}); vertex(v, p1 + up, {0, 1, 0}); vertex(v, p0 + up, {0, 1, 0});
    vertex(v, -up, {0, -1, 0}); vertex(v, p0 - up, {0, -1, 0}); vertex(v, p1 - up, {0, -1, 0});
  }
  return v;
}

// A point on the unit sphere is its own normal; halving it gives the position on a sphere of
// diameter 1. At the poles two corners of each quad coincide, so one of its triangles has no area
// and draws nothing.
std::vector<float> sphereVertices() {
  std::vector<float> v;
  constexpr int kRings = 12;
  constexpr int kSegments = 20;
  const auto point = [](int ring, int segment) {
    const float theta = glm::pi<float>() * static_cast<float>(ring) / kRings;
    const float phi = glm::two_pi<float>() * static_cast<float>(segment) / kSegments;
    return glm::vec3(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
  };
  for (int r = 0; r < kRings; ++r) {
    for (int s = 0; s < kSegments; ++s) {
      const glm::vec3 a = point(r, s), b = point(r + 1, s), c = point(r + 1, s + 1), d = point(r, s + 1);
      for (const glm::vec3& p : {a, c, b, a, d, c}) vertex(v, p * 0.5f, p);
    }
  }
  return v;
}

// This unit square serves both the ground and the shadows, each with its own model matrix.
std::vector<float> groundVertices() {
  std::vector<float> v;
  const float h = 0.5f;
  face(v, {-h, 0, h}, {h, 0, h}, {h, 0, -h}, {-h, 0, -h}, {0, 1, 0});
  return v;
}

/// The band along a ribbon's points, lifted a little over them, with (for a route) a skirt down to the ground on
/// each side so a climb reads as an embankment.
std::vector<float> ribbonVertices(const Ribbon& ribbon, float ground) {
  std::vector<float> v;
  const auto& points = *ribbon.points;
  const float width = ribbon.width;
  const bool closed = ribbon.closed;
  const std::size_t n = points.size();
  if (n < 2) return v;
  const std::size_t segments = closed ? n : n - 1;
  // The side vector at a point is taken across the line from its previous to its next neighbour,
  // so adjoining segments share the same edge points and leave no gap at a bend. An open ribbon's
  // ends use their single segment. Height is ignored to keep the band level across, and where no
  // horizontal direction remains, +z stands in. For (0,0,0), (0,0,10), (10,0,10) and width 4, the
  // middle point gets about (1.41, 0, -1.41).
  const auto sideAt = [&](std::size_t i) {
    const glm::vec3 prev = points[closed ? (i + n - 1) % n : (i == 0 ? 0 : i - 1)];
    const glm::vec3 next = points[closed ? (i + 1) % n : std::min(i + 1, n - 1)];
    glm::vec3 along = next - prev;
    along.y = 0.0f;
    if (glm::length(along) < 1e-6f) along = {0.0f, 0.0f, 1.0f};
    return glm::normalize(glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), along)) * (width * 0.5f);
  };
  for (std::size_t i = 0; i < segments; ++i) {
    // The index wraps only on the last segment of a closed ribbon, joining the last point to the
    // first.
    const std::size_t j = (i + 1) % n;
    const glm::vec3 lift{0.0f, kRibbonLift, 0.0f};
    const glm::vec3 a = points[i] + lift, b = points[j] + lift;
    const glm::vec3 sa = sideAt(i), sb = sideAt(j);
    face(v, a + sa, a - sa, b - sb, b + sb, {0, 1, 0});
    if (!ribbon.skirts) continue;
    for (float s : {1.0f, -1.0f}) {
      const glm::vec3 ta = a + sa * s, tb = b + sb * s;
      // The skirt's lower corners keep the x and z of the band's edge, so the walls are vertical.
      const glm::vec3 ga{ta.x, ground, ta.z}, gb{tb.x, ground, tb.z};
      const glm::vec3 normal = glm::normalize(sa * s);
      face(v, ga, gb, tb, ta, normal);
    }
  }
  return v;
}

/// The triangles of `mesh` with one flat normal each, sub-mesh after sub-mesh; `parts` gets each one's run of
/// vertices. Indices outside the vertex list drop their triangle.
std::vector<float> sceneMeshVertices(const Mesh& mesh, std::vector<std::pair<GLint, GLsizei>>& parts) {
  std::vector<float> v;
  parts.clear();
  const std::size_t n = mesh.vertices.size();
  for (const auto& indices : mesh.subMeshes) {
    const auto first = static_cast<GLint>(v.size() / 6);
    // One or two indices left over at the end form no triangle and are ignored.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
      if (indices[i] >= n || indices[i + 1] >= n || indices[i + 2] >= n) continue;
      const glm::vec3 a = mesh.vertices[indices[i]], b = mesh.vertices[indices[i + 1]], c = mesh.vertices[indices[i + 2]];
      const glm::vec3 cross = glm::cross(b - a, c - a);
      const float length = glm::length(cross);
      // A triangle without area has no normal of its own; pointing it up avoids dividing by zero.
      const glm::vec3 normal = length > 1e-12f && std::isfinite(length) ? cross / length : glm::vec3(0.0f, 1.0f, 0.0f);
      for (const glm::vec3& p : {a, b, c}) vertex(v, p, normal);
    }
    // An empty sub-mesh still gets an entry, so positions in `parts` keep matching sub-mesh
    // numbers.
    parts.emplace_back(first, static_cast<GLsizei>(v.size() / 6) - first);
  }
  return v;
}

// Hashes everything that shapes the ribbon's vertices, in order, by the bits of each float. Colour
// is left out because it is a uniform, so recolouring needs no new upload. A new input to
// ribbonVertices() has to be mixed in here too, or the cached mesh would go stale.
std::uint64_t fingerprintOf(const Ribbon& ribbon, float ground) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  const auto mix = [&h](float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    h = (h ^ bits) * 0x100000001b3ull;
  };
  for (const glm::vec3& p : *ribbon.points) {
    mix(p.x);
    mix(p.y);
    mix(p.z);
  }
  for (float f : {ribbon.width, ground, ribbon.closed ? 1.0f : 0.0f, ribbon.skirts ? 1.0f : 0.0f}) mix(f);
  return h ^ ribbon.points->size();
}

}  // namespace

WorldPainter::WorldPainter() : program_(kVertexShader, kFragmentShader) {
  box_ = upload(boxVertices());
  cylinder_ = upload(cylinderVertices());
  sphere_ = upload(sphereVertices());
  ground_ = upload(groundVertices());
  if (!program_.ok()) return;
  viewProjection_ = program_.uniform("uViewProjection");
  model_ = program_.uniform("uModel");
  normalMatrix_ = program_.uniform("uNormalMatrix");
  colour_ = program_.uniform("uColour");
  light_ = program_.uniform("uLight");
  lightIntensity_ = program_.uniform("uLightIntensity");
  eye_ = program_.uniform("uEye");
  sky_ = program_.uniform("uSky");
  pattern_ = program_.uniform("uPattern");
}

WorldPainter::~WorldPainter() {
  for (GpuMesh* m : {&box_, &cylinder_, &sphere_, &ground_}) release(*m);
  for (auto& [key, ribbon] : ribbons_) release(ribbon.mesh);
  for (auto& [key, mesh] : sceneMeshes_) release(mesh.mesh);
}

// The vertex array records the buffer and both attributes, so drawing needs only the vao. GpuMesh
// is a plain set of names that frees nothing by itself; whoever stores it must pass it to
// release().
WorldPainter::GpuMesh WorldPainter::upload(const std::vector<float>& data) {
  GpuMesh m;
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<const void*>(3 * sizeof(float)));
  glBindVertexArray(0);
  m.count = static_cast<GLsizei>(data.size() / 6);
  return m;
}

// GL ignores the name 0, so releasing a fresh or already released mesh does nothing.
void WorldPainter::release(GpuMesh& mesh) {
  glDeleteBuffers(1, &mesh.vbo);
  glDeleteVertexArrays(1, &mesh.vao);
  mesh = {};
}

// Entries are keyed by the address of the point list, and the fingerprint notices when the points
// there change. A new entry has vao 0, which forces the first upload. The reference holds until
// the entry is erased at the end of draw().
const WorldPainter::GpuMesh& WorldPainter::ribbonMesh(const Ribbon& ribbon, float groundHeight) {
  RibbonMesh& entry = ribbons_[ribbon.points];
  const std::uint64_t fingerprint = fingerprintOf(ribbon, groundHeight);
  if (entry.fingerprint != fingerprint || entry.mesh.vao == 0) {
    release(entry.mesh);
    entry.fingerprint = fingerprint;
    entry.mesh = upload(ribbonVertices(ribbon, groundHeight));
  }
  entry.used = true;
  return entry.mesh;
}

// The weak pointer lets the cache recognise a mesh without keeping it alive: once the mesh is
// gone, lock() gives null and no longer matches. `mesh` must not be null, as its first upload
// reads it.
const WorldPainter::SceneMesh& WorldPainter::sceneMesh(const std::shared_ptr<const ::Mesh>& mesh) {
  SceneMesh& entry = sceneMeshes_[mesh.get()];
  // A mesh is never changed once shown; another one at the same address is a new mesh.
  if (entry.source.lock() != mesh || entry.mesh.vao == 0) {
    release(entry.mesh);
    entry.source = mesh;
    entry.mesh = upload(sceneMeshVertices(*mesh, entry.parts));
  }
  entry.used = true;
  return entry;
}

// The inverse transpose keeps normals perpendicular to surfaces under uneven scaling: with x
// scaled by 2, a normal along (1, 1, 0) turns to (0.5, 1, 0). A negative `count` stands for the
// mesh's full vertex count.
void WorldPainter::drawMesh(const GpuMesh& mesh, const glm::mat4& model, const glm::vec4& colour, int pattern,
                            GLint first, GLsizei count) {
  const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
  glUniformMatrix4fv(model_, 1, GL_FALSE, glm::value_ptr(model));
  glUniformMatrix3fv(normalMatrix_, 1, GL_FALSE, glm::value_ptr(normal));
  glUniform4fv(colour_, 1, glm::value_ptr(colour));
  glUniform1i(pattern_, pattern);
  glBindVertexArray(mesh.vao);
  glDrawArrays(GL_TRIANGLES, first, count < 0 ? mesh.count : count);
}

// draw() calls this twice, and the alpha test puts each mesh in exactly one pass: 1.0 in the solid
// one, 0.4 in the see-through one. Within a pass meshes keep their list order, with no sorting by
// distance.
void WorldPainter::drawSceneMeshes(const WorldPicture& world, bool seeThrough) {
  for (const SceneMeshDraw& m : world.sceneMeshes) {
    if ((m.colour.a < 1.0f) != seeThrough) continue;
    const SceneMesh& mesh = sceneMesh(m.mesh);
    if (m.subMesh >= mesh.parts.size() || mesh.parts[m.subMesh].second == 0) continue;
    const auto [first, count] = mesh.parts[m.subMesh];
    drawMesh(mesh.mesh, m.model, m.colour, 2, first, count);
  }
}

void WorldPainter::drawRibbons(const WorldPicture& world, bool seeThrough) {
  // Over the ground they lie on.
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Negative offsets pull the ribbons slightly towards the eye in depth, so they win over surfaces
  // at nearly the same depth. The ribbon's points are already in world space, hence the identity
  // model.
  glPolygonOffset(-1.0f, -1.0f);
  for (const Ribbon& ribbon : world.ribbons)
    if ((ribbon.colour.a < 1.0f) == seeThrough)
      drawMesh(ribbonMesh(ribbon, world.groundHeight), glm::mat4(1.0f), ribbon.colour, 0);
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void WorldPainter::drawShadows(const WorldPicture& world) {
  for (const ShadowDraw& shadow : world.shadows)
    drawMesh(ground_, shadow.model, {0.0f, 0.0f, 0.0f, std::clamp(shadow.alpha, 0.0f, 1.0f)}, 3);
}

// Reading the mark also clears it, so an entry must be used again in the next draw() to survive
// that one. The GL objects are released before the erase, since erasing would lose their names.
template <class Cache>
void WorldPainter::releaseUnusedIn(Cache& cache) {
  for (auto it = cache.begin(); it != cache.end();) {
    if (std::exchange(it->second.used, false)) {
      ++it;
      continue;
    }
    release(it->second.mesh);
    it = cache.erase(it);
  }
}

void WorldPainter::releaseUnused() {
  // Lines and meshes no longer shown (a scene left) give their GL copies back.
  releaseUnusedIn(ribbons_);
  releaseUnusedIn(sceneMeshes_);
}

// Without a working program or a camera nothing happens, and the caches stay as they are. Nothing
// is cleared here either: colour and depth must be prepared beforehand.
void WorldPainter::draw(const WorldPicture& world) {
  if (!program_.ok() || !world.camera) return;
  const ViewCamera& camera = *world.camera;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  program_.use();
  const glm::mat4 viewProjection = camera.projection * camera.view;
  glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform3fv(light_, 1, glm::value_ptr(world.towardsLight));
  glUniform1f(lightIntensity_, world.lightIntensity);
  glUniform3fv(eye_, 1, glm::value_ptr(camera.position));
  // Far surfaces fade into the same colour as the background behind them.
  const glm::vec3 haze = world.sky ? kSky : world.clearColour;
  glUniform3fv(sky_, 1, glm::value_ptr(haze));

  if (world.ground != Ground::None) {
    // The ground follows the eye, so it reaches the horizon wherever the eye goes. It lies under everything, so it
    // leaves the depth alone: a scene's own ground at the same height is drawn over it.
    glm::mat4 model = glm::translate(glm::mat4(1.0f), {camera.position.x, world.groundHeight, camera.position.z});
    // Vertices are scaled first and moved second. The shader takes its field pattern from world
    // positions, so the 12-unit squares stay in place while the plane moves with the eye.
    model = glm::scale(model, {kGroundSize, 1.0f, kGroundSize});
    glDepthMask(GL_FALSE);
    drawMesh(ground_, model, world.ground == Ground::Water ? kWater : kGrass, 1);
    glDepthMask(GL_TRUE);
  }
  drawRibbons(world, false);
  for (const MeshDraw& m : world.meshes) {
    // Any kind other than Box and Cylinder is drawn as a sphere.
    const GpuMesh& mesh = m.mesh == MeshKind::Box ? box_ : m.mesh == MeshKind::Cylinder ? cylinder_ : sphere_;
    drawMesh(mesh, m.model, m.colour, 0);
  }
  drawSceneMeshes(world, false);

  // What is seen through comes last, over everything solid, and hides nothing behind it.
  glEnable(GL_BLEND);
  // Alpha has its own source factor of one, so an opaque target stays opaque: 0.5 over 1 gives 0.5
  // + 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  drawShadows(world);
  drawRibbons(world, true);
  drawSceneMeshes(world, true);
  // Depth writes must be on again for the next frame's solid surfaces, and for a depth clear to
  // take effect.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  // This waits until both passes have run, because a mesh used only in the see-through pass is
  // marked late.
  releaseUnused();
  glBindVertexArray(0);
  glDisable(GL_DEPTH_TEST);
}

}  // namespace rs::render
