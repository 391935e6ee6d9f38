// The point page's measured-data records: choosing the quality-data file,
// keeping the two tabs apart, reading a measurement and the re-read on
// apply.
#include <sys/stat.h>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNodeList.hpp>

#include <ctime>
#include <string>
#include <vector>

#include "afx/app.h"
#include "afx/commdlg.h"
#include "common/DomHelpers.h"
#include "common/MessageListDialogs.h"
#include "common/OutOfMemory.h"
#include "common/UnreadableFile.h"
#include "measurement/quality/QualityDataDoc.h"
#include "sheets/feature/CFeatPointGeomPage.h"
#include "sheets/feature/PointGeomResources.h"

using namespace qx::sheets;
using xercesc::DOMNode;

namespace {
// The box has no owner window, so MB_TASKMODAL is what keeps the user from working in the sheet
// behind it until the message is answered.
void ErrorBox(const char* text) { ::MessageBox(nullptr, text, "Error", MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL); }

// A time of 0 stands for "no file read" and gives an empty text. std::ctime returns a shared
// static buffer, so the text is copied into the CString at once; it ends in a newline.
CString TimeText(time_t t) { return t == 0 ? CString() : CString(std::ctime(&t)); }

// The measurement's name; false without one.
bool NameOf(DOMNode* node, std::string* name) { return SUCCEEDED(DomGetAttributeString(node, "name", name)); }
}  // namespace

// Tab 1 selects the size document, any other value the location document. The returned node
// belongs to that document, so it may be used only while the tab still holds it. Null means no
// document is held or it has no such root, and callers treat both as "no measurements".
DOMNode* CFeatPointGeomPage::QualityRoot(int tab) const {
  const qx::XmlDocumentPtr& doc = tab == 1 ? m_domSize : m_domLoc;
  if (!doc) return nullptr;
  xercesc::DOMNodeList* roots = doc->getElementsByTagName(qx::XmlText("zelquality"));
  // A file without the root holds no measurements.
  return roots && roots->getLength() > 0 ? roots->item(0) : nullptr;
}

// Measures each entry with the combo's own device context, which has to be released again. Room
// for the scroll bar and both edges is added so that they don't cover the longest name: a widest
// text of 120 pixels with a 17 pixel bar and 2 pixel edges gives 141. An empty list shrinks to the
// bar and edges alone.
void CFeatPointGeomPage::FitNameList() {
  if (!m_cbMeasurementName.GetSafeHwnd()) return;
  CDC* dc = m_cbMeasurementName.GetDC();
  int widest = 0;
  for (int i = 0; i < m_cbMeasurementName.GetCount(); ++i) {
    CString text;
    if (m_cbMeasurementName.GetLBText(i, text) == CB_ERR) continue;
    const CSize extent = dc ? dc->GetTextExtent(text) : CSize(0, 0);
    if (extent.cx > widest) widest = extent.cx;
  }
  if (dc) m_cbMeasurementName.ReleaseDC(dc);
  m_cbMeasurementName.SetDroppedWidth(
      static_cast<UINT>(widest + GetSystemMetrics(SM_CXVSCROLL) + 2 * GetSystemMetrics(SM_CXEDGE)));
}

