#pragma once
// Commands the host or a window starts run through RunCommand: memory that
// runs out inside one (the standard library's bad_alloc or the XML
// library's own exception) ends that command only, said in a box, and no
// exception goes back through the host or the window. What the command
// had begun is its own to undo as the exception passes.
#include <xercesc/util/OutOfMemoryException.hpp>

#include <new>

#include "afx/useragent.h"
#include "afx/wnd.h"

namespace qx {

// The host hears that the command under way ran out of memory and did not
// do what it was asked; the person has been told in a box (the command's
// own, or SayOutOfMemory's).
inline void NoteOutOfMemory() { qx::afx::Agent().CommandFailed("out of memory"); }

// The box a command that ran out of memory ends with; the host hears it
// first, as the box may want memory too.
inline void SayOutOfMemory() {
  NoteOutOfMemory();
  ::MessageBox(nullptr, "Out of memory.", "Error", MB_TASKMODAL | MB_ICONEXCLAMATION);
}

// Runs the command; false when memory ran out (and the box said so).
template <class Command>
bool RunCommand(Command command) {
  try {
    command();
    return true;
  } catch (const std::bad_alloc&) {
  } catch (const xercesc::OutOfMemoryException&) {
  }
  SayOutOfMemory();
  return false;
}

}  // namespace qx
