/*
 * Drains the host's outstanding work by polling on the calling thread, with the limit measured on
 * the steady clock.
 */
#include "PendingUploads.h"

#include <chrono>
#include <thread>

#include "bridge/SportDataUploader.h"
#include "kits/workout/TcxExports.h"
#include "platform/core/Engine.h"
#include "platform/net/NetworkService.h"

void deliverPendingUploads(double wallSeconds) {
  TcxExports::finishWriting();
  // This poll runs even when no post is in flight or `wallSeconds` is zero.
  rs::Engine::get().network().poll();
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
  while (SportDataUploader::inFlight() > 0 && std::chrono::steady_clock::now() < until) {
    rs::Engine::get().network().poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}
