// The prop lobby: the user picks a character, shown standing on the stage, and a track, shown on its button, then
// starts the race or goes back to the host app.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"

class LobbyControll : public rs::Behaviour<LobbyControll> {
 public:
  static constexpr const char* kTypeName = "LobbyControll";
  /// `InstantiateLobPly` "<character>", `sceneBtnClick` "<track>", `goToGameScene`, `goBackToApp`.
  static const std::vector<rs::Operation<LobbyControll>>& operations();

  /// `currentIndex` before any character is shown, `currentSceneIndex` before any track is chosen.
  static constexpr int kNoCharacter = 50;
  static constexpr int kNoTrack = 10;

  /// What the scene supplies: the characters, the stage, the track buttons and their pictures.
  struct SceneParts {
    std::vector<rs::Template> PlayerList;
    rs::ObjectRef BornPoint;
    rs::ObjectRef btnFatherObj;
    std::vector<std::string> selectSceneSprites;
    std::vector<std::string> unSelectSceneSprites;
  };

  LobbyControll() = default;
  explicit LobbyControll(SceneParts parts);

  std::vector<rs::Template> PlayerList;
  rs::ObjectRef BornPoint;
  int currentIndex = kNoCharacter;
  rs::ObjectRef currentPlayer;
  int currentSceneIndex = kNoTrack;
  /// Child i is the button of track i.
  rs::ObjectRef btnFatherObj;
  std::vector<std::string> selectSceneSprites;
  std::vector<std::string> unSelectSceneSprites;

  /// Character 0 and track 0, chosen before the first frame.
  void start() override;

  /// Shows character `playeIndex` on the stage and chooses it; nothing for the one shown, a logged refusal for
  /// a number without a character.
  void InstantiateLobPly(int playeIndex);
  /// Chooses track `clickIndex` and marks its button; nothing for the one chosen, a logged refusal for a number
  /// without a button or pictures.
  void sceneBtnClick(int clickIndex);
  /// To the race, through the in-module loading screen.
  void goToGameScene();
  void goBackToApp();

 private:
  /// The picture of track button `index`; null when there is none.
  rs::SceneObject* trackButton(int index) const;
  bool isTrack(int index) const;
};
