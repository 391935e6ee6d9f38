#pragma once
// What the variation pages read of the model for their datum lists and
// frames: the part a feature stands in, the part's datums and frames with
// their names read whole. Every read stops at the first failing call.
#include <set>
#include <string>
#include <vector>

#include "afx/cstring.h"
#include "com/ptr.h"
#include "procmodel/procmodel.h"
#include "sheets/variation/VariationRules.h"

class CBitmap;
class CDatumManagerDialog;
class CDialog;
class CGdtTolerance;
class CTolDialog;
class CWnd;
struct IProcessViewManager;

namespace qx::sheets::variation {

// The part at or above parent, each node asked for its own document and
// first parent. E_FAIL (null) at a failing call or a node without parent.
HRESULT FindOwningPart(IAPElement* parent, IAPPart** part);

// A feature element's parent element (its node's first parent) and its
// feature kind (the utilities' type codes: 1 pin ... 11 tapered hole).
HRESULT ReadFeatureParentAndType(IUnknown* element, IAPElement** parent, int* type);

struct PartDatum {
  CComPtr<IAPDatum> datum;
  std::string name;
};
// The part's datums in the part's order.
HRESULT ReadPartDatums(IAPPart* part, std::vector<PartDatum>* datums);
std::vector<std::string> NamesOf(const std::vector<PartDatum>& datums);
// The names of the datums the tolerance refuses (they reference its feature).
std::set<std::string> SelfDatumNames(const CGdtTolerance& tolerance, const std::vector<PartDatum>& datums);
// Whether the datum named label references the tolerance's feature; looks
// up without creating, so an unknown label references nothing.
bool ReferencesFeature(CGdtTolerance& tolerance, IAPPart* part, const CString& label);

// The first two datums of each level of a frame (a missing modifier counts
// as none; a datum that cannot be named has an empty name).
HRESULT ReadFrameLevels(IAPDrf* drf, FrameLevels* levels);
// The list text of every frame of the part, in the part's order; a frame
// that cannot be read shows an empty text.
HRESULT ReadFrameTexts(IAPPart* part, std::vector<std::string>* texts);

// Refills a datum combo with its entries and selects the label, by the
// combo's own string selection (the first entry beginning with it) or, with
// exact, the entry equal to it; the selected index, -1 for none.
int FillDatumCombo(CWnd* page, int id, const std::vector<std::string>& entries, const CString& label,
                   bool exact = false);
// Refills a frame combo, nothing selected.
void FillFrameCombo(CWnd* page, int id, const std::vector<std::string>& texts);

// A page's labels (primary, primary co-datum, secondary, secondary
// co-datum, tertiary; the first `count`) against the rules' form.
DatumLabels ToLabels(CString* const* labels, int count);
void FromLabels(const DatumLabels& labels, CString* const* out, int count);

// Loads a symbol bitmap into `bitmap` and shows it on button `id`.
void SetSymbol(CWnd* page, int id, CBitmap& bitmap, UINT resource);
// The part's frame texts into frame list `id`, nothing selected; E_FAIL
// when the frames cannot be read (the list keeps the texts read so far).
HRESULT FillFrameList(CWnd* page, int id, IAPPart* part);
// The one-line text of a frame; empty when it cannot be read.
CString FrameTextOf(IAPDrf* drf);
// Takes frame `index` of the part into the labels and (M) flags (the first
// `count` of primary .. tertiary); false, nothing changed, when the frame
// cannot be read.
bool TakeFrame(IAPPart* part, int index, CString* const* labels, int* const* flags, int count);
// The frame chosen in the page's list `listId` into the labels and flags,
// through the page's fields, which show it after; false, nothing taken, when
// no frame is chosen, a field refuses or the frame cannot be read.
bool TakeChosenFrame(CDialog* page, int listId, IAPPart* part, CString* const* labels, int* const* flags, int count);
// The datum (M) rule on a page: each of the first `count` buttons enabled
// by its label's datum kind (none for location's total runout), the flags
// of disabled buttons cleared. Without a part no datum can be read.
void ApplyDatumModifiers(CWnd* page, Zone zone, int characteristic, CGdtTolerance* tolerance, IAPPart* part,
                         const CString* const* labels, int* const* flags, const int* buttons, int count);

// "Manage Datums" over the part, refreshing `sheet` after its OK; null when
// its window cannot be made. The dialog deletes itself when its window
// goes: `window` lets LiveDatumManager tell.
CDatumManagerDialog* OpenDatumManager(IAPPart* part, CTolDialog* sheet, CWnd* parent, IProcessViewManager* view,
                                      HWND* window);
CDatumManagerDialog* LiveDatumManager(CDatumManagerDialog* dialog, HWND window);

}  // namespace qx::sheets::variation
