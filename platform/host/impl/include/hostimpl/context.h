#pragma once
// What all objects of one host share: its journal, its windows and its
// broker. Objects hold the context, not the host, so that a module may keep
// host objects alive after the host is gone.
#include <memory>

#include "hostimpl/journal.h"
#include "hostimpl/windows.h"

namespace qx::host {

class ObjectBroker;

struct Context {
  Journal journal;
  Windows windows;
  // Not owned: set by the host while its broker lives.
  ObjectBroker* broker = nullptr;
};

using ContextPtr = std::shared_ptr<Context>;

}  // namespace qx::host
