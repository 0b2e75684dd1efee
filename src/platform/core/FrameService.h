// A service that the engine advances once per frame, in the frame's network phase, and destroys after every
// scene object. A floor above the core provides it (the network service), so the core names no network type.
#pragma once

namespace rs {

class FrameService {
 public:
  virtual ~FrameService() = default;
  /// Advances the service without waiting and runs what it has ready.
  virtual void poll() = 0;
};

}  // namespace rs