// Parses the file and stores the document and its loaded flag under the tab in m_nCurrentTab, so a
// caller reading for the other tab must switch that member first. On failure the user sees the
// reader's messages, and neither the document nor the flag is touched; a caller that wants the old
// document gone must drop it beforehand.
bool CFeatPointGeomPage::LoadQualityDocument(const char* path) {
  // Reached from the page's window messages: the dialog's template is the
  // module's.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  try {
    // The platform has to be running before any document is parsed. It is created on the first
    // load and kept in the page for later loads, because the documents held by the tabs depend on
    // it.
    if (!m_xmlPlatform) m_xmlPlatform = std::make_unique<qx::XmlPlatform>();
  } catch (...) {
    return false;
  }
  CQualityDataDoc reader;
  CXmlErrorHandler errors;
  qx::XmlDocumentPtr doc;
  // Only what the page reads is evaluated: the whole evaluation's results
  // would take hundreds of bytes for each byte of a large file.
  const HRESULT loaded = reader.LoadMeasuredData(path ? path : "", &errors);
  if (SUCCEEDED(loaded) && SUCCEEDED(reader.GetDocument(&doc)) && doc) {
    (m_nCurrentTab == 1 ? m_domSize : m_domLoc) = doc;
    (m_nCurrentTab == 1 ? m_bSizeDomLoaded : m_bLocDomLoaded) = TRUE;
    return true;
  }
  // The list holds bare pointers into the error handler and the fallback string, so both must stay
  // alive until the dialog has closed.
  std::vector<const char*> lines;
  for (long i = 0; i < errors.GetCount(); ++i) {
    const char* text = nullptr;
    long flag = 0;
    if (SUCCEEDED(errors.GetMessage(i, &text, &flag)) && text) lines.push_back(text);
  }
  // A reader that failed without saying why still gets a line: the lines
  // lost for want of memory are said as such.
  std::string fallback = std::string("Unable to read '") + (path ? path : "") + "'" +
                         (errors.MessagesLost() ? ": out of memory" : "");
  if (lines.empty()) lines.push_back(fallback.c_str());
  CErrorListDialog list(lines.data(), static_cast<int>(lines.size()));
  list.DoModal();
  qx::NoteChosenFileUnread(path ? path : "", loaded == E_OUTOFMEMORY);
  return false;
}

void CFeatPointGeomPage::OnBrowse() {
  // Reached from the page's button: memory that runs out ends the browse
  // only, the tab showing no file read.
  qx::RunCommand([this] { Browse(); });
}

// Replaces the current tab's file. The old list, document and flag are dropped before the new file
// is read, so a failed read leaves the tab without a document rather than with one that doesn't
// match the file name. The statistics are not recalculated here; that waits for OnUpdateParameters
// or the apply.
void CFeatPointGeomPage::Browse() {
  ReadPage();
  CFileDialog files(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, " (*.xml)|*.xml||");
  // Cancel keeps the tab as it was: file, list, document and statistics.
  if (files.DoModal() != IDOK) return;
  // Deleting from the end keeps the indexes of the remaining entries valid.
  for (int i = m_cbMeasurementName.GetCount() - 1; i >= 0; --i) m_cbMeasurementName.DeleteString(static_cast<UINT>(i));
  m_strXmlFileName = files.GetPathName();
  const int tab = m_nCurrentTab == 1 ? 1 : 0;
  BOOL& loaded = tab == 1 ? m_bSizeDomLoaded : m_bLocDomLoaded;
  qx::XmlDocumentPtr& doc = tab == 1 ? m_domSize : m_domLoc;
  loaded = FALSE;
  doc.reset();
  if (m_strXmlFileName.IsEmpty()) {
    ShowPage();
    return;
  }
  const CString& otherFile = tab == 1 ? m_strLocFile : m_strSizeFile;
  const BOOL otherLoaded = tab == 1 ? m_bLocDomLoaded : m_bSizeDomLoaded;
  // When the other tab's record names the same file and its document is loaded, both tabs hold
  // that one document and the file is not parsed twice. The other record's file name was set when
  // SaveTabRecord last ran for that tab.
  if (otherLoaded && otherFile == m_strXmlFileName) {
    doc = tab == 1 ? m_domLoc : m_domSize;
    loaded = TRUE;
  } else if (!LoadQualityDocument(m_strXmlFileName)) {
    ShowPage();
    return;
  }
  int added = 0;
  if (DOMNode* root = QualityRoot(tab)) {
    // A size is a single "spcvalue" directly under the root, while a location is a "spcxyz" that
    // groups its coordinates. Elements without a name are skipped because ReadMeasurement finds a
    // measurement by its name.
    const char* kind = tab == 1 ? "spcvalue" : "spcxyz";
    for (DOMNode* c = root->getFirstChild(); c; c = c->getNextSibling()) {
      std::string name;
      if (c->getNodeType() != DOMNode::ELEMENT_NODE || !qx::XmlNameEquals(c->getNodeName(), kind) ||
          !NameOf(c, &name))
        continue;
      if (m_cbMeasurementName.AddString(name.c_str()) >= 0) ++added;
    }
  }
  // A file with no measurement of this tab's kind is not kept: name, flag and document are cleared
  // together, so that no later read starts from a file that offers nothing to choose.
  if (added > 0) {
    m_cbMeasurementName.SetCurSel(0);
  } else {
    m_strXmlFileName.Empty();
    loaded = FALSE;
    doc.reset();
  }
  FitNameList();
  if (!m_strXmlFileName.IsEmpty()) {
    struct stat st {};
    if (::stat(m_strXmlFileName.GetString(), &st) != 0) {
      ErrorBox("Unable to get file Date-Time information");
    } else {
      m_tFileTime = st.st_mtime;
      m_strFileDateTime = TimeText(m_tFileTime);
    }
  }
  ShowPage();
}

