/*
 * Lets the user pick a quality-data file, lists its measurements and creates nodes for the
 * selected ones. OnBrowse clears the old list and calls ParseFile, which fills m_reader and the
 * list; each entry's item data is an index into m_reader, so the two must be reset together. OnOK
 * first reads and places the points of all chosen entries, then stores them one by one through
 * CSpcMeasSetData, within one WholeImport that counts only once Keep is called.
 */
#include "measurement/CSpcMeasurementDialog.h"

#include <algorithm>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "afx/commdlg.h"
#include "com/bstr.h"
#include "common/ComObjects.h"
#include "common/UnreadableFile.h"
#include "common/XmlSupport.h"
#include "measurement/CSpcMeasSetData.h"
#include "measurement/QualityFileFrame.h"
#include "measurement/SpcResources.h"
#include "model/WholeImport.h"
#include "procmodel/nodes.h"

using namespace qx::measurement;

namespace {
using qx::As;

constexpr UINT kErrorBox = MB_OK | MB_ICONERROR;
// The file dialog's flags: no read-only box, prompt before overwriting.
constexpr DWORD kFileFlags = 6;
// Reports beyond these are summed up in one line.
constexpr std::size_t kShownReports = 10;
}  // namespace

BEGIN_MESSAGE_MAP(CSpcMeasurementDialog, CDialog)
ON_BN_CLICKED(IDC_SPC_BROWSE, OnBrowse)
ON_BN_CLICKED(IDC_SPC_SELECT_ALL, OnSelectAll)
ON_BN_CLICKED(IDC_SPC_DESELECT_ALL, OnDeselectAll)
END_MESSAGE_MAP()

CSpcMeasurementDialog::CSpcMeasurementDialog(IAPElement* /*element*/, int /*create*/, IProcessViewManager* view,
                                             IQXProcessDefMgr* manager, IAPElement* parent, CWnd* parentWindow)
    : CDialog(IDD_SPC_MEASUREMENT, parentWindow), m_view(view), m_parent(parent), m_manager(manager) {}

CSpcMeasurementDialog::~CSpcMeasurementDialog() = default;

// The first exchange, made while CDialog::OnInitDialog runs, ties m_list to its control; the list
// cannot be used before that.
void CSpcMeasurementDialog::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_SPC_XML_FILE, m_xmlFileName);
  DDX_Control(dx, IDC_SPC_LIST, m_list);
}

BOOL CSpcMeasurementDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // Nothing is listed yet; ParseFile enables the buttons once a file has been read.
  EnableSelectionButtons(FALSE);
  return TRUE;
}

void CSpcMeasurementDialog::EnableSelectionButtons(BOOL enable) {
  for (int id : {IDC_SPC_SELECT_ALL, IDC_SPC_DESELECT_ALL})
    if (CWnd* button = GetDlgItem(id)) button->EnableWindow(enable);
}

void CSpcMeasurementDialog::OnBrowse() {
  CFileDialog files(TRUE, nullptr, nullptr, kFileFlags, " (*.xml)|*.xml||");
  // A cancelled choice keeps the file and the list shown.
  if (files.DoModal() != IDOK) return;
  // Goes from the last entry down, since deleting an entry shifts the ones after it.
  for (int i = m_list.GetCount() - 1; i >= 0; --i) m_list.DeleteString(static_cast<UINT>(i));
  m_reader.Reset();
  m_xmlFileName = files.GetPathName();
  if (!m_xmlFileName.IsEmpty()) ParseFile();
  SetDlgItemText(IDC_SPC_XML_FILE, m_xmlFileName.GetString());
}

