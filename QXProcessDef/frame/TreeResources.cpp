// The process tree's resources: the 14 context menus (texts as the user
// sees them, the doubled '&' and the trailing blanks included) and the
// item and check icons, named for what they show.
#include <utility>

#include "afx/menu.h"
#include "frame/FrameResources.h"

namespace qx::frame {
namespace {

using Item = afx::MenuItemTemplate;

// A plain command entry. The text is taken as it stands, and grayed only sets the state the entry
// starts in: MF_GRAYED or no flag at all. The last member, the list of sub-entries, stays empty.
Item I(const char* text, UINT id, bool grayed = false) { return Item{text, id, grayed ? MF_GRAYED : 0u, {}}; }
// A separator needs neither text nor command number, so both stay empty or 0 and the flag alone
// makes the line.
Item Sep() { return Item{"", 0, MF_SEPARATOR, {}}; }
// A submenu has command number 0, since choosing it only opens it. The entries are taken by value
// and moved into the item, so nested brace lists can be written straight into the menus below.
Item Pop(const char* text, std::vector<Item> items) { return Item{text, 0, MF_POPUP, std::move(items)}; }
// Wraps the entries in one popup that bears the title, so the template has a single top-level
// item. The commands sit one level down: code that wants them as a context menu must take the
// submenu of item 0, not the menu itself.
afx::MenuTemplate Menu(const char* title, std::vector<Item> items) {
  afx::MenuTemplate m;
  m.items.push_back(Pop(title, std::move(items)));
  return m;
}

// The two Insert commands that several menus share. grayed applies to Before and After, not to the
// popup, so a gray Insert still opens and shows two disabled entries.
Item InsertPopup(bool grayed = false) { return Pop("Insert", {I("Before", 32793, grayed), I("After", 32794, grayed)}); }

// The Show entries that the assembly menu and the process menu have in common. A fresh vector is
// returned each time, so the process menu can append to its copy without changing the assembly's.
std::vector<Item> AssemblyShow() {
  return {I("All Parts", 32844),
          I("All Features", 32845),
          I("All Tolerances", 32846),
          I("All Normals", 32989),
          I("All Measurement Operations", 32883),
          I("All Assembly Operations", 32884),
          I("All Kinematic Assembly Operations", 33098),
          I("All SPC Measurements", 32976)};
}

// Builds both the Make Active and the Make Inactive submenu: the three texts are the same and only
// the numbers differ. They must come in the order custom, assembly, kinematic. Two of them swapped
// would still compile, and the text would then send the other operation's command.
Item MakeActive(const char* text, UINT custom, UINT assembly, UINT kinematic) {
  return Pop(text, {I("All Custom Assembly Operations", custom), I("All Assembly Operations", assembly),
                    I("All Kinematic Assembly Operations", kinematic)});
}

}  // namespace

// Writes the menus and icons into the set under their resource numbers. Each is assigned, so an
// entry already stored under the same number is replaced.
void AddTreeResources(afx::ResourceSet& set) {
  // Analyze GD&&T starts gray and has a number of its own in each menu that offers it: 33026 here,
  // 33025 for a part and 33024 for the process. The Hide list is written out because its order
  // differs from the shared Show list.
  set.menus[202] = Menu(
      "Assembly NodeCTX Menu",
      {I("Cut", 32798), I("Copy", 32797), I("Paste", 32796), InsertPopup(), I("Delete", 32795), Sep(),
       Pop("Add", {I("Assembly", 32779), I("Part", 32781), I("Fixture", 32780), I("Assembly Operation", 32783),
                   I("Kinematic Assembly Op", 33095), I("Measurement Operation", 32784),
                   I("Custom Assembly Op", 32934), I("Custom Measurement Op", 32960), I("SPC Measurement", 32969),
                   I("Group Node", 33090)}),
       Pop("Import", {I("Assembly ...", 32786), I("Collapsed Assembly ...", 32821), I("Part ...", 32787),
                      I("Process Document ...", 32818), I("CAD ASCII File ...", 32789)}),
       I("Export", 33022), I("Update", 33023), I("Analyze GD&&T", 33026, true), Sep(), Pop("Show", AssemblyShow()),
       Pop("Hide", {I("All Parts", 32856), I("All Features", 32848), I("All Tolerances", 32849),
                    I("All Normals", 32990), I("All Measurement Operations", 32885),
                    I("All Assembly Operations", 32886), I("All SPC Measurements", 32977),
                    I("All Kinematic Assembly Operations", 33099)}),
       MakeActive("Make Active", 33018, 33019, 33096), MakeActive("Make Inactive", 33020, 33021, 33097),
       I("Properties ...", 32778)});

  // Numbers are shared between menus while texts are not: 32844 reads "Part" here and "All Parts"
  // in the assembly menu. A command number alone therefore does not tell which text the user
  // chose. The five principal component entries start gray, as does the GD&&T analysis.
  set.menus[216] = Menu(
      "Part Node CTX",
      {I("Cut", 32798), I("Copy", 32797), I("Paste", 32796), I("Paste Link", 32824), InsertPopup(),
       I("Delete", 32795), Sep(), I("Link", 32777),
       Pop("Add ", {I("Pin", 32791), I("Hole", 32808), I("Plane", 32809), I("Point", 32810), I("Tab", 32861),
                    I("Slot", 32860), I("Pattern", 32992), I("General Surface", 32859),
                    I("Assembly Operation", 32783), I("Kinematic Assembly Op", 33095),
                    I("Measurement Operation", 32784), I("Custom Assembly Op", 32934),
                    I("Custom Measurement Op", 32960), I("SPC Measurement", 32969)}),
       Pop("Import", {I("Points ...", 32903)}), I("Analyze GD&&T", 33025, true),
       Pop("Animate PC", {I("Principal Component 1", 33032, true), I("Principal Component 2", 33033, true),
                          I("Principal Component 3", 33034, true), I("Principal Component 4", 33035, true),
                          I("Principal Component 5", 33036, true)}),
       Sep(), I("Create/Edit Datums", 32918), Sep(),
       Pop("Point Cloud", {I("Open Data File...", 32998), I("Show Points", 33009), I("Cycle Points...", 33000),
                           I("Delete Points", 32999), I("Show Normals", 33010)}),
       Sep(),
       Pop("Show", {I("Part", 32844), I("All Features", 32845), I("All Tolerances", 32846), I("All Datums", 32927),
                    I("All Normals", 32989), I("All SPC Measurements", 32976)}),
       Pop("Hide", {I("Part", 32856), I("All Features", 32848), I("All Tolerances", 32849), I("All Datums", 32928),
                    I("All Normals", 32990), I("All SPC Measurements", 32977)}),
       I("Properties ...", 32778)});

  // The process menu shows what the assembly menu shows and the tolerance library besides. Its
  // counterpart, 33030, stands at the end of this menu's Hide list; a new entry here needs a
  // matching one there.
  std::vector<Item> processShow = AssemblyShow();
  processShow.push_back(I("Tolerance Library", 33029));
  // Cut, Delete and both Insert entries start gray, while Copy and Paste start enabled. Number
  // 32778, which the other menus label as properties, reads "Preferences..." here.
  set.menus[223] = Menu(
      "Process CTX menu",
      {I("Cut", 32798, true), I("Copy", 32797), I("Paste", 32796), InsertPopup(true), I("Delete", 32795, true),
       Pop("Delete Multiple Elements", {I("Select Individual Elements", 33066), I("Select Multiple Elements", 33062),
                                        I("Cancel Multiple Select", 33063), I("Delete Multiple Selection", 33064)}),
       Sep(),
       Pop("Import", {I("Assembly...", 32786), I("Collapsed Assembly...", 32821), I("Part...", 32787),
                      I("Process Document...", 32818)}),
       Pop("Add", {I("Assembly", 32779), I("Part", 32781), I("Fixture", 32780), I("Group Node", 33090)}),
       I("Validate", 32919), I("Analyze GD&&T", 33024, true), I("Reset All Tolerance Simulation Mode", 33078),
       I("Update From Tolerance Library", 33077), I("Custom Operation Report", 33011),
       I("Simulation Report", 32929), I("Print Reports", 32962), I("Update Stored Results", 32982),
       I("Delete Stored Results", 33014), Sep(), Pop("Show", processShow),
       Pop("Hide", {I("All Parts", 32856), I("All Features", 32848), I("All Tolerances", 32849),
                    I("All Normals", 32990), I("All Measurement Operations", 32885),
                    I("All Assembly Operations", 32886), I("All Kinematic Assembly Operations", 33099),
                    I("All SPC Measurements", 32977), I("Tolerance Library", 33030)}),
       MakeActive("Make Active", 33018, 33019, 33096), MakeActive("Make InActive", 33020, 33021, 33097),
       I("Transparency...", 32882), I("Preferences...", 32778)});

  // Cut and Paste start gray here, but Insert does not. Show and Hide reuse the numbers of the
  // larger menus under narrower texts: 32845 is "Feature" here and "All Features" for an assembly.
  set.menus[224] = Menu(
      "Feature Node CTX",
      {I("Cut", 32798, true), I("Copy", 32797), I("Paste", 32796, true), InsertPopup(), I("Delete", 32795), Sep(),
       Pop("Add ", {I("Point", 32810), I("Tolerance", 32807), I("Pin", 32791), I("Hole", 32808), I("Tab", 32861),
                    I("Slot", 32860)}),
       Sep(),
       Pop("Show", {I("Feature", 32845), I("All Tolerances", 32846), I("Grid Points", 32894), I("Normal", 32964)}),
       Pop("Hide", {I("Features", 32848), I("All Tolerances", 32849), I("Grid Points", 32895), I("Normal", 32965)}),
       I("Properties ...", 32778)});

  // The one Properties entry with number 32817 instead of 32778, so a change to the common
  // properties command does not reach tolerances.
  set.menus[231] = Menu("Tolerance ctx menu", {I("Properties ...", 32817)});

  // Drawing the box whisker is 32829 here and 32958 in the custom measurement menu, yet both menus
  // remove it with 32830. Show Mean Shift is offered in this menu only.
  set.menus[238] = Menu(
      "Measurement ctx menu",
      {I("Cut", 32798), I("Copy", 32797), InsertPopup(), I("Delete", 32795), Sep(),
       Pop("Simulation Results", {I("Show Histogram", 32826), I("Show Process Report", 32827),
                                  I("Show Contributors", 32828), I("Show Mean Shift", 33079),
                                  I("Draw Box Whisker", 32829), I("Remove Box Whisker", 32830)}),
       Sep(), I("Properties ...", 32778)});

  // The normal commands are the feature menu's, 32964 and 32965, placed directly in the menu
  // instead of under Show and Hide.
  set.menus[240] = Menu("feature point ctx menu",
                        {I("Cut", 32798, true), I("Copy", 32797), I("Paste", 32796, true), InsertPopup(),
                         I("Delete", 32795), Sep(), I("Show Normal", 32964), I("Hide Normal", 32965), Sep(),
                         I("Properties ...", 32778)});

  // The normals of an assembly operation have their own pair of numbers, 33012 and 33013; the
  // kinematic operation's menu uses 33100 and 33101. Inactive is 32985 in this menu, the custom
  // move menu and the kinematic one alike.
  set.menus[246] = Menu("Asy Op ctx menu",
                        {I("Cut", 32798), I("Copy", 32797), InsertPopup(), I("Delete", 32795), Sep(),
                         I("Show Normals", 33012), I("Hide Normals", 33013), I("Inactive", 32985),
                         I("Properties ...", 32778)});

  // Has neither Paste nor Insert, unlike the menu under 427, which has a gray Paste and an Add
  // submenu.
  set.menus[339] = Menu("Group ctx menu",
                        {I("Cut", 32798), I("Copy", 32797), I("Delete", 32795), Sep(), I("Properties ...", 32778)});

  set.menus[369] = Menu("CustomMoveOp CTX Menu", {I("Cut", 32798), I("Copy", 32797), InsertPopup(), I("Delete", 32795),
                                                  Sep(), I("Inactive", 32985), I("Properties...", 32778)});

  // Follows the measurement menu, without the mean shift entry and with its own number for drawing
  // the box whisker.
  set.menus[370] = Menu(
      "CustomMeasOp CTX Menu",
      {I("Cut", 32798), I("Copy", 32797), InsertPopup(), I("Delete", 32795), Sep(),
       Pop("Simulation Results", {I("Show Histogram", 32826), I("Show Process Report", 32827),
                                  I("Show Contributors", 32828), I("Draw Box Whisker", 32958),
                                  I("Remove Box Whisker", 32830)}),
       Sep(), I("Properties...", 32778)});

  set.menus[385] = Menu("SPC MeasOp CTX Menu", {I("Delete", 32795), I("Properties...", 32778)});

  // Add Measurement has number 33094 here, not the 32784 of the assembly and part menus, so adding
  // into a group node can be told from adding under an assembly or part.
  set.menus[427] = Menu("Group Node", {I("Cut", 32798), I("Copy", 32797), I("Paste", 32796, true), I("Delete", 32795),
                                       Sep(), Pop("Add", {I("Measurement", 33094)}), Sep(), I("Properties", 32778)});

  set.menus[428] = Menu("Kinematic Asy Op ctx menu",
                        {I("Cut", 32798), I("Copy", 32797), InsertPopup(), I("Delete", 32795), Sep(),
                         I("Show Normals", 33100), I("Hide Normals", 33101), I("Inactive", 32985),
                         I("Properties ...", 32778)});

  // Item icons in image-list order, then the check icons.
  const std::pair<UINT, const char*> icons[] = {
      {203, "default"},
      {204, "assembly"},
      {218, "fixture"},
      {215, "part"},
      {219, "assembly operation"},
      {220, "measurement operation"},
      {217, "pin"},
      {228, "hole"},
      {232, "plane"},
      {233, "point"},
      {239, "general surface"},
      {311, "tab"},
      {308, "slot"},
      {300, "size tolerance"},
      {229, "surface profile"},
      {230, "position"},
      {294, "angularity"},
      {291, "cylindricity"},
      {292, "flatness"},
      {299, "unused"},
      {301, "parallelism"},
      {303, "perpendicularity"},
      {312, "total runout"},
      {309, "straightness"},
      {322, "part without annotation"},
      {321, "part with JT file"},
      {375, "custom measurement operation"},
      {378, "custom assembly operation"},
      {387, "SPC measurement"},
      {389, "inactive assembly operation"},
      {390, "inactive custom assembly operation"},
      {397, "pattern"},
      {412, "marked measurement operation"},
      {411, "marked inactive custom assembly operation"},
      {413, "marked inactive assembly operation"},
      {410, "marked custom measurement operation"},
      {415, "selected for deletion"},
      {429, "group node"},
      {565, "inactive kinematic assembly operation"},
      {564, "kinematic assembly operation"},
      {566, "marked inactive kinematic assembly operation"},
      {205, "hidden"},
      {206, "shown"},
      {207, "partly shown"},
      {208, "unused check"},
  };
  // Each icon is stored under its number with its name and a size of 16 by 16, but not with its
  // place in the array. The numbers do not ascend (203, 204, 218, 215), so sorting by them does
  // not give the image-list order.
  for (const auto& [id, name] : icons) set.icons[id] = afx::ImageTemplate{name, 16, 16};
}

}  // namespace qx::frame
