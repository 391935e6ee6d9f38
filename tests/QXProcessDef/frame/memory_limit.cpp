/*
 * Replaces the global operator new and delete so that a test can make memory run out at a chosen
 * point. The forms of new lead to Take, which counts the call, charges the block to the bytes in
 * use and refuses it past the limit; the forms of delete lead to Give, which takes the same charge
 * off. The qxtest functions steer this only through shared atomics, so a setting acts on the whole
 * process, whichever thread allocates.
 */
#include "memory_limit.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

namespace {

std::atomic<long long> g_inUse{0};
std::atomic<long long> g_peak{0};
std::atomic<long long> g_limit{std::numeric_limits<long long>::max()};
std::atomic<long long> g_allocations{0};
// At this allocation the limit becomes the bytes in use then.
std::atomic<long long> g_stopAt{std::numeric_limits<long long>::max()};
// The nothrow allocations of one size watched: how many, and whether the
// next is refused.
std::atomic<std::size_t> g_watched{0};
std::atomic<long long> g_watchedSeen{0};
std::atomic<bool> g_refuseWatched{false};

void* Take(std::size_t size) noexcept {
  // The count includes this call: after LimitMemoryFrom(1) the very next allocation lowers the
  // limit to the bytes in use and is itself refused below.
  if (g_allocations.fetch_add(1) + 1 == g_stopAt.load()) g_limit = g_inUse.load();
  // malloc(0) may return null, which would read as memory run out.
  void* p = std::malloc(size ? size : 1);
  if (!p) return nullptr;
  // Give knows only the pointer, so both sides charge the usable size, not the size asked for.
  const auto got = static_cast<long long>(malloc_usable_size(p));
  const long long now = g_inUse.fetch_add(got) + got;
  if (now > g_limit.load()) {
    g_inUse.fetch_sub(got);
    std::free(p);
    return nullptr;
  }
  // A failed exchange reloads peak, so the loop ends once this or a higher value stands.
  for (long long peak = g_peak.load(); now > peak && !g_peak.compare_exchange_weak(peak, now);) {
  }
  return p;
}

void* TakeNothrow(std::size_t size) noexcept {
  if (size != 0 && size == g_watched.load()) {
    g_watchedSeen.fetch_add(1);
    if (g_refuseWatched.exchange(false)) return nullptr;
  }
  return Take(size);
}

void Give(void* p) noexcept {
  if (!p) return;
  g_inUse.fetch_sub(static_cast<long long>(malloc_usable_size(p)));
  std::free(p);
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* p = Take(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = Take(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return TakeNothrow(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Take(size); }
void operator delete(void* p) noexcept { Give(p); }
void operator delete[](void* p) noexcept { Give(p); }
void operator delete(void* p, std::size_t) noexcept { Give(p); }
void operator delete[](void* p, std::size_t) noexcept { Give(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Give(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Give(p); }

namespace qxtest {

void LimitMemory(long long bytes) { g_limit = g_inUse.load() + bytes; }
void LimitMemoryFrom(long long allocations) { g_stopAt = g_allocations.load() + allocations; }
void UnlimitMemory() {
  g_stopAt = std::numeric_limits<long long>::max();
  g_limit = std::numeric_limits<long long>::max();
}
long long MemoryInUse() { return g_inUse.load(); }

void WatchNothrow(std::size_t bytes, bool refuseNext) {
  g_watchedSeen = 0;
  g_refuseWatched = refuseNext;
  // Set last, so no allocation matches before the count and the refusal are ready.
  g_watched = bytes;
}
long long NothrowSeen() { return g_watchedSeen.load(); }
void UnwatchNothrow() {
  g_watched = 0;
  g_refuseWatched = false;
}

CountMark::CountMark() : start_(g_allocations.load()) {}
long long CountMark::Taken() const { return g_allocations.load() - start_; }

// Marking lowers the shared peak, so only the newest mark gives a sound reading.
PeakMark::PeakMark() : start_((g_peak = g_inUse.load(), g_inUse.load())) {}
long long PeakMark::Taken() const { return g_peak.load() - start_; }

}  // namespace qxtest
