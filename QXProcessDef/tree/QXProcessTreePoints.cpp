// Measured points under a part: point files (*.pts) become point features,
// point-cloud files (*.pcf) become scan points that can be shown, cycled
// through with their samples, shown with normals and deleted again.
#include <cmath>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "afx/app.h"
#include "afx/commdlg.h"
#include "common/UnreadableFile.h"
#include "frame/CCyclePointCloudDialog.h"
#include "frame/QXProcessTreeCtrl.h"
#include "frame/QXProcessTreeView.h"
#include "measurement/PointCloudHeader.h"
#include "measurement/TextInputStream.h"
#include "model/CDeleteEdit.h"
#include "model/PointFeatureImport.h"
#include "model/WholeImport.h"
#include "tree/TreeModel.h"

using qx::tree::As;

namespace {
constexpr DWORD kFileFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
constexpr double kPointSize = 3.0;

std::string AskPath(const char* filter) {
  CFileDialog dialog(TRUE, nullptr, nullptr, kFileFlags, filter, nullptr);
  if (dialog.DoModal() != IDOK) return std::string();
  return static_cast<const char*>(dialog.GetPathName());
}

void CannotOpen(const std::string& path) {
  ::MessageBox(nullptr, qx::CannotOpenMessage("Could not open requested file.", path).c_str(), "Error",
               qx::tree::kBoxOk);
  qx::NoteChosenFileUnopened(path);
}

// x, y, z, i, j, k of one point.
struct PointRecord {
  double v[6];
};

bool IsScanPoint(IUnknown* child) {
  CComPtr<IAPPointFeature2> point = As<IAPPointFeature2>(child);
  long scan = 0;
  return point && SUCCEEDED(point->IsScanPoint(&scan)) && scan == 1;
}

// A field that is no number (one past the range, "nan" or "inf" too) ends
// the reading.
bool ReadFinite(CTextInputStream& in, double& out) { return !in.ReadDouble(out).fail(); }

// The tree has its document, owner and a process view, and the item an
// element.
bool InViewWithElement(const CQXProcessTreeCtrl& tree, HTREEITEM item) {
  CQXProcessTreeView* owner = tree.TreeView();
  CComPtr<IProcessViewManager> view;
  QXTreeItemData* data = tree.ItemData(item);
  return tree.Document() && owner && owner->GetProcessView(&view) && view && data && data->element;
}

bool ReadPoint(CTextInputStream& in, PointRecord& p) {
  for (double& value : p.v)
    if (!ReadFinite(in, value)) return false;
  return true;
}

// The records of a file, read whole before any point is made: the points
// up to the most an import brings, and how many the file holds in all
// (counted on past them, nothing more kept).
template <class Point>
struct FileRecords {
  std::vector<Point> points;
  std::size_t count = 0;
  void Add(Point&& point) {
    if (++count <= CQXProcessTreeCtrl::kMaxImportedPoints) points.push_back(std::move(point));
  }
  bool TooMany() const { return count > CQXProcessTreeCtrl::kMaxImportedPoints; }
  std::string TooManyText(const char* refused, const std::string& path, const char* what) const {
    return std::string(refused) + ": " + path + " holds " + std::to_string(count) + " " + what +
           "; an import brings at most " + std::to_string(CQXProcessTreeCtrl::kMaxImportedPoints) + ".";
  }
  // Gives the records' memory back, for what follows a failure.
  void Drop() { std::vector<Point>().swap(points); }
};

// Says why a file is refused: a field past the stream's bound, with its
// line, after what a reading of that file is called.
void RefuseField(const CTextInputStream& in, const char* refused, const std::string& path) {
  ::MessageBox(nullptr, (std::string(refused) + ": " + in.Refusal(path)).c_str(), "Error", qx::tree::kBoxOk);
}

enum class Imported { kFailed, kDeclined, kAdded };

// Brings the records read whole from path in under item, a point feature
// each (add makes one), every one or none: a field past the stream's bound
// fails, more records than an import brings or more nodes than the tree's
// limits take are declined with a box saying why (refused names the
// reading, what the records), and a point that cannot be made takes out
// those made before it, however it fails.
template <class Point, class Add>
Imported ImportRecords(CQXProcessTreeCtrl& tree, HTREEITEM item, IAPDocument* document, IAPNode* node,
                       const CTextInputStream& in, FileRecords<Point>& records, const char* refused,
                       const std::string& path, const char* what, Add add) {
  if (in.TooLong()) {
    RefuseField(in, refused, path);
    return Imported::kFailed;
  }
  if (records.TooMany()) {
    ::MessageBox(nullptr, records.TooManyText(refused, path, what).c_str(), "Warning", qx::tree::kBoxOk);
    return Imported::kDeclined;
  }
  if (!tree.KeepsTreeLimits(item, QXTreeLimits::NewNodes(1, records.count), (std::string(refused) + " there").c_str()))
    return Imported::kDeclined;
  WholeImport import(document, node);
  if (!import.Started()) return Imported::kFailed;
  tree.ExpectChildren(item, static_cast<int>(records.count));
  try {
    const CQXProcessTreeCtrl::RoomKeptAtEnd once(tree);
    for (const Point& p : records.points)
      if (FAILED(add(p))) {
        records.Drop();
        return Imported::kFailed;
      }
    // The view can still save what it holds with the points, or they go.
    tree.KeepRoomToSave();
  } catch (...) {
    // Its memory back before the points go.
    records.Drop();
    throw;
  }
  import.Keep();
  // Reading ends at a field that is no number: what follows it is said
  // not to be read, never left unsaid.
  if (in.NotANumber())
    ::MessageBox(nullptr, (in.Refusal(path) + ": the " + what + " from there on are not read").c_str(), "Warning",
                 qx::tree::kBoxOk);
  return Imported::kAdded;
}

}  // namespace

