// A texture that something draws into on demand (a video player's frame): its pixels are brought up to date
// only when they are read, so nothing is drawn for a texture nobody looks at.
#pragma once

#include <functional>
#include <memory>

#include "platform/media/Texture.h"

namespace rs {

class RenderTexture {
 public:
  /// Brings `pixels` up to date; may change their size (a film's frame lands at the film's size).
  using Writer = std::function<void(Texture& pixels)>;

  /// A texture of `width` × `height` pixels (negative sizes count as 0), transparent black, without a writer.
  RenderTexture(int width, int height);
  ~RenderTexture();
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  /// Current size in pixels: the size it was made with until its writer changes it.
  int width() const { return pixels_->width; }
  int height() const { return pixels_->height; }

  /// The pixels, first brought up to date by the writer (a video player hands over the frame for its current
  /// time when it has it; it waits for one only on a clock that waits for its workers, Engine::waitsForWorkers). The pointer stays the same for the texture's whole life; what
  /// it points to changes with later reads. Main thread only.
  std::shared_ptr<const Texture> read();
  /// The same pixels without bringing them up to date: what a raw image that shows this texture holds.
  std::shared_ptr<const Texture> texture() const { return pixels_; }

  /// Makes `writer` the one that brings the pixels up to date (empty: none). The writer must not outlive what it
  /// captures; the one that set it clears it before it goes.
  void setWriter(Writer writer) { writer_ = std::move(writer); }

  /// Fills `next` with what the texture shows next and `fraction` with how far from the pixels read() gave toward
  /// it the current moment lies (0 … 1); false when there is nothing to blend toward.
  using NextWriter = std::function<bool(Texture& next, float& fraction)>;
  /// For a viewer that blends a slow film's frames: what comes after the last read(). Never changes the pixels
  /// read() gives. Main thread only.
  bool readNext(Texture& next, float& fraction) { return nextWriter_ && nextWriter_(next, fraction); }
  /// As setWriter, for readNext.
  void setNextWriter(NextWriter writer) { nextWriter_ = std::move(writer); }

  /// The render texture whose pixels `pixels` are, or null: lets whoever draws a raw image bring its picture up to
  /// date (`RenderTexture::owning(image.texture.get())->read()`). Main thread only.
  static RenderTexture* owning(const Texture* pixels);

 private:
  std::shared_ptr<Texture> pixels_;
  Writer writer_;
  NextWriter nextWriter_;
};

}  // namespace rs