int CSpcMeasurementDialog::ParseFile() {
  std::unique_ptr<qx::XmlPlatform> platform;
  try {
    // Held until ParseFile returns, so that it spans the whole parse.
    platform = std::make_unique<qx::XmlPlatform>();
  } catch (...) {
    return 1;
  }
  const HRESULT parsed = SpcParseFile(m_xmlFileName.GetString(), &m_reader);
  // Set only when the read failed and UnreadableFileReason also gives a reason; a failure without
  // one leaves it false. Both flags are set anew on each parse, so they describe the last file
  // tried.
  m_unopened = (FAILED(parsed) || m_reader.HasErrors()) && !qx::UnreadableFileReason(m_xmlFileName.GetString()).empty();
  m_outOfMemory = parsed == E_OUTOFMEMORY;
  // Errors the reader has collected count as failure even when the parse itself returned success.
  if (FAILED(parsed) || m_reader.HasErrors()) {
    CString text;
    text.Format("%s could not be read.", m_xmlFileName.GetString());
    const std::vector<std::string>& reports = m_reader.Messages();
    for (std::size_t i = 0; i < reports.size() && i < kShownReports; ++i)
      text.AppendFormat("\n%s", reports[i].c_str());
    // With 13 reports, ten are written out and the last line reads "(3 more)".
    if (reports.size() > kShownReports)
      text.AppendFormat("\n(%d more)", static_cast<int>(reports.size() - kShownReports));
    // Only after the text is built: reports refers to the reader's own messages.
    m_reader.Reset();
    ::MessageBox(nullptr, text.GetString(), "Error", kErrorBox);
    return 1;
  }
  m_reader.GetCount(&m_measurementCount);
  const bool assembly = As<IAPAssembly>(m_parent.p) != nullptr;
  const bool part = !assembly && As<IAPPart>(m_parent.p) != nullptr;
  // Each entry carries the first measurement of its name, so OK needs no
  // search by name.
  std::unordered_map<std::string, int> first;
  for (int i = 0; i < m_measurementCount; ++i) {
    std::string name;
    int kind = 0;
    // Only memory keeps them from being read: the list is whole or not made.
    if (FAILED(m_reader.GetName(i, &name)) || FAILED(m_reader.GetKind(i, &kind))) throw std::bad_alloc();
    // emplace keeps an index already there: names A, B, A at 0, 1, 2 give the entries the indices
    // 0, 1 and 0.
    const int made = first.emplace(name, i).first->second;
    // Under a part every kind passes, under an assembly only kValue; a parent that is neither
    // lists nothing.
    if (!(assembly && kind == CSpcSaxHandler::kValue) && !part) continue;
    const int entry = m_list.AddString(name.c_str());
    // The index AddString returned has to be used, since a sorting list may place the entry
    // elsewhere than at the end; a negative one means it was not added.
    if (entry >= 0) m_list.SetItemData(entry, static_cast<DWORD_PTR>(made));
  }
  if (m_measurementCount == 1) {
    m_list.SetSel(0, TRUE);
  } else {
    // An index of -1 addresses all entries, so the whole file starts out selected.
    m_list.SetSel(-1, TRUE);
  }
  EnableSelectionButtons(TRUE);
  SetDlgItemText(IDC_SPC_XML_FILE, m_xmlFileName.GetString());
  return 0;
}

void CSpcMeasurementDialog::OnSelectAll() { m_list.SetSel(-1, TRUE); }

void CSpcMeasurementDialog::OnDeselectAll() { m_list.SetSel(-1, FALSE); }