BOOL CQXProcessTreeCtrl::OnImportPointFile(HTREEITEM item) {
  QXTreeItemData* data = ItemData(item);
  CComPtr<IAPNode> node = data ? As<IAPNode>(data->element) : nullptr;
  if (!node || !m_document) return FALSE;
  const std::string path = AskPath("Point File Format (*.pts)|*.pts||");
  if (path.empty()) return TRUE;
  // Numbers separated by white space alone.
  CTextInputStream in(path.c_str(), std::ios_base::in, ' ');
  if (!in.is_open()) {
    CannotOpen(path);
    return FALSE;
  }
  constexpr const char* kRefused = "The points cannot be imported";
  FileRecords<PointRecord> records;
  for (PointRecord p; ReadPoint(in, p);) records.Add(std::move(p));
  const auto add = [&](const PointRecord& p) {
    return qx::model::AddPointFeature(m_document, node, "Point", "", p.v, kPointSize, false);
  };
  return ImportRecords(*this, item, m_document, node, in, records, kRefused, path, "points", add) != Imported::kFailed;
}

BOOL CQXProcessTreeCtrl::OnOpenPointCloudFile(HTREEITEM item) {
  QXTreeItemData* data = ItemData(item);
  CComPtr<IAPNode> node = data ? As<IAPNode>(data->element) : nullptr;
  if (!node || !m_document) return FALSE;
  m_pointCloudFile = AskPath("Point Cloud File (*.pcf)|*.pcf||");
  if (m_pointCloudFile.empty()) return TRUE;
  CTextInputStream in(m_pointCloudFile.c_str(), std::ios_base::in, ',');
  if (in.fail()) {
    CannotOpen(m_pointCloudFile);
    return FALSE;
  }
  // The cycle dialog reads the header as this does; one it cannot take
  // changes nothing.
  PointCloudHeader header;
  if (!header.Read(in)) {
    ::MessageBox(nullptr, PointCloudHeader::Refusal(in, m_pointCloudFile).c_str(), "Error", qx::tree::kBoxOk);
    return FALSE;
  }
  constexpr const char* kRefused = "The point cloud cannot be read";
  const long long numbers = header.SampleNumbers();
  FileRecords<std::pair<std::string, PointRecord>> records;
  std::string name;
  for (PointRecord p; !in.ReadToken(name).fail() && ReadPoint(in, p);) {
    records.Add({name, p});
    double skipped = 0;
    for (long long k = 0; k < numbers && ReadFinite(in, skipped); ++k) {
    }
  }
  const auto add = [&](const std::pair<std::string, PointRecord>& point) {
    return qx::model::AddPointFeature(m_document, node, point.first.c_str(), " ", point.second.v, kPointSize, true);
  };
  const Imported imported =
      ImportRecords(*this, item, m_document, node, in, records, kRefused, m_pointCloudFile, "scan points", add);
  if (imported != Imported::kAdded) return imported != Imported::kFailed;
  m_pointCloudHeaderA = header.A();
  m_pointCloudHeaderCount = header.B();
  m_pointCloudHeaderC = header.C();
  m_pointCloudElement = data->element;
  return TRUE;
}

BOOL CQXProcessTreeCtrl::OnShowScanPoints(HTREEITEM item) {
  m_showPoints = m_showPoints ? 0 : 1;
  QXTreeItemData* data = ItemData(item);
  ShowScanPoints(data ? data->element : nullptr, m_showPoints);
  return TRUE;
}

BOOL CQXProcessTreeCtrl::OnCyclePoints(int dialogType, HTREEITEM item) {
  QXTreeItemData* data = ItemData(item);
  if (!data) return FALSE;
  HTREEITEM parentItem = GetParentItem(item);
  QXTreeItemData* parent = parentItem ? ItemData(parentItem) : nullptr;
  if (parentItem && (!parent || !data->element)) return FALSE;
  m_cycleMode = 1;
  // Without a dialog nothing could end the cycle again.
  if (OpenElementDialog(data->element, dialogType, parent ? parent->element : nullptr, FALSE, FALSE) != 1)
    m_cycleMode = 0;
  return TRUE;
}