// Typed parameters and the update from the file exclude each other: ticking the Pearson box opens
// the four fields and disables the update button. Updating the coordinates makes sense for a
// location only, so that control is off on the size tab.
void CFeatPointGeomPage::EnableMeasurementControls() {
  auto enable = [this](int id, bool on) {
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on ? TRUE : FALSE);
  };
  const bool typed = m_bSpecifyPearson != 0;
  for (int id : {IDC_MEAS_KURTOSIS, IDC_MEAS_MEAN_SHIFT, IDC_MEAS_SKEWNESS, IDC_MEAS_STD_DEV}) enable(id, typed);
  enable(IDC_MEAS_UPDATE, !typed);
  // The in-plane location has no typed parameters.
  if (m_bAxialParent) enable(IDC_MEAS_PEARSON, m_nCurrentTab == 1);
  enable(IDC_MEAS_UPDATE_COORDS, m_nCurrentTab == 0);
}

// Copies the page's working fields into the record of the tab in m_nCurrentTab and, if asked,
// loads the other tab's record into them. It must run before m_nCurrentTab changes, or the values
// would be filed under the wrong tab. It does not change m_nCurrentTab itself.
void CFeatPointGeomPage::SaveTabRecord(BOOL showOtherTab) {
  ReadPage();
  CString chosen;
  const bool haveList = m_cbMeasurementName.GetSafeHwnd() != nullptr;
  if (haveList) {
    const int selected = m_cbMeasurementName.GetCurSel();
    if (selected != CB_ERR && m_cbMeasurementName.GetCount() > 0) m_cbMeasurementName.GetLBText(selected, chosen);
  }
  if (m_nCurrentTab == 1) {
    m_strSizeFile = m_strXmlFileName;
    m_dSizeKurtosis = m_dKurtosis;
    m_dSizeMeanShift = m_dMeanShift;
    m_strSizeMeasName = chosen;
    m_nSizeSampleSize = m_nSampleSize;
    m_dSizeSkewness = m_dSkewness;
    m_dSizeStdDev = m_dStdDev;
    m_tSizeFileTime = m_tFileTime;
    m_bSizeSpecifyPearson = m_bSpecifyPearson;
  } else {
    m_strLocFile = m_strXmlFileName;
    m_dLocKurtosis = m_dKurtosis;
    m_dLocMeanShift = m_dMeanShift;
    m_strLocMeasName = chosen;
    m_nLocSampleSize = m_nSampleSize;
    m_dLocSkewness = m_dSkewness;
    m_dLocStdDev = m_dStdDev;
    m_tLocFileTime = m_tFileTime;
    m_bLocSpecifyPearson = m_bSpecifyPearson;
  }
  if (showOtherTab) {
    // The other tab is worked out from the tab just saved: leaving "Loc" (0) loads the size
    // record, leaving "Size" (1) the location record.
    const bool size = m_nCurrentTab != 1;
    m_strXmlFileName = size ? m_strSizeFile : m_strLocFile;
    m_dKurtosis = size ? m_dSizeKurtosis : m_dLocKurtosis;
    m_dMeanShift = size ? m_dSizeMeanShift : m_dLocMeanShift;
    m_nSampleSize = size ? m_nSizeSampleSize : m_nLocSampleSize;
    m_dSkewness = size ? m_dSizeSkewness : m_dLocSkewness;
    m_dStdDev = size ? m_dSizeStdDev : m_dLocStdDev;
    m_tFileTime = size ? m_tSizeFileTime : m_tLocFileTime;
    m_bSpecifyPearson = size ? m_bSizeSpecifyPearson : m_bLocSpecifyPearson;
    m_strFileDateTime = TimeText(m_tFileTime);
    if (haveList) {
      // The record remembers only the chosen name, so the list comes back with that single entry.
      // The full list of the file's names is built by Browse.
      m_cbMeasurementName.ResetContent();
      m_cbMeasurementName.SetCurSel(m_cbMeasurementName.AddString(size ? m_strSizeMeasName : m_strLocMeasName));
      FitNameList();
    }
  }
  ShowPage();
}