void CSpcMeasurementDialog::OnOK() {
  UpdateData(TRUE);
  const int selected = m_list.GetSelCount();
  // GetSelCount can be negative on an error, which is treated as no selection.
  std::vector<int> items(static_cast<std::size_t>(selected > 0 ? selected : 0));
  if (selected > 0) m_list.GetSelItems(selected, items.data());
  CComPtr<IAPDocument> document;
  if (m_parent) m_parent->GetDocument(&document);
  WholeImport import(document, As<IAPNode>(m_parent.p));
  // An import that could not start counts every selected entry as failed and tries none: with
  // three selected, the message below reports 3.
  int failed = import.Started() ? 0 : static_cast<int>(items.size());
  if (!import.Started()) items.clear();
  // Each measurement's points first, in the frame every reader of the file
  // takes its coordinates in (the node holds its target, or its anchors,
  // as its points; under an assembly, as the file gives them): one the
  // placement takes past the numbers a document holds refuses the import
  // before anything is stored.
  struct Chosen {
    CString name;
    int kind = 0, anchorKind = 0;
    double values[6] = {};
  };
  QualityFileFrame frame;
  if (!items.empty() && FAILED(frame.Read(m_parent))) {
    ::MessageBox(nullptr, QualityFileFrame::kPlacementUnread, "Error", kErrorBox);
    return;
  }
  std::vector<Chosen> chosen;
  chosen.reserve(items.size());
  for (int item : items) {
    const int index = static_cast<int>(m_list.GetItemData(item));
    Chosen& c = chosen.emplace_back();
    m_list.GetText(item, c.name);
    if (FAILED(m_reader.GetAnchorKind(index, &c.anchorKind)) || FAILED(m_reader.GetKind(index, &c.kind)) ||
        FAILED(m_reader.GetValues(index, c.values))) {
      // Takes the partly filled entry off again, so the storing loop sees complete ones only.
      chosen.pop_back();
      continue;
    }
    // Maps in place, so c.values holds placed coordinates when the nodes are made. The second
    // triple is mapped only for two anchors, as it holds no point otherwise.
    if (!frame.MapPoint(c.values) ||
        (c.anchorKind == CSpcSaxHandler::kTwoAnchors && !frame.MapPoint(c.values + 3))) {
      SayUnmapped(index, c.name);
      return;
    }
  }
  for (const Chosen& c : chosen) {
    CSpcMeasSetData record(nullptr, m_view, m_parent, m_xmlFileName, c.name);
    record.SetTypeAndAnchors(c.values, c.kind, c.anchorKind);
    // One failed measurement does not stop the rest; StoreToModel has removed its node, and it is
    // only counted.
    if (FAILED(record.StoreToModel())) ++failed;
  }
  if (failed > 0) {
    CString text;
    text.Format("%d SPC measurements could not be created.", failed);
    ::MessageBox(nullptr, text.GetString(), "Error", kErrorBox);
  }
  // Reads item data from the list control, so it has to run before EndDialog closes the window.
  SayLeftOut(items);
  // Whole once it is told: memory that runs out in the telling takes the
  // import out, rather than leave it in while the command fails.
  import.Keep();
  if (m_unopened || m_outOfMemory) qx::NoteChosenFileUnread(m_xmlFileName.GetString(), m_outOfMemory);
  EndDialog(IDOK);
}

void CSpcMeasurementDialog::SayUnmapped(int index, const CString& name) {
  // Stays 0 in the message if the reader gives no line.
  std::uint64_t line = 0;
  m_reader.GetLine(index, &line);
  CString text;
  text.Format("%s:%llu: the points of the measurement \"%s\" lie beyond the numbers a process document holds "
              "once placed as the part is. No SPC measurement was imported.",
              m_xmlFileName.GetString(), static_cast<unsigned long long>(line), name.GetString());
  ::MessageBox(nullptr, text.GetString(), "Error", kErrorBox);
}

void CSpcMeasurementDialog::SayLeftOut(const std::vector<int>& items) {
  std::vector<int> measurements;
  measurements.reserve(items.size());
  for (int item : items) measurements.push_back(static_cast<int>(m_list.GetItemData(item)));
  // Entries of one name carry the same measurement.
  std::sort(measurements.begin(), measurements.end());
  // unique drops only neighbouring duplicates, hence the sort: 0, 1, 0 becomes 0, 1, and no
  // measurement's left-out lines are counted twice.
  measurements.erase(std::unique(measurements.begin(), measurements.end()), measurements.end());
  std::string text;
  long count = 0;
  std::size_t named = 0;
  for (int index : measurements) {
    const CSpcSaxHandler::LeftOut* left = m_reader.LeftOutOf(index);
    if (!left) continue;
    // Adds up everything left out, while left->first may name fewer lines than that.
    count += left->count;
    for (const std::string& line : left->first)
      if (named++ < kShownReports) text += "\n" + line;
  }
  if (count == 0) return;
  text = std::string(m_xmlFileName.GetString()) +
         ": these lines and values of the imported measurements are left out of their evaluation:" + text;
  // named goes on counting past the ten lines shown. With 14 lines named and a count of 20, ten
  // appear, followed by "(20 in all)"; with 3 and 3 there is no such line.
  if (count > static_cast<long>(std::min(named, kShownReports)))
    text += "\n(" + std::to_string(count) + " in all)";
  ::MessageBox(nullptr, text.c_str(), "SPC Measurement", MB_OK | MB_ICONINFORMATION);
}
