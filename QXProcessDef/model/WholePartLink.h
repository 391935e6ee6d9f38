#pragma once
// A part given another's JT link in place of its own (PartLink), whole or
// not at all. The part's own link is read before anything is written;
// unless the link is finished, the own one is written back however the
// command ends: a write that fails, or memory that runs out, the guard
// going as the exception passes on to the command's end (RunCommand). The
// colour goes last, in Finish: a part without a colour of its own cannot
// be given that back, so nothing that could fail comes after it. Memory
// kept from the start is given back before the put-back, which needs some.
// The put-back never throws.
#include <cstddef>
#include <functional>
#include <memory>

#include "com/ptr.h"
#include "model/PartLink.h"
#include "procmodel/procmodel.h"

class WholePartLink {
 public:
  static constexpr std::size_t kRoom = 64 * 1024;

  // Throws std::bad_alloc, nothing read, when the room cannot be kept.
  WholePartLink();
  ~WholePartLink();
  WholePartLink(const WholePartLink&) = delete;
  WholePartLink& operator=(const WholePartLink&) = delete;

  // Reads the target's own link, then writes all of the link but its
  // colour; E_FAIL when either fails (what was written is put back).
  HRESULT Give(IAPPart* target, const PartLink& link);
  // Runs what cannot be taken back and belongs to the command (a slot let
  // go), then writes the colour, and the link is kept. E_FAIL when the
  // colour cannot be written: the own link is put back.
  HRESULT Finish(const std::function<void()>& last);

 private:
  void PutBack() noexcept;

  CComPtr<IAPPart> m_target;
  const PartLink* m_link = nullptr;
  PartLink m_own;
  bool m_done = false;
  std::unique_ptr<char[]> m_room;
};
