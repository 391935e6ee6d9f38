/*
 * Property page for two search paths, the GD&T standard and two annotation flags, with buttons
 * that open default feature sheets. A path has two forms: the stored one, with entries closed by
 * semicolons on a single line, and the shown one, with a line break after each entry. OnInitDialog
 * turns stored into shown, and OnApply goes through StoredForm to get back. The shown lengths are
 * remembered in between, because the exchange needs them to accept a long stored path again.
 */
#include "simulation/CGlobalGeneralDialog.h"

#include <algorithm>
#include <new>
#include <string>
#include <string_view>

#include "afx/controls.h"
#include "afx/app.h"
#include "frame/QXProcessTreeCtrl.h"
#include "simulation/PreferenceResources.h"

using namespace qx::simulation;

namespace {
// Either character ends an entry when a path is read; only the semicolon is written back.
constexpr std::string_view kSeparators = ";*";
constexpr std::string_view kBlanks = "\r\n\t ";

bool IsSeparator(char c) { return kSeparators.find(c) != std::string_view::npos; }
bool IsBlank(char c) { return kBlanks.find(c) != std::string_view::npos; }
bool IsSeparatorOrBlank(char c) { return IsSeparator(c) || IsBlank(c); }

// Passes over whole runs of separators and blanks, which is how empty entries and the line breaks
// of the shown form disappear.
size_t SkipLeading(const std::string& s, size_t at) {
  while (at < s.size() && IsSeparatorOrBlank(s[at])) ++at;
  return at;
}

// A person types no more than the limit. What the page shows of a stored
// path (a backslash and a line break added to each folder) may be longer:
// it is taken back, and anything no longer than it.
int TakenLength(const CDataExchange* dx, int limit, int shownLength) {
  // Loading sets the edit's typing limit, so the plain limit applies. When saving with a limit of
  // 100 and 130 characters shown, up to 130 are accepted.
  return dx->m_bSaveAndValidate ? std::max(limit, shownLength) : limit;
}
}  // namespace

IMPLEMENT_DYNCREATE(CGlobalGeneralDialog, CPropertyPage)

BEGIN_MESSAGE_MAP(CGlobalGeneralDialog, CPropertyPage)
ON_BN_CLICKED(IDC_PIN_DEFAULTS, OnPinDefaults)
ON_BN_CLICKED(IDC_HOLE_DEFAULTS, OnHoleDefaults)
ON_BN_CLICKED(IDC_PLANE_DEFAULTS, OnPlaneDefaults)
ON_BN_CLICKED(IDC_TAB_DEFAULTS, OnTabDefaults)
ON_BN_CLICKED(IDC_SLOT_DEFAULTS, OnSlotDefaults)
ON_BN_CLICKED(IDC_POINT_DEFAULTS, OnPointDefaults)
ON_BN_CLICKED(IDC_SURFACE_DEFAULTS, OnSurfaceDefaults)
END_MESSAGE_MAP()

CGlobalGeneralDialog::CGlobalGeneralDialog() : CPropertyPage(IDD_GLOBAL_GENERAL) {}

void CGlobalGeneralDialog::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Text(dx, IDC_XML_SEARCH_PATH, m_xmlSearchPath);
  DDV_MaxChars(dx, m_xmlSearchPath, TakenLength(dx, kXmlSearchPathLimit, m_xmlShownLength));
  // The value is the zero-based position of the chosen button in the group that starts with this
  // one, and that number is what the tree stores.
  DDX_Radio(dx, IDC_STANDARD_ASME, m_gdtStandard);
  DDX_Text(dx, IDC_JT_SEARCH_PATH, m_jtSearchPath);
  DDV_MaxChars(dx, m_jtSearchPath, TakenLength(dx, kJtSearchPathLimit, m_jtShownLength));
  DDX_Check(dx, IDC_LEADER_LINE, m_leaderLine);
  DDX_Check(dx, IDC_SHOW_DESCRIPTION, m_showDescription);
}

BOOL CGlobalGeneralDialog::TrimTrailingWhitespace(CString& text) {
  std::string s = text.str();
  while (!s.empty() && IsBlank(s.back())) s.pop_back();
  text = s.c_str();
  return TRUE;
}

