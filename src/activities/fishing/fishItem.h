// A fish swimming in from the right: its kind sets its speed and points; meeting the user's fish scores them.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"

class fishItem : public rs::Behaviour<fishItem> {
 public:
  static constexpr const char* kTypeName = "fishItem";
  static const std::vector<rs::Operation<fishItem>>& operations();

  /// Name of the object the fish scores against.
  static constexpr const char* kUserFishName = "fishMe";
  /// Child that shows the points of a contact.
  static constexpr const char* kCodeChild = "fishCode";
  /// Child that holds the fish's picture.
  static constexpr const char* kPictureChild = "fishImage";

  /// `type` is the kind set in the template: 1 small fish, 2 top fish, 3 big fish.
  explicit fishItem(int type = 0) : fishType(type) {}

  int fishType;
  /// Horizontal speed in game units per second (negative: to the left).
  float fishSpeed = 0.0f;
  /// Points of a contact.
  int fishCode = 0;
  /// Text shown at a contact.
  std::string fishCodeStr;

  /// Sets speed, points and text by the kind.
  void awake() override;
  void update() override;
  void onTriggerEnter(rs::SceneObject& other) override;
  /// Hides the points shown at a contact.
  void hideFishCode();
};