// Puts back only the statistics and the sample size. ApplyXmlMeasurements needs this because its
// reads also write the shared working fields, whichever tab is on screen.
bool CFeatPointGeomPage::ShowTabRecord(int tab) {
  const bool size = tab == 1;
  m_dKurtosis = size ? m_dSizeKurtosis : m_dLocKurtosis;
  m_dMeanShift = size ? m_dSizeMeanShift : m_dLocMeanShift;
  m_nSampleSize = size ? m_nSizeSampleSize : m_nLocSampleSize;
  m_dSkewness = size ? m_dSizeSkewness : m_dLocSkewness;
  m_dStdDev = size ? m_dSizeStdDev : m_dLocStdDev;
  return true;
}

// The tab control has already moved when this runs, while m_nCurrentTab still names the tab being
// left. That is why the record is saved first and the member updated after it.
void CFeatPointGeomPage::OnTabSelChange(NMHDR*, LRESULT* result) {
  SaveTabRecord(TRUE);
  m_nCurrentTab = m_tabMeasurement.GetCurSel() == 1 ? 1 : 0;
  EnableMeasurementControls();
  if (result) *result = 0;
}

// A newly chosen name takes effect when OnUpdateParameters or ApplyXmlMeasurements next reads it.
void CFeatPointGeomPage::OnMeasurementSelChange() {}

// Works on the tab in m_nCurrentTab, parsing the file only if that tab has no loaded document;
// otherwise the path is not looked at. If several measurements share the name, the first in file
// order is taken.
bool CFeatPointGeomPage::ReadMeasurement(const char* path, const char* name) {
  if (!name || !*name) return false;
  const int tab = m_nCurrentTab == 1 ? 1 : 0;
  BOOL& loaded = tab == 1 ? m_bSizeDomLoaded : m_bLocDomLoaded;
  if (!loaded) {
    if (!LoadQualityDocument(path)) return false;
    loaded = TRUE;
  }
  DOMNode* measurement = nullptr;
  if (DOMNode* root = QualityRoot(tab)) {
    for (DOMNode* c = root->getFirstChild(); c && !measurement; c = c->getNextSibling()) {
      std::string found;
      if (c->getNodeType() == DOMNode::ELEMENT_NODE && NameOf(c, &found) && found == name) measurement = c;
    }
  }
  if (!measurement) {
    ErrorBox("Measurement NOT available in XML file");
    return false;
  }
  return tab == 1 ? ReadSizeMeasurement(measurement) : ReadLocationMeasurement(measurement);
}

// Drops what comes only from measured points and leaves the first-axis statistics alone, since
// those may have been typed by the user.
void CFeatPointGeomPage::ClearLocationAnalysis() {
  m_dLocMeanShift2 = m_dLocStdDev2 = m_dLocSkewness2 = m_dLocKurtosis2 = 0;
  for (int c = 0; c < 3; ++c) m_dLocAxis1[c] = m_dLocAxis2[c] = 0;
  m_pLocDeviations.clear();
  m_pLocDeviations2.clear();
}

