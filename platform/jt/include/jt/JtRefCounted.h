#pragma once
// The toolkit's counted objects: one reference at creation, deleted at the
// last unref. The live count lets tests see that nothing was leaked.
#include <atomic>

#include "jt/JtFaults.h"

class JtBase {
 public:
  virtual ~JtBase() = default;
};

class JtRefCounted : public JtBase {
 public:
  JtRefCounted(const JtRefCounted&) = delete;
  JtRefCounted& operator=(const JtRefCounted&) = delete;

  void ref() { ++m_count; }
  void unref() {
    if (--m_count == 0) delete this;
  }
  int refCount() const { return m_count; }
  // Counted objects made and not yet deleted, process-wide.
  static int liveCount() { return Live().load(); }

 protected:
  JtRefCounted() { ++Live(); }
  ~JtRefCounted() override { --Live(); }

 private:
  static std::atomic<int>& Live() {
    static std::atomic<int> live{0};
    return live;
  }
  int m_count = 1;
};
