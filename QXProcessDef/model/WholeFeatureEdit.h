#pragma once
// An edit of many features of a document, as one command makes it, whole
// or none of it. Before the edit first writes to a feature, Touch reads
// what a store may change in it (CFeatModelState), its place among its
// parent's children (a store takes it out and puts it back) and, once a
// part, the datums and DRFs of the part it stands in (CPartDatumsState);
// unless the edit is kept, all of it is put back, the last touched first,
// however the edit ends: a model call that fails, or memory that runs out,
// the guard going as the exception passes on to the command's end
// (RunCommand). Memory kept from the start is given back before the
// put-back, which needs some to read what it compares and to place again a
// feature a store left out. The put-back never throws.
#include <cstddef>
#include <memory>
#include <vector>

#include "com/ptr.h"
#include "model/CFeatModelState.h"
#include "model/CPartDatumsState.h"
#include "procmodel/procmodel.h"

class WholeFeatureEdit {
 public:
  static constexpr std::size_t kPutBackRoom = 256 * 1024;

  // Throws std::bad_alloc, nothing read, when the room cannot be kept.
  explicit WholeFeatureEdit(IAPDocument* document);
  ~WholeFeatureEdit();
  WholeFeatureEdit(const WholeFeatureEdit&) = delete;
  WholeFeatureEdit& operator=(const WholeFeatureEdit&) = delete;

  // Reads what an edit of the feature (under parent) may change, before
  // the edit writes to it; E_FAIL when it cannot be read: the edit must
  // not write to it. Memory that runs out throws, with what was read
  // before still put back.
  HRESULT Touch(IAPElement* feature, IAPElement* parent);
  // The edit is whole: what it wrote stays.
  void Keep();
  // Puts back everything touched (once).
  void PutBack() noexcept;

 private:
  struct Touched {
    CFeatModelState state;
    CComPtr<IAPNode> parent, node;
    int index = -1;
  };

  CComPtr<IAPDocument> m_document;
  std::vector<Touched> m_features;
  std::vector<CPartDatumsState> m_parts;
  std::vector<CComPtr<IAPPart>> m_partsRead;
  bool m_done = false;
  std::unique_ptr<char[]> m_room;
};
