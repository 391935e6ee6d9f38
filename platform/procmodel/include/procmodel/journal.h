#pragma once
// Test and host-program seams of the process-model component: a journal of
// interface calls (name and arguments, in call order) and fault injection
// (the n-th call of a named method, counted from the arming, fails with a
// given HRESULT and does nothing else). Both are process-wide and off until
// asked for.
#include <string>
#include <string_view>
#include <vector>

#include "com/hresult.h"
#include "com/unknown.h"

namespace qx::procmodel {

struct JournalEntry {
  std::string method;  // "IAPDocument::AddChild"
  std::string args;    // in-arguments, elements by name: "\"Part A\", \"Hole 1\""
};

class Journal {
 public:
  static void Enable(bool on);
  static bool Enabled();
  static void Clear();
  static std::vector<JournalEntry> Entries();
  // One line per call: method(args).
  static std::string Text();
};

// Arms a fault: the nth call (1 = the next one) of method returns hr.
// Arming the same method again replaces the earlier fault.
void InjectFault(std::string_view method, int nth, HRESULT hr);
void ClearFaults();

// While one lives, calls are neither journaled nor counted against an
// armed fault: the host's own reading of the model (what its view shows).
class UnobservedCalls {
 public:
  UnobservedCalls();
  ~UnobservedCalls();
  UnobservedCalls(const UnobservedCalls&) = delete;
  UnobservedCalls& operator=(const UnobservedCalls&) = delete;
};

// How the journal shows an element ("\"Hole 1\""), read without a journal
// entry and past any armed fault, so other journals can name elements
// without adding calls of their own; empty for anything that is no element
// of the model.
std::string ElementLabel(IUnknown* object);

}  // namespace qx::procmodel
