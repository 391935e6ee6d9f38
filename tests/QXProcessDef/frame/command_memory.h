#pragma once
// A command as the menus run it, with this program's memory
// (memory_limit.cpp) running out from that allocation on (0: it does not):
// memory that runs out ends it with the box (RunCommand); one that ran out
// even for the box comes back here, as the host fails its line for it.
#include <xercesc/util/OutOfMemoryException.hpp>

#include <new>

#include "common/OutOfMemory.h"
#include "memory_limit.h"

namespace qxtest {

template <class Command>
void RunOutOfMemoryFrom(long long at, Command command) {
  if (at > 0) LimitMemoryFrom(at);
  try {
    qx::RunCommand(command);
  } catch (const std::bad_alloc&) {
  } catch (const xercesc::OutOfMemoryException&) {
  }
  UnlimitMemory();
}

}  // namespace qxtest
