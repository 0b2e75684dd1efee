// Where scene objects and their components live. A room of thousands of riders touches a few of each rider's
// objects every frame; spread over the general heap's 4 KiB pages they cost a page-table walk each once the rider
// count outgrows the processor's address cache, and the frame's cost per rider rises with the room. The arena
// carves them from 2 MiB regions the system is asked to back with huge pages (where it offers them), so the cost
// per rider stays flat. Freed blocks are kept by size for the next object of that size, and regions are never
// handed back: the arena holds at most what the busiest scene held.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace rs {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

class SceneArena {
 public:
  /// Blocks of up to this many bytes come from the arena; larger ones from the general heap.
  static constexpr std::size_t kLargestBlock = 4096;
  /// Under AddressSanitizer every block comes from the general heap, so that a freed object used again is still
  /// caught there.
  static constexpr bool kInUse = !kAddressSanitizer;
  /// The size of one region, and its alignment.
  static constexpr std::size_t kRegionBytes = std::size_t{2} << 20;

  /// The one arena of the process; never destroyed, so objects freed at exit still have it.
  static SceneArena& get();

  /// `bytes` aligned to at most alignof(std::max_align_t). Throws std::bad_alloc when the system has no memory.
  /// Any thread may call it (a weak handle can end on a worker thread).
  void* allocate(std::size_t bytes);
  /// Gives back a block from allocate(bytes), with the same `bytes`.
  void deallocate(void* block, std::size_t bytes) noexcept;

  /// Bytes of regions taken from the system so far.
  std::size_t reservedBytes() const;
  /// Whether `block` lies in one of the arena's regions.
  bool holds(const void* block) const;

 private:
  SceneArena() = default;

  static constexpr std::size_t kGrain = alignof(std::max_align_t);
  static constexpr std::size_t kClasses = kLargestBlock / kGrain;

  struct FreeBlock {
    FreeBlock* next;
  };

  void* carve(std::size_t bytes);

  mutable std::mutex mutex_;
  FreeBlock* free_[kClasses] = {};
  char* next_ = nullptr;  // the unused rest of the newest region
  char* end_ = nullptr;
  std::vector<char*> regions_;
};

/// An allocator for std::allocate_shared that places the object and its counts in the scene arena.
template <class T>
struct SceneAllocator {
  using value_type = T;
  static_assert(alignof(T) <= alignof(std::max_align_t), "the arena aligns blocks to max_align_t only");

  SceneAllocator() = default;
  template <class U>
  SceneAllocator(const SceneAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) { return static_cast<T*>(SceneArena::get().allocate(n * sizeof(T))); }
  void deallocate(T* block, std::size_t n) noexcept { SceneArena::get().deallocate(block, n * sizeof(T)); }

  template <class U>
  bool operator==(const SceneAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace rs
