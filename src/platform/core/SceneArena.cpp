#include "platform/core/SceneArena.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <functional>

namespace rs {

namespace {

// A region aligned to its own size, so that the system can back it with whole huge pages: map twice the size and
// give back the misaligned ends.
char* mapRegion(std::size_t bytes) {
  const std::size_t mapped = bytes * 2;
  void* raw = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  char* start = static_cast<char*>(raw);
  const auto address = reinterpret_cast<std::uintptr_t>(start);
  char* aligned = start + ((bytes - address % bytes) % bytes);
  if (aligned > start) ::munmap(start, static_cast<std::size_t>(aligned - start));
  char* tail = aligned + bytes;
  if (tail < start + mapped) ::munmap(tail, static_cast<std::size_t>(start + mapped - tail));
#ifdef MADV_HUGEPAGE
  // Only a request: where the system offers no huge pages the region works the same on small ones.
  ::madvise(aligned, bytes, MADV_HUGEPAGE);
#endif
  return aligned;
}

// Every block of a class has the same size: `bytes` rounded up to the alignment, at least one grain.
constexpr std::size_t roundedUp(std::size_t bytes, std::size_t grain) {
  return std::max(grain, (bytes + grain - 1) / grain * grain);
}

}  // namespace

SceneArena& SceneArena::get() {
  static SceneArena* arena = new SceneArena();
  return *arena;
}

void* SceneArena::allocate(std::size_t bytes) {
  if (!kInUse || bytes > kLargestBlock) return ::operator new(bytes);
  const std::size_t rounded = roundedUp(bytes, kGrain);
  std::lock_guard lock(mutex_);
  FreeBlock*& head = free_[rounded / kGrain - 1];
  if (head) {
    FreeBlock* block = head;
    head = block->next;
    return block;
  }
  return carve(rounded);
}

void SceneArena::deallocate(void* block, std::size_t bytes) noexcept {
  if (!block) return;
  if (!kInUse || bytes > kLargestBlock) {
    ::operator delete(block);
    return;
  }
  std::lock_guard lock(mutex_);
  FreeBlock*& head = free_[roundedUp(bytes, kGrain) / kGrain - 1];
  head = new (block) FreeBlock{head};
}

void* SceneArena::carve(std::size_t rounded) {
  if (static_cast<std::size_t>(end_ - next_) < rounded) {
    // The rest of the old region (under one largest block) is left unused.
    next_ = mapRegion(kRegionBytes);
    end_ = next_ + kRegionBytes;
    regions_.push_back(next_);
  }
  void* block = next_;
  next_ += rounded;
  return block;
}

std::size_t SceneArena::reservedBytes() const {
  std::lock_guard lock(mutex_);
  return regions_.size() * kRegionBytes;
}

bool SceneArena::holds(const void* block) const {
  std::lock_guard lock(mutex_);
  const auto* at = static_cast<const char*>(block);
  return std::any_of(regions_.begin(), regions_.end(), [at](const char* region) {
    return std::greater_equal<>()(at, region) && std::less<>()(at, region + kRegionBytes);
  });
}

}  // namespace rs
