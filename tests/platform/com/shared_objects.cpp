// A shared library of the test program that builds objects of its own, as
// the stand-in libraries do. Its copy of the object core must not stand in
// for a loaded server's copy.
#include "com/object.h"

namespace {

class Plain : public qx::ComObject<IUnknown> {
 public:
  QX_BEGIN_INTERFACE_MAP(Plain)
  QX_INTERFACE_ENTRY(IUnknown)
  QX_END_INTERFACE_MAP()
};

}  // namespace

// Makes and drops one object; answers this library's lock count meanwhile.
LONG QxTestSharedObjectLocks() {
  CComPtr<Plain> p = qx::MakeObject<Plain>();
  return qx::ThisModule().GetLockCount();
}