// Rewrites a path as closed entries, adding a backslash unless the entry already ends in a
// backslash, slash or percent sign. For example "C:\a;;D:\b\;%X%;" becomes "C:\a\;D:\b\;%X%;".
// Text after the last separator is dropped, so callers must close the last entry first. If memory
// runs out while the result is built, it returns FALSE and the text stays as it was.
BOOL CGlobalGeneralDialog::NormalizeSearchPath(CString& text) {
  try {
    const std::string& in = text.str();
    std::string out;
    size_t at = SkipLeading(in, 0);
    while (at < in.size()) {
      size_t sep = in.find_first_of(kSeparators, at);
      if (sep == std::string::npos) break;
      std::string entry = in.substr(at, sep - at);
      const char last = entry.empty() ? '\0' : entry.back();
      if (last != '\\' && last != '%' && last != '/') entry += '\\';
      out += entry;
      out += ';';
      at = SkipLeading(in, sep + 1);
    }
    text = CString(std::move(out));
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  return TRUE;
}

// Expects the stored form: blanks are skipped only at the very start, and an unclosed tail is
// dropped. Each entry grows by two characters, the line break after its semicolon.
BOOL CGlobalGeneralDialog::FormatSearchPathForDisplay(CString& text) {
  try {
    const std::string& in = text.str();
    std::string out;
    size_t at = SkipLeading(in, 0);
    while (at < in.size()) {
      size_t sep = in.find_first_of(kSeparators, at);
      if (sep == std::string::npos) break;
      out.append(in, at, sep - at);
      out += ";\r\n";
      at = sep + 1;
    }
    text = CString(std::move(out));
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  return TRUE;
}

// Works on its own copy, so the page's member keeps the typed text. "C:\a" followed by a line
// break is trimmed, closed to "C:\a;" and stored as "C:\a\;". Blank text gives an empty path.
CString CGlobalGeneralDialog::StoredForm(CString text) {
  TrimTrailingWhitespace(text);
  if (text.IsEmpty()) return text;
  // The last typed entry counts even without its separator.
  if (text[text.GetLength() - 1] != ';') text += ';';
  // Must come after the separator is added, or the last entry would be lost.
  NormalizeSearchPath(text);
  return text;
}

BOOL CGlobalGeneralDialog::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  if (!m_tree) return TRUE;
  // The edits take no more than the limits.
  if (auto* xml = static_cast<CEdit*>(GetDlgItem(IDC_XML_SEARCH_PATH))) xml->LimitText(kXmlSearchPathLimit);
  // This limit holds for typing only; a longer stored path set by the page still appears whole.
  if (auto* jt = static_cast<CEdit*>(GetDlgItem(IDC_JT_SEARCH_PATH))) jt->LimitText(kJtSearchPathLimit);
  m_xmlSearchPath = m_tree->XmlSearchPath().c_str();
  m_gdtStandard = static_cast<int>(m_tree->GdtStandard());
  m_jtSearchPath = m_tree->JtSearchPath().c_str();
  m_leaderLine = static_cast<BOOL>(m_tree->AnnotationLeaderLine());
  m_showDescription = static_cast<BOOL>(m_tree->ShowMeasurementDescription());
  FormatSearchPathForDisplay(m_xmlSearchPath);
  FormatSearchPathForDisplay(m_jtSearchPath);
  // Measured after formatting, since the added line breaks count towards the length the next save
  // must accept.
  m_xmlShownLength = m_xmlSearchPath.GetLength();
  m_jtShownLength = m_jtSearchPath.GetLength();
  UpdateData(FALSE);
  return TRUE;
}

BOOL CGlobalGeneralDialog::OnApply() {
  if (!m_tree) return TRUE;
  // A refused length (said by the exchange) applies nothing.
  if (!UpdateData(TRUE)) return FALSE;
  const CString xml = StoredForm(m_xmlSearchPath);
  // An empty path is handed over too, which is how a user clears it; only the reformatting below
  // is skipped.
  m_tree->SetXmlSearchPath(xml.str());
  if (!xml.IsEmpty()) {
    m_xmlSearchPath = xml;
    FormatSearchPathForDisplay(m_xmlSearchPath);
    m_xmlShownLength = m_xmlSearchPath.GetLength();
  }
  m_tree->SetGdtStandard(m_gdtStandard);
  const CString jt = StoredForm(m_jtSearchPath);
  m_tree->SetJtSearchPath(jt.str());
  if (!jt.IsEmpty()) {
    // Only this path is also merged, and only when it has entries.
    m_tree->MergeSearchPath(jt);
    m_jtSearchPath = jt;
    FormatSearchPathForDisplay(m_jtSearchPath);
    m_jtShownLength = m_jtSearchPath.GetLength();
  }
  m_tree->SetAnnotationFlags(m_leaderLine, m_showDescription);
  // The tree already holds the new values here. The view needs them separately, and FALSE is
  // returned if it does not offer this interface.
  CComQIPtr<IProcessViewManager7> view7(m_view.p);
  if (!view7) return FALSE;
  view7->SetAnnotationLeaderLine(m_leaderLine);
  view7->SetShowMeasurementDescription(m_showDescription);
  return TRUE;
}

// Each button opens a sheet of its own on the document's default feature of
// one type, whatever becomes of the preference sheet.
void CGlobalGeneralDialog::OpenDefaultFeatureSheet(long type) {
  CQXProcessTreeCtrl::OpenDefaultFeatureDialog(type, m_view, m_manager);
}

// The type numbers do not follow the order of the buttons: plane is 54 while tab and slot are 52
// and 53, and 56 has no button.
void CGlobalGeneralDialog::OnPinDefaults() { OpenDefaultFeatureSheet(50); }
void CGlobalGeneralDialog::OnHoleDefaults() { OpenDefaultFeatureSheet(51); }
void CGlobalGeneralDialog::OnPlaneDefaults() { OpenDefaultFeatureSheet(54); }
void CGlobalGeneralDialog::OnTabDefaults() { OpenDefaultFeatureSheet(52); }
void CGlobalGeneralDialog::OnSlotDefaults() { OpenDefaultFeatureSheet(53); }
void CGlobalGeneralDialog::OnPointDefaults() { OpenDefaultFeatureSheet(55); }
void CGlobalGeneralDialog::OnSurfaceDefaults() { OpenDefaultFeatureSheet(57); }

// Messages come from the host's loop: the module's resources and name
// answer the page's boxes and windows.
BOOL CGlobalGeneralDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // The switch lasts until this function returns, so it has to precede the base call that
  // dispatches to the handlers.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return CPropertyPage::OnWndMsg(message, wParam, lParam, result);
}
