// The video ride's slope graph: the route's height profile drawn into a texture along the bottom of the screen, each
// stretch coloured by its gradient, with a marker for every rider at its place on the profile.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/media/Texture.h"
#include "platform/ui/Widgets.h"

class ArPlayerMove;

class SlopeGraph : public rs::Behaviour<SlopeGraph> {
 public:
  static constexpr const char* kTypeName = "SlopeGraph";
  static const std::vector<rs::Operation<SlopeGraph>>& operations();

  /// Steeper than this (rise over run) a stretch is a climb, below its negative a descent.
  static constexpr float kSteep = 0.05f;
  /// Route metres cut off at the right edge.
  static constexpr float kCutOff = 20.0f;

  /// The strip that holds the graph and the markers; its own rectangle when not set.
  rs::ComponentRef<rs::Widget> graphPanel;
  rs::ComponentRef<rs::RawImage> slopeGraphImage;
  std::string playerMarkerSprite = "playerMarker";
  std::vector<glm::vec3> pathPoints;
  bool pathPointsChanged = true;
  int lineWidth = 6;
  int textureWidth = 256;
  int textureHeight = 100;
  std::shared_ptr<rs::Texture> slopeTexture;
  std::vector<float> distances;
  std::vector<float> elevations;
  float minElevation = 0.0f;
  float maxElevation = 0.0f;
  float maxDistance = 0.0f;
  float cachedGraphWidth = 0.0f;
  float cachedGraphHeight = 0.0f;
  std::vector<std::pair<rs::ComponentRef<ArPlayerMove>, rs::ComponentRef<rs::Image>>> playerMarkers;

  /// Destroys every slope graph: the ride has ended (called by the ride's driver, since a graph in a hidden HUD
  /// runs no step of its own).
  static void rideEnded();

  void awake() override;
  void start() override;
  /// The end of the ride, the line-width keys and the riders' markers.
  void update() override;
  /// Takes a new route from the driver and redraws.
  void lateUpdate() override;
  void onDestroy() override;

  /// Redraws the profile from `pathPoints`.
  void SetupGraph();
  /// Running distances along `points`, 0 for the first; empty for none.
  static std::vector<float> CalculateDistances(const std::vector<glm::vec3>& points);
  /// Height at `targetDistance` metres along the route: interpolated, the last height beyond the end, 0 without a
  /// route. O(log n).
  float GetElevationAtDistance(float targetDistance) const;
  /// Orange for a climb, translucent orange for a descent, yellow for the flat.
  static glm::vec4 GetColorForSlope(float slope);
  /// A line `lineWidth` pixels thick from (x0, y0) to (x1, y1), y upward from the texture's bottom row.
  void DrawLineOnTexture(int x0, int y0, int x1, int y1, const glm::vec4& color);
  void CreatePlayerMarker(ArPlayerMove& player);
  void UpdatePlayerMarkers();

  /// Draws the profile of `points` into `texture` (its size is kept) as the graph does, with its line width; for
  /// tools that want the picture without a ride.
  static void drawProfile(const std::vector<glm::vec3>& points, int lineWidth, rs::Texture& texture);

 private:
  rs::Widget* panel() const;
  void takeRoute();
  void changeLineWidth(int by);
  void followRiders();

  int seenPathVersion_ = -1;
  const void* seenPathOwner_ = nullptr;
};
