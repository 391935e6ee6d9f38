/*
 * Supplies the slot's own values to the shared slot and tab page: template, depth edit, prompts
 * and feature interface.
 */
#include "sheets/feature/CFeatSlotGeomPage.h"

#include "procmodel/procmodel.h"
#include "sheets/feature/CFeatSlotDialog.h"
#include "sheets/feature/FeaturePageResources.h"

IMPLEMENT_DYNCREATE(CFeatSlotGeomPage, CFeatSlotTabGeomPage)

namespace {
// The base page keeps a reference to this table, not a copy, so it has to outlive the pages;
// entries follow the member order of SlotTabPrompts.
const SlotTabPrompts kPrompts{
    "Select Anchor Point - It is at the center of bottom surface of Slot",
    "Select UP vector - It's direction is from bottom to top of Slot",
    "Select Length Vector - It's direction is along the major dia - It is perpendicular to the surface picked",
    "Select first Plane of Slot",
    "Select second Plane of Slot",
    "Select Length Vector - It's along major dia - It is perpendicular to the surface picked",
    "Select Length Vector - It's direction is along major dia - It is perpendicular to the surface picked",
};
}  // namespace

// 10.0 is the major diameter a new page starts with.
CFeatSlotGeomPage::CFeatSlotGeomPage()
    : CFeatSlotTabOwnedPage(qx::sheets::IDD_SLOT_GEOM, 4, qx::sheets::IDC_SLOT_DEPTH, 10.0, kPrompts) {}

CFeatSlotGeomPage::~CFeatSlotGeomPage() = default;

REFIID CFeatSlotGeomPage::PageFeatureIid() const { return IID_IAPSlotFeature; }