void CQXProcessTreeCtrl::SetCycleDialog(CCyclePointCloudDialog* dialog) {
  if (m_cycleDialog == dialog) return;
  CCyclePointCloudDialog* old = m_cycleDialog;
  m_cycleDialog = dialog;
  // Its window goes with it, and with the window its registration.
  delete old;
}

void CQXProcessTreeCtrl::HideScanNormals(IAPElement* node) {
  CComPtr<IAPNode> parent = As<IAPNode>(node);
  int count = 0;
  if (!m_document || !parent || FAILED(m_document->GetNumChildren(parent, &count))) return;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPNode> child;
    if (FAILED(m_document->GetChild(parent, i, &child)) || !child) return;
    if (IsScanPoint(child))
      if (CComPtr<IAPElement> element = As<IAPElement>(child.p)) HideNormal(element);
  }
}

void CQXProcessTreeCtrl::OnDestroy() {
  SetCycleDialog(nullptr);
  m_cycleMode = 0;
  CTreeCtrl::OnDestroy();
}

BOOL CQXProcessTreeCtrl::OnShowScanNormals(HTREEITEM item) {
  m_showNormals = m_showNormals ? 0 : 1;
  QXTreeItemData* data = ItemData(item);
  if (!m_document || !m_ownerView || !data || !data->element) return FALSE;
  if (m_showNormals && m_cycleMode) {
    if (m_cycleDialog) m_cycleDialog->LoadCurrentCloud();
    return TRUE;
  }
  CComPtr<IProcessViewManager> view;
  CComPtr<IAPNode> node = As<IAPNode>(data->element);
  int count = 0;
  if (!m_ownerView->GetProcessView(&view) || !view || !node || FAILED(m_document->GetNumChildren(node, &count)))
    return FALSE;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPNode> child;
    if (FAILED(m_document->GetChild(node, i, &child)) || !child) return TRUE;
    CComPtr<IAPElement> element = As<IAPElement>(child.p);
    if (!element) return TRUE;
    if (!IsScanPoint(child)) continue;
    if (m_showNormals)
      ShowNormal(element);
    else
      HideNormal(element);
  }
  return TRUE;
}

BOOL CQXProcessTreeCtrl::OnDeleteScanPoints(HTREEITEM item) {
  if (!InViewWithElement(*this, item)) return FALSE;
  CComPtr<IAPNode> node = As<IAPNode>(ItemData(item)->element);
  int count = 0;
  if (!node || FAILED(m_document->GetNumChildren(node, &count))) return TRUE;
  // The points leave the process as deleted features do, in one edit:
  // what refers to them (a measurement picked on one, a datum) stands
  // against it and is asked about once for them all, and goes with them.
  std::vector<CComPtr<IAPElement>> points;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPNode> child;
    if (FAILED(m_document->GetChild(node, i, &child)) || !child) return TRUE;
    CComPtr<IAPElement> element = As<IAPElement>(child.p);
    if (!element) return TRUE;
    if (IsScanPoint(child)) points.push_back(element);
  }
  CDeleteEdit edit(m_document, &m_slot);
  std::string why;
  if (!edit.Search(points, &why)) {
    TellSearchFailure("Validation failure on data to be deleted.", "Warning", why);
    return FALSE;
  }
  if (edit.Affected()) {
    std::vector<std::string> lines;
    if (!edit.Lines(&lines, &why)) {
      TellSearchFailure("Validation failure on data to be deleted.", "Warning", why);
      return FALSE;
    }
    if (ConfirmLines(lines) != S_OK) return TRUE;
  }
  // Whatever the flag says now: a deviation vector of the cycle dialog
  // would outlive its point.
  for (const CComPtr<IAPElement>& point : points) HideNormal(point);
  if (HRESULT hr = edit.Remove(); FAILED(hr)) {
    ::MessageBox(nullptr, "The scan points could not be deleted.", "Warning", MB_TASKMODAL | MB_ICONEXCLAMATION);
    return FALSE;
  }
  m_showPoints = 0;
  m_showNormals = 0;
  if (FAILED(m_document->GetNumChildren(node, &count))) return TRUE;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPNode> child;
    if (FAILED(m_document->GetChild(node, i, &child)) || !child) return TRUE;
    // Any point feature left keeps the node as the cloud's.
    if (As<IAPPointFeature2>(child.p)) return TRUE;
  }
  m_pointCloudElement = nullptr;
  return TRUE;
}

BOOL CQXProcessTreeCtrl::HasScanPoints(HTREEITEM item) {
  if (!InViewWithElement(*this, item)) return FALSE;
  CComPtr<IAPNode> node = As<IAPNode>(ItemData(item)->element);
  int count = 0;
  if (!node || FAILED(m_document->GetNumChildren(node, &count))) return FALSE;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPNode> child;
    if (FAILED(m_document->GetChild(node, i, &child)) || !child) return TRUE;
    if (!As<IAPElement>(child.p)) return TRUE;
    if (IsScanPoint(child)) return TRUE;
  }
  return FALSE;
}
