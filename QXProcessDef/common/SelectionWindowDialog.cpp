/*
 * Lets the user tick items in a list, by click, all at once or by wildcard, and choose up to three
 * kinds plus file and print output. The caller passes its arrays through SetReportOptions before
 * the dialog runs. Item ticks are written into the caller's array as they change, while the kind
 * flags are written back on OK. The file and print choices are fetched with GetResult. Each list
 * item has its own image at the same index, and that image shows its tick.
 */
#include "common/SelectionWindowDialog.h"

#include <string>

#include "common/MatchWildcard.h"
#include "afx/app.h"

namespace {
constexpr DWORD kModalFrame = 0x80;  // DS_MODALFRAME
constexpr DWORD kSetFont = 0x40;     // DS_SETFONT
constexpr DWORD kDialogStyle = kModalFrame | kSetFont | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kAutoHScroll = 0x0080;  // ES_AUTOHSCROLL
constexpr DWORD kAutoVScroll = 0x0040;  // ES_AUTOVSCROLL
constexpr DWORD kAlignLeft = 0x0800;    // LVS_ALIGNLEFT
// Only the pattern's first characters take part in the match.
constexpr std::size_t kPatternLimit = 94;

using qx::afx::ControlTemplate;
using qx::afx::DialogTemplate;

// Every button and check box gets a tab stop here, so callers pass just the button type.
ControlTemplate Button(int id, const char* text, RECT r, DWORD style = BS_PUSHBUTTON) {
  return ControlTemplate{"BUTTON", id, text, style | WS_TABSTOP, r};
}
}  // namespace

namespace qx::common {
void AddSelectionWindowResources(qx::afx::ResourceSet& set) {
  DialogTemplate t{"Selection Window", RECT{0, 0, 277, 205}, kDialogStyle, true, {}};
  t.controls.push_back(Button(IDC_MATCH, "&Match", RECT{220, 7, 270, 21}, BS_DEFPUSHBUTTON));
  t.controls.push_back(Button(IDC_SELECT_ALL, "&Select All", RECT{220, 25, 270, 39}));
  t.controls.push_back(Button(IDC_NONE, "&None", RECT{220, 43, 270, 57}));
  t.controls.push_back(Button(IDOK, "&OK", RECT{220, 166, 270, 180}));
  t.controls.push_back(Button(IDCANCEL, "&Cancel", RECT{220, 184, 270, 198}));
  t.controls.push_back(ControlTemplate{"STATIC", -1, "Enter Matching Criteria", 0, RECT{7, 7, 110, 15}});
  t.controls.push_back(ControlTemplate{"EDIT", IDC_MATCH_PATTERN, "", WS_BORDER | WS_TABSTOP | kAutoHScroll,
                                       RECT{7, 17, 210, 29}});
  t.controls.push_back(ControlTemplate{"SysListView32", IDC_ITEM_LIST, "",
                                       LVS_LIST | LVS_SMALLICON | kAlignLeft | WS_BORDER | WS_TABSTOP,
                                       RECT{7, 33, 210, 120}});
  t.controls.push_back(ControlTemplate{"STATIC", -1, "Description of Selected Item", 0, RECT{7, 124, 130, 132}});
  t.controls.push_back(ControlTemplate{"EDIT", IDC_DESCRIPTION, "",
                                       WS_BORDER | ES_READONLY | ES_MULTILINE | kAutoVScroll | WS_VSCROLL,
                                       RECT{7, 134, 210, 164}});
  t.controls.push_back(ControlTemplate{"STATIC", -1, "Select Report Types", 0, RECT{220, 64, 275, 72}});
  t.controls.push_back(Button(IDC_OPTION1, "Option&1", RECT{220, 76, 275, 86}, BS_AUTOCHECKBOX));
  t.controls.push_back(Button(IDC_OPTION2, "Option&2", RECT{220, 90, 275, 100}, BS_AUTOCHECKBOX));
  t.controls.push_back(Button(IDC_OPTION3, "Option&3", RECT{220, 104, 275, 114}, BS_AUTOCHECKBOX));
  t.controls.push_back(Button(IDC_SAVE_REPORTS, "Save To File", RECT{7, 170, 80, 180}, BS_AUTOCHECKBOX));
  t.controls.push_back(Button(IDC_PRINT_REPORTS, "Print", RECT{7, 184, 80, 194}, BS_AUTOCHECKBOX));
  set.dialogs[IDD_SELECTION_WINDOW] = t;
  set.icons[IDI_ITEM_CHECKED] = qx::afx::ImageTemplate{"ItemChecked", 16, 16};
  set.icons[IDI_ITEM_UNCHECKED] = qx::afx::ImageTemplate{"ItemUnchecked", 16, 16};
}
}  // namespace qx::common

