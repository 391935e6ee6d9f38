#pragma once
// A limit on the memory a test program's operator new hands out. A program
// that links memory_limit.cpp replaces the global operator new with one
// that refuses what would take the bytes in use past the limit (a limit on
// the address space does not work under the sanitizers); without a limit
// set it refuses nothing.
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace qxtest {

// Bytes the next steps may take on top of what is in use now.
void LimitMemory(long long bytes);
// From the allocation that many on, no more bytes than are in use then:
// that one fails, and later ones as long as nothing is given back.
void LimitMemoryFrom(long long allocations);
// Lifts both limits.
void UnlimitMemory();
// The bytes in use now.
long long MemoryInUse();

// The allocations through operator new(nothrow) of exactly that many bytes,
// as qx::MakeObject makes an object of that size: counted from now on, and
// with refuseNext the next one of them fails (that one only), as when
// memory runs out just there.
void WatchNothrow(std::size_t bytes, bool refuseNext);
// How many the watch has seen; the watch ends with UnwatchNothrow.
long long NothrowSeen();
void UnwatchNothrow();

// A feature object whose making runs out of memory part way leaves what it
// had made of itself (the model's constructors are not yet safe there):
// while one of these lives, what a command under test leaves is checked by
// its state, not by the leak checker.
struct LeaksUnchecked {
#if defined(__SANITIZE_ADDRESS__)
  LeaksUnchecked() { __lsan_disable(); }
  ~LeaksUnchecked() { __lsan_enable(); }
#endif
};

// The allocations made since the mark.
class CountMark {
 public:
  CountMark();
  long long Taken() const;

 private:
  long long start_;
};

// The most in use at once since the mark, above what was in use at it.
class PeakMark {
 public:
  PeakMark();
  long long Taken() const;

 private:
  long long start_;
};

}  // namespace qxtest
