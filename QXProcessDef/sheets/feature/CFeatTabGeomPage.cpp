/*
 * Supplies what the shared slot and tab page needs to act as a tab page: the template and depth
 * edit ids, the user prompts, and the interface id that stands for a tab feature.
 */
#include "sheets/feature/CFeatTabGeomPage.h"

#include "procmodel/procmodel.h"
#include "sheets/feature/CFeatTabDialog.h"
#include "sheets/feature/FeaturePageResources.h"

IMPLEMENT_DYNCREATE(CFeatTabGeomPage, CFeatSlotTabGeomPage)

namespace {
// Matched to the members of SlotTabPrompts by position, so the order of the texts matters.
const SlotTabPrompts kPrompts{
    "Select Anchor Point - It is the center point of bottom surface of Tab",
    "Select UP Vector - It's direction is from bottom of Tab to Top",
    "Select Length Vector - It's direction is along Major dia - It is perpendicular to surface picked",
    "Select first Plane of Tab",
    "Select second Plane of Tab",
    "Select Length Vector - Major dia direction - It is perpendicular to the picked surface",
    "Select Length Vector - it's directions is along major dia - It is perpendicular to the surface picked",
};
}  // namespace

CFeatTabGeomPage::CFeatTabGeomPage()
    : CFeatSlotTabOwnedPage(qx::sheets::IDD_TAB_GEOM, 3, qx::sheets::IDC_TAB_DEPTH, 7.0, kPrompts) {}

CFeatTabGeomPage::~CFeatTabGeomPage() = default;

REFIID CFeatTabGeomPage::PageFeatureIid() const { return IID_IAPTabFeature; }