using namespace qx::common;

BEGIN_MESSAGE_MAP(CSelectionWindowDialog, CDialog)
ON_BN_CLICKED(IDC_MATCH, OnMatch)
ON_BN_CLICKED(IDC_NONE, OnNone)
ON_BN_CLICKED(IDC_SELECT_ALL, OnSelectAll)
ON_NOTIFY(NM_CLICK, IDC_ITEM_LIST, OnItemClick)
END_MESSAGE_MAP()

CSelectionWindowDialog::CSelectionWindowDialog(CWnd* parent) : CDialog(IDD_SELECTION_WINDOW, parent) {}

// Stores the pointers without copying, so the arrays must outlive the dialog, and selected and
// kindFlags must be writable. With no items the remaining arguments are ignored.
void CSelectionWindowDialog::SetReportOptions(int count, const char* const* names, const char* const* descriptions,
                                              BYTE* selected, int kindCount, const char* const* kindNames,
                                              int* kindFlags) {
  m_count = count;
  if (count <= 0) return;
  m_names = names;
  m_descriptions = descriptions;
  m_selected = selected;
  // Held to 0..3 because there are three check boxes: 5 becomes 3, and -1 becomes 0.
  m_kindCount = kindCount < 0 ? 0 : (kindCount > 3 ? 3 : kindCount);
  m_kindNames = kindNames;
  m_kindFlags = kindFlags;
}

// Item ticks and kind flags are not returned here, as they already stand in the caller's arrays.
HRESULT CSelectionWindowDialog::GetResult(BYTE*, int*, int* saveToFile, int* print) {
  if (saveToFile) *saveToFile = m_saveToFile ? 1 : 0;
  if (print) *print = m_print ? 1 : 0;
  return S_OK;
}

void CSelectionWindowDialog::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_ITEM_LIST, m_list);
  DDX_Control(dx, IDC_DESCRIPTION, m_description);
  DDX_Control(dx, IDC_OPTION1, m_options[0]);
  DDX_Control(dx, IDC_OPTION2, m_options[1]);
  DDX_Control(dx, IDC_OPTION3, m_options[2]);
  DDX_Control(dx, IDC_SAVE_REPORTS, m_saveBox);
  DDX_Control(dx, IDC_PRINT_REPORTS, m_printBox);
  DDX_Check(dx, IDC_OPTION1, m_optionTicks[0]);
  DDX_Check(dx, IDC_OPTION2, m_optionTicks[1]);
  DDX_Check(dx, IDC_OPTION3, m_optionTicks[2]);
  DDX_Text(dx, IDC_DESCRIPTION, m_descriptionText);
  DDX_Text(dx, IDC_MATCH_PATTERN, m_pattern);
  DDX_Check(dx, IDC_SAVE_REPORTS, m_saveToFile);
  DDX_Check(dx, IDC_PRINT_REPORTS, m_print);
}

