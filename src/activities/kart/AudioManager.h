// The race's sound effects on its one sound source. There is no sound device: what the source plays, whether it
// loops, and a journal of every effect played with its clock time are state that dumps and tests read.
#pragma once

#include <string>
#include <vector>

#include "activities/kart/PropTypes.h"
#include "platform/core/Component.h"
#include "platform/core/InstanceRef.h"

class AudioManager : public rs::Behaviour<AudioManager> {
 public:
  static constexpr const char* kTypeName = "AudioManager";
  /// `PlayAudio` "<sound>" (name or number).
  static const std::vector<rs::Operation<AudioManager>>& operations();

  /// The scene's sound player; set when it is created.
  static inline rs::InstanceRef<AudioManager> Instance;

  /// Seconds the hit sound loops before the source stops.
  static constexpr double kHitSeconds = 4.0;

  struct Clip {
    std::string name;
    /// Seconds.
    double length = 0.5;
  };
  /// The sound source: its clip (empty for none), whether it loops, and whether it plays.
  struct Source {
    std::string clip;
    bool loop = false;
    bool playing = false;
    /// Clock time the clip started, seconds.
    double startedAt = 0.0;
    double length = 0.0;
  };
  /// One effect played.
  struct Played {
    double time;
    PropAudioType type;
    std::string clip;
  };

  /// [0] fire, [1] bomb, [2] pick-up, [3] hit, [4] speed-up.
  std::vector<Clip> musicList;
  Source source;
  std::vector<Played> played;

  void awake() override;
  /// Ends a clip that does not loop once its length has passed.
  void update() override;

  /// Plays the effect's clip from its start, replacing what plays; the hit loops, and 4 s later the source stops
  /// unless another effect has replaced it since.
  void PlayAudio(PropAudioType type);

 private:
  rs::Routine stopHitLater(int play);
  int plays_ = 0;
};
