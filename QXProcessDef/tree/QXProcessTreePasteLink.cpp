// Paste Link: the selected part takes over the JT link of the part in the
// clipboard slot (file, placements, the JT assembly and instance names,
// colour and transparency) and keeps everything else; the slot is emptied.
#include "frame/QXProcessTreeCtrl.h"
#include "model/PartLink.h"
#include "model/WholePartLink.h"
#include "tree/TreeModel.h"

using qx::tree::As;

int CQXProcessTreeCtrl::OnPasteLink(HTREEITEM item) {
  if (!item) return 0;
  if (!ClipboardNode()) return 1;
  if (!m_document) return 0;
  QXTreeItemData* data = ItemData(item);
  if (!data || !data->element) return 0;
  CComPtr<IAPPart> source = As<IAPPart>(ClipboardNode());
  if (!source) return 0;
  // A cut part is released afterwards and so lost: asked as Cut asks.
  QXReferenceMap losing;
  if (!CopyFlag())
    if (const HRESULT may = MayLoseCutNode("Paste Link Before Paste", &losing); may != S_OK)
      return SUCCEEDED(may) ? 1 : 0;
  CComPtr<IAPPart> target = As<IAPPart>(data->element);
  if (!target) return 0;
  PartLink link;
  if (FAILED(link.Read(source, true))) return 0;
  // The part takes the whole link or keeps its own.
  WholePartLink whole;
  if (FAILED(whole.Give(target, link))) return 0;
  // A failed release keeps the node in the slot; the link is made all the
  // same.
  if (FAILED(whole.Finish([&] { ReleaseClipboardNode(); }))) return 0;
  DeleteItemAnnotation(item);
  // A link without a file leaves a part without geometry, and its item
  // says so.
  return SetPartItemLinked(item, link.JtFile().IsEmpty() ? FALSE : TRUE);
}