BOOL CSelectionWindowDialog::OnInitDialog() {
  // Must come first: its data exchange attaches m_list and the check boxes to their windows, and
  // the calls below need them.
  CDialog::OnInitDialog();
  if (m_count < 1) return TRUE;
  m_images.Create(16, 16, ILC_COLOR, m_count, m_count);
  HINSTANCE resources = AfxGetResourceHandle();
  m_checkedIcon = ::LoadIcon(resources, IDI_ITEM_CHECKED);
  m_uncheckedIcon = ::LoadIcon(resources, IDI_ITEM_UNCHECKED);
  // One image per item, even though there are just two icons, so that ShowState can change a
  // single item by replacing the image at its index.
  for (int i = 0; i < m_count; ++i) m_images.Add(m_selected[i] ? m_checkedIcon : m_uncheckedIcon);
  m_list.SetImageList(&m_images, LVSIL_SMALL);
  for (int i = 0; i < m_count; ++i) m_list.InsertItem(i, m_names[i] ? m_names[i] : "", i);
  for (int i = 0; i < m_kindCount; ++i) {
    m_options[i].SetWindowText(m_kindNames[i] ? m_kindNames[i] : "");
    // -1 marks a kind that is not on offer: its box is disabled and unticked. Other values become
    // the tick itself.
    if (m_kindFlags[i] == -1) {
      m_options[i].EnableWindow(FALSE);
      m_optionTicks[i] = 0;
    } else {
      m_optionTicks[i] = m_kindFlags[i];
    }
  }
  m_saveToFile = 0;
  m_print = 1;
  // The first exchange ran before these members were set, so a second one is needed to bring them
  // to the screen.
  UpdateData(FALSE);
  return TRUE;
}

void CSelectionWindowDialog::ShowState(int item) {
  m_images.Replace(item, m_selected[item] ? m_checkedIcon : m_uncheckedIcon);
}

void CSelectionWindowDialog::OnItemClick(NMHDR* header, LRESULT* result) {
  const int item = reinterpret_cast<NMITEMACTIVATE*>(header)->iItem;
  // A click on empty space gives item -1 and changes nothing.
  if (item >= 0 && item < m_count) {
    m_descriptionText = m_descriptions && m_descriptions[item] ? m_descriptions[item] : "";
    m_description.SetWindowText(m_descriptionText);
    // Any non-zero value counts as ticked and becomes 0; 0 becomes 1. The caller's array changes
    // at once, before OK is pressed.
    m_selected[item] = m_selected[item] ? 0 : 1;
    ShowState(item);
    // Replacing an image does not repaint the items that use it, so the list is redrawn
    // explicitly.
    m_list.RedrawWindow();
  }
  if (result) *result = 1;
}

void CSelectionWindowDialog::OnNone() {
  for (int i = 0; i < m_count; ++i) {
    m_selected[i] = 0;
    ShowState(i);
  }
  m_list.RedrawWindow();
}

void CSelectionWindowDialog::OnSelectAll() {
  for (int i = 0; i < m_count; ++i) {
    m_selected[i] = 1;
    ShowState(i);
  }
  m_list.RedrawWindow();
}

// A leading '-' unticks matching items, a leading '+' (or none) ticks them;
// a match never goes the other way.
void CSelectionWindowDialog::OnMatch() {
  if (!UpdateData(TRUE)) return;
  std::string pattern(static_cast<const char*>(m_pattern));
  // Cut before the sign is removed, so a signed pattern keeps at most 93 characters after its
  // sign.
  if (pattern.size() > kPatternLimit) pattern.resize(kPatternLimit);
  if (pattern.empty()) return;
  bool select = true;
  if (pattern[0] == '-' || pattern[0] == '+') {
    select = pattern[0] == '+';
    pattern.erase(0, 1);
  }
  for (int i = 0; i < m_count; ++i) {
    // Items already in the wanted state are skipped. With "-Tax*", select is false and the pattern
    // becomes "Tax*": a ticked "Tax 1" is cleared, a ticked "Sales" stays, and unticked items are
    // not even compared.
    if ((m_selected[i] != 0) == select) continue;
    if (MatchWildcard(m_names[i] ? m_names[i] : "", pattern.c_str()) == 1) m_selected[i] = select ? 1 : 0;
    ShowState(i);
  }
  m_list.RedrawWindow();
}

// The exchange moves the boxes into the members first; until then the caller's kind flags are
// untouched. A kind that came in as -1 goes back as 0, the tick of its disabled box.
void CSelectionWindowDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  for (int i = 0; i < m_kindCount; ++i) m_kindFlags[i] = m_optionTicks[i];
  EndDialog(IDOK);
}