void CFeatPointGeomPage::ClearLocationBlock() {
  m_nLocSampleSize = 0;
  m_dLocMeanShift = m_dLocStdDev = m_dLocSkewness = m_dLocKurtosis = 0;
  ClearLocationAnalysis();
}

void CFeatPointGeomPage::ClearSizeBlock() {
  m_nSizeSampleSize = 0;
  m_dSizeKurtosis = m_dSizeMeanShift = m_dSizeSkewness = m_dSizeStdDev = 0;
  m_pSizeValues.clear();
}

// The statistics are zeroed before the read, so without a file or a chosen name the page shows
// zeros instead of the values of an earlier measurement. A failed read also clears the tab's
// record, keeping it in step with the page.
void CFeatPointGeomPage::OnUpdateParameters() {
  ReadPage();
  m_dMeanShift = m_dStdDev = m_dSkewness = m_dKurtosis = 0;
  CString chosen;
  const int selected = m_cbMeasurementName.GetCurSel();
  if (selected != CB_ERR) m_cbMeasurementName.GetLBText(selected, chosen);
  if (!m_strXmlFileName.IsEmpty() && !chosen.IsEmpty() && !ReadMeasurement(m_strXmlFileName, chosen)) {
    m_dMeanShift = m_dStdDev = m_dSkewness = m_dKurtosis = 0;
    m_nSampleSize = 0;
    m_strFileDateTime.Empty();
    if (m_nCurrentTab == 1)
      ClearSizeBlock();
    else
      ClearLocationBlock();
    ErrorBox("Error in getting Pearson Parameters");
  }
  ShowPage();
}

// Saves the visible tab, reads both records again from their documents, then checks the statistics
// that were typed. A record without a file or a measurement name is skipped, not refused. The
// first failure ends the run and returns false, after the visible tab has been restored.
bool CFeatPointGeomPage::ApplyXmlMeasurements() {
  ReadPage();
  SaveTabRecord(FALSE);
  const int remembered = m_nCurrentTab;
  // Each exit after this point goes through here, because the steps below switch m_nCurrentTab to
  // steer ReadMeasurement and overwrite the working fields.
  auto restore = [&](bool result) {
    ShowTabRecord(remembered);
    m_nCurrentTab = remembered;
    ShowPage();
    return result;
  };
  if (!m_strLocFile.IsEmpty() && !m_strLocMeasName.IsEmpty()) {
    m_nCurrentTab = 0;
    if (!ReadMeasurement(m_strLocFile, m_strLocMeasName)) {
      // Typed statistics stay; the analysis never does.
      if (m_bLocSpecifyPearson)
        ClearLocationAnalysis();
      else
        ClearLocationBlock();
      ErrorBox("Error in getting Pearson Parameters");
      return restore(false);
    }
  }
  if (!m_strSizeFile.IsEmpty() && !m_strSizeMeasName.IsEmpty()) {
    m_nCurrentTab = 1;
    if (!ReadMeasurement(m_strSizeFile, m_strSizeMeasName)) {
      if (!m_bSizeSpecifyPearson) {
        m_nSizeSampleSize = 0;
        m_dSizeKurtosis = m_dSizeMeanShift = m_dSizeSkewness = m_dSizeStdDev = 0;
      }
      m_pSizeValues.clear();
      ErrorBox("Error in getting Pearson Parameters");
      return restore(false);
    }
  }
  bool valid = true;
  // Only typed parameters are checked here, each set from its own tab's record. The verdict comes
  // back in valid, which decides whether the apply goes on.
  if (m_bSizeSpecifyPearson) {
    m_nCurrentTab = 1;
    CheckPearsonParameters(m_dSizeMeanShift, m_dSizeStdDev, m_dSizeSkewness, m_dSizeKurtosis, true, &valid);
    if (!valid) return restore(false);
  }
  if (m_bLocSpecifyPearson) {
    m_nCurrentTab = 0;
    CheckPearsonParameters(m_dLocMeanShift, m_dLocStdDev, m_dLocSkewness, m_dLocKurtosis, true, &valid);
    if (!valid) return restore(false);
  }
  return restore(true);
}
