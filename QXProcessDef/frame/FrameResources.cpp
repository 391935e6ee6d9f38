/*
 * Fills a module's resource set with the frame's texts, menu, toolbars and icon. The prompt table
 * goes in first, then each dialog and sheet area adds its own entries, and the frame's menu,
 * toolbars and icon follow, with the tree's resources last. Everything lands in the one set passed
 * in, keyed by resource id. The command ids in the prompts and in the toolbars are what ties a
 * button to its text, so a changed id has to change in both.
 */
#include "frame/FrameResources.h"

#include <utility>

#include "frame/CCyclePointCloudDialog.h"
#include "afx/menu.h"
#include "common/MessageListDialogs.h"
#include "common/SelectionWindowDialog.h"
#include "measurement/SpcResources.h"
#include "simulation/CTableAnnotationDialog.h"
#include "sheets/SheetResources.h"
#include "simulation/PreferenceResources.h"
#include "sheets/feature/FeatSheetResources.h"
#include "sheets/variation/VariationResources.h"
#include "sheets/part/DatumResources.h"

namespace qx::frame {
namespace {

// Both halves share one string, as MFC expects: for 32820, the text before the break, "Create pin
// feature", is the prompt and "Pin" is the tooltip.
struct Prompt {
  UINT id;
  const char* text;  // prompt, line break, tooltip
};

// Row order has no effect, since each text is stored under its id. Two rows with the same id would
// leave only the later text.
constexpr Prompt kPrompts[] = {
    {32820, "Create pin feature\nPin"},
    {32836, "Create hole feature\nHole"},
    {32837, "Create plane feature\nPlane"},
    {32838, "Create point feature\nPoint"},
    {32839, "Create slot feature\nSlot"},
    {32840, "Create tab feature\nTab"},
    {32863, "Animate Assembly Build\nAnimate Assembly Build"},
    {32864, "Run Simulations\nRun Simulations"},
    {32865, "Animate High/Low\nAnimate High/Low"},
    {32866, "Explode\nExplode"},
    {32867, "Backward\nBackward"},
    {32868, "Backward One Step\nBackward One Step"},
    {32870, "Forward One Step\nForward One Step"},
    {32871, "Forward\nForward"},
    {32872, "Nominal Position\nNominal Position"},
    {32873, "Preferences\nPreferences"},
    {32875, "High/Low Cycle\nHigh/Low Cycle"},
    {32876, "High\nHigh"},
    {32877, "Low\nLow"},
    {32879, "Run All Monte-Carlo Simulations\nAll MC Simulations"},
    {32880, "Run One Monte-Carlo Simulation\nOne MC Simulation"},
    {32888, "Default or Derive from surface mode\nUse Geometry For Feature Creation"},
    {32890, "Create part\nPart"},
    {32891, "Create assembly\nAssembly"},
    {32892, "Create fixture\nFixture"},
    {32896, "Kyt Measurement\nKYT Measurement"},
    {32897, "Point XYZ measurement\nPoint XYZ"},
    {32898, "Absolute distance measurement\nAbsolute Distance"},
    {32899, "Gap/Flush measurement\nGap/Flush"},
    {32901, "Edit an existing feature\nEdit Feature"},
    {32905, "Kyt Element\nKyt Element"},
    {32906, "Undo last action\nUndo"},
    {32908, "Angle measurement\nAngle"},
    {32909, "Point to Line measurement\nPoint to Line"},
    {32911, "Virtual clearance measurement\nVirtual Clearance"},
    {32912, "Point to Plane measurement\nPoint to Plane"},
    {32913, "Virtaul size measurement\nVirtual Diameter"},
    {32914, "Create measurement\nCreate measurement"},
    {32915, "Run HLM Simulations\nRun HLM Simulations"},
    {32917, "Flip direction vector of feature\nFlip"},
    {32926, "Create Text Report\nCreate Text Report"},
    {32971, "Show/Hide Quality Data\nShow/Hide Quality Data"},
    {32972, "Preferences\nPreferences"},
    {32975, "Quality Data\nQuality Data"},
    {33002, "Cycle point cloud\nCycle Point Cloud"},
    {33003, "Enable point cloud\nEnable Point Cloud Tools"},
    {33004, "Show point cloud\nShow Point Cloud"},
    {33005, "Show normal\nShow Normal"},
    {33006, "Preferences\nPreferences"},
    {33007, "Open point cloud file\nOpen File"},
    {33008, "Delete point cloud\nDelete Point Cloud"},
    {33028, "Tolerance library\nTolerance Library"},
    {33089, "Run Mean Shift Simulations\nRun Mean Shift Simulations"},
};

// Takes the ids by value and moves them into the template, so the list built at the call is not
// copied again. The ids keep the order given.
afx::ToolBarTemplate ToolBar(std::vector<UINT> buttons) {
  afx::ToolBarTemplate t;
  t.buttons = std::move(buttons);
  return t;
}

}  // namespace

void AddFrameResources(afx::ResourceSet& set) {
  // Runs before the areas below add their entries, so a text that one of them stores under the
  // same id replaces the one from the table.
  for (const Prompt& p : kPrompts) set.strings[p.id] = p.text;
  qx::common::AddMessageListResources(set);
  qx::common::AddSelectionWindowResources(set);
  qx::simulation::AddTableAnnotationResources(set);
  qx::sheets::AddSheetResources(set);
  qx::simulation::AddPreferenceResources(set);
  qx::measurement::AddSpcResources(set);
  AddCyclePointCloudResources(set);
  qx::sheets::AddFeatSheetResources(set);
  qx::sheets::AddVariationResources(set);
  qx::sheets::AddDatumResources(set);

  afx::MenuTemplate file;
  // The popup has id 0 because only its child is a command. The child's id, 32922, is the value
  // CQXProcessDefMgr::HandleMenuCommand compares with its own constant to start a save.
  file.items.push_back(afx::MenuItemTemplate{
      "&File", 0, MF_POPUP, {afx::MenuItemTemplate{"Save Process Doc&ument...", ID_SAVE_PROCESS_DOCUMENT, 0, {}}}});
  set.menus[IDR_QXPROCESSDEF_MENU] = file;

  set.toolbars[IDR_STATIC_TOOLBAR] =
      ToolBar({32905, 32891, 32890, 32820, 32836, 32837, 32838, 32840, 32839, 32888, 32901, 32917, 32906,
               32892, 33028, 32896, 32897, 32898, 32899, 32908, 32909, 32912, 32911, 32913, 32914, 33003,
               33007, 33004, 33002, 33008, 33005, 33006, 32975, 32971, 32972, 32863, 32864, 32865, 32873});
  // 32863, 32864, 32865 and 32873 stand in the static list as well, so one prompt row serves the
  // button in both places.
  set.toolbars[IDR_DYNAMIC_TOOLBAR] =
      ToolBar({32862, 32863, 32864, 32865, 32866, 32867, 32868, 32869, 32870, 32871, 32872,
               32873, 32878, 32875, 32876, 32877, 32879, 32880, 32881, 32915, 33089, 32926});
  // The per-area toolbars carry the buttons of their dynamic sets.
  set.toolbars[IDR_ELEMENT_TOOLBAR] =
      ToolBar({32905, 0, 32891, 32890, 32892, 0, 32820, 32836, 32837, 32838, 32840, 32839, 0, 32901, 0, 32888, 0, 33028});
  // A 0 is MFC's separator id, not a command: here it sets 32896 apart from the seven buttons
  // after it.
  set.toolbars[IDR_MEASUREMENT_TOOLBAR] = ToolBar({32896, 0, 32897, 32898, 32899, 32908, 32909, 32912, 32911});
  set.toolbars[IDR_QUALITY_TOOLBAR] = ToolBar({32975, 0, 32971, 32972});
  set.toolbars[IDR_POINTCLOUD_TOOLBAR] = ToolBar({33003, 0, 33007, 33004, 33002, 33008, 33005, 33006});
  set.icons[IDI_SECONDARY_WINDOW] = afx::ImageTemplate{"ZurERU", 16, 16};
  AddTreeResources(set);
}

}  // namespace qx::frame
