// "Print Reports": the histogram, process and HLM reports of the chosen
// measurements under a tree item, printed, saved as PostScript files in the
// report folder, or both. File names come from the measurement names, made
// safe for a file system and kept unique for the life of the tree control;
// no file that was there before is overwritten or deleted.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "afx/app.h"
#include "afx/commdlg.h"
#include "afx/useragent.h"
#include "common/SelectionWindowDialog.h"
#include "files/file_descriptor.h"
#include "files/unicode_text.h"
#include "frame/QXProcessTreeCtrl.h"
#include "frame/QXProcessTreeView.h"
#include "host/broker.h"
#include "host/processview.h"
#include "host/view3d.h"

namespace {

constexpr UINT kWarningBox = MB_OK | MB_TASKMODAL | MB_ICONEXCLAMATION;  // 0x2030
constexpr UINT kNoticeBox = MB_OK | MB_TASKMODAL;
constexpr UINT kRedrawAll = 0x0001 | 0x0004 | 0x0080 | 0x0100;  // RDW_INVALIDATE, ERASE, ALLCHILDREN, UPDATENOW
constexpr DWORD kPrintDialogFlags =
    PD_ALLPAGES | PD_USEDEVMODECOPIESANDCOLLATE | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION;
// Room for the kind suffix, a "_%d" number and ".ps" within a file name.
constexpr std::size_t kBaseNameLimit = 200;

struct ReportKind {
  const char* name;
  const char* suffix;
};
constexpr ReportKind kKinds[3] = {{"Histogram", "_hst"}, {"Process", "_prc"}, {"HLM analysis", "_hlm"}};

HRESULT PrintReport(IProcessViewManager5* view, int kind, IAPElement* element, LONG print, const char* device,
                    const char* file) {
  switch (kind) {
    case 0: return view->PrintHistogramReport(element, print, device, file);
    case 1: return view->PrintProcessReport(element, print, device, file);
    default: return view->PrintHlmReport(element, print, device, file);
  }
}

// An element text read whole; false when it cannot be read.
bool ReadText(IAPElement* element, bool description, std::string& out) {
  out.clear();
  long size = 0;
  if (!element || FAILED(description ? element->GetDescriptionSize(&size) : element->GetNameSize(&size)) || size < 0)
    return false;
  std::vector<char> buffer(static_cast<std::size_t>(size) + 1, '\0');
  const long room = static_cast<long>(buffer.size());
  if (FAILED(description ? element->GetDescription(buffer.data(), room) : element->GetName(buffer.data(), room)))
    return false;
  out = buffer.data();
  return true;
}

// A measurement name as a file name inside the folder: separators, reserved
// and control characters become '_', leading dots too, so nothing climbs
// out of the folder or hides; long names are cut at a character boundary.
std::string SafeBaseName(const std::string& name) {
  std::string out;
  for (unsigned char c : name) {
    const bool reserved = c < 0x20 || c == 0x7F || std::strchr("/\\:*?\"<>|", c) != nullptr;
    out += reserved ? '_' : static_cast<char>(c);
  }
  for (char& c : out) {
    if (c != '.') break;
    c = '_';
  }
  out.resize(qx::files::Utf8CutLength(out, kBaseNameLimit));
  return out.empty() ? "unnamed" : out;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// The file stays inside the folder (the base name is safe; this checks it).
bool InsideFolder(const std::string& folder, const std::string& file) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(folder).lexically_normal();
  if (!dir.has_filename()) dir = dir.parent_path();
  return fs::path(file).lexically_normal().parent_path() == dir;
}

// A private folder: made with mode 0700 where missing, refused when it is
// no directory of this user or a link; group and other rights are taken off.
bool MakePrivateFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(folder).lexically_normal();
  if (!dir.has_filename()) dir = dir.parent_path();
  fs::path built;
  for (const fs::path& part : dir) {
    built /= part;
    if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
  if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0) return false;
  return true;
}

// Whether a file can be made in the folder: a probe made and removed.
bool FolderWritable(const std::string& folder) {
  std::string probe = folder + ".qxprobe-XXXXXX";
  if (!qx::files::FileDescriptor(::mkstemp(probe.data()))) return false;
  ::unlink(probe.c_str());
  return true;
}

std::string DefaultReportFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  std::string base;
  if (data && data[0] == '/') {
    base = data;
  } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    base = std::string(home) + "/.local/share";
  } else {
    return {};
  }
  return base + "/ZurEru/Reports/";
}

}  // namespace

std::string CQXProcessTreeCtrl::ReportFolder() const {
  return m_reportFolderIsDefault ? DefaultReportFolder() : m_reportFolder;
}

void CQXProcessTreeCtrl::SetReportFolder(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  m_reportFolderIsDefault = folder.empty();
  m_reportFolder = std::move(folder);
}

BOOL CQXProcessTreeCtrl::IsReportNameFree(const char* name) {
  if (!name) return FALSE;
  for (const std::string& reserved : m_reservedReportNames)
    if (reserved == name) return FALSE;
  const std::string folder = ReportFolder();
  return folder.empty() || !Exists(folder + name + ".ps") ? TRUE : FALSE;
}

BOOL CQXProcessTreeCtrl::CollectMeasurementElements(HTREEITEM item, std::vector<CComPtr<IAPElement>>& elements) {
  if (!item) return FALSE;
  for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child))
    CollectMeasurementElements(child, elements);
  QXTreeItemData* data = ItemData(item);
  if (!data || !data->element || !m_ownerView) return FALSE;
  if (CQXProcessTreeView::IsMeasurementType(data->type) || data->type == qxitem::kCustomMeasurementOp)
    elements.emplace_back(data->element);
  return TRUE;
}

BOOL CQXProcessTreeCtrl::ShowReportSelection(int count, const std::vector<CComPtr<IAPElement>>& elements,
                                             BYTE* selected, int kindCount, const char* const* kindNames,
                                             int* kindFlags) {
  if (count < 1 || static_cast<std::size_t>(count) > elements.size()) return FALSE;
  std::vector<std::string> names(static_cast<std::size_t>(count)), descriptions(names.size());
  std::vector<const char*> namePointers, descriptionPointers;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!ReadText(elements[i], false, names[i])) names[i].assign(1, ' ');
    if (!ReadText(elements[i], true, descriptions[i])) descriptions[i].assign(1, ' ');
    namePointers.push_back(names[i].c_str());
    descriptionPointers.push_back(descriptions[i].c_str());
  }
  CSelectionWindowDialog dialog(nullptr);
  dialog.SetReportOptions(count, namePointers.data(), descriptionPointers.data(), selected, kindCount, kindNames,
                          kindFlags);
  if (dialog.DoModal() != IDOK) return FALSE;
  dialog.GetResult(selected, kindFlags, &m_saveOption, &m_printOption);
  return TRUE;
}

// Every report gets a name no earlier report or file has; a printed one
// gives its name back, and in print-only mode its file goes.
CQXProcessTreeCtrl::ReportCounts CQXProcessTreeCtrl::WriteReports(IProcessViewManager5* view,
                                                                  const std::vector<CComPtr<IAPElement>>& elements,
                                                                  const std::vector<BYTE>& selected,
                                                                  const int* kindFlags, const std::string& device,
                                                                  const std::string& folder) {
  ReportCounts counts;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (!selected[i]) continue;
    std::string name;
    if (!ReadText(elements[i], false, name)) name.clear();
    const std::string base = SafeBaseName(name);
    for (int k = 0; k < 3; ++k) {
      if (kindFlags[k] != 1) continue;
      std::string report = base + kKinds[k].suffix;
      for (int n = 1; !IsReportNameFree(report.c_str()); ++n) report = base + kKinds[k].suffix + "_" + std::to_string(n);
      const std::string file = folder + report + ".ps";
      if (!InsideFolder(folder, file)) {
        ++counts.errors;
        continue;
      }
      m_reservedReportNames.push_back(report);
      if (m_printOption) {
        if (FAILED(PrintReport(view, k, elements[i], 1, device.c_str(), file.c_str()))) {
          // A file there now is not this run's: another made it meanwhile.
          ++counts.errors;
        } else {
          m_reservedReportNames.pop_back();
          ++counts.printed;
          // The name was free and the report written, so the file is this
          // run's.
          if (!m_saveOption && Exists(file)) ::unlink(file.c_str());
        }
      } else if (FAILED(PrintReport(view, k, elements[i], 0, nullptr, file.c_str()))) {
        ++counts.errors;
      } else {
        ++counts.saved;
      }
    }
  }
  return counts;
}

BOOL CQXProcessTreeCtrl::EndPrintRun(IProcessViewManager* view, BOOL result) {
  m_printOption = m_saveOption = 0;
  if (CWnd* top = GetTopLevelParent()) top->RedrawWindow(nullptr, nullptr, kRedrawAll);
  CComPtr<IJW3DScene> scene;
  if (view) {
    ULONG handle = 0;
    CComPtr<IJWObjectBroker> broker;
    if (SUCCEEDED(view->Get3DViewHandle(&handle)) && SUCCEEDED(view->GetJWObjectBroker(&broker)) && broker)
      broker->GetInterface(handle, IID_IJW3DScene, reinterpret_cast<void**>(&scene));
  }
  if (!scene) return FALSE;
  scene->Invalidate();
  scene->Redraw();
  return result;
}

// "Neither output" and "no kind" ask again: a whole run nests in this one,
// and this one then shows no count.
BOOL CQXProcessTreeCtrl::OnPrintReports(HTREEITEM item) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_ownerView) return FALSE;
  int hasModel = 0, simulations = 0, performed = 0;
  if (FAILED(CheckSimModelState(&hasModel, &simulations, &performed)) ||
      FAILED(CheckSimModelMeanShiftState(&hasModel, &simulations, &performed)))
    return FALSE;
  std::vector<CComPtr<IAPElement>> elements;
  CollectMeasurementElements(item, elements);
  if (elements.empty()) return FALSE;

  std::vector<BYTE> selected(elements.size(), 1);
  const char* kindNames[3] = {kKinds[0].name, kKinds[1].name, kKinds[2].name};
  int kindFlags[3] = {1, 1, 1};
  if (!ShowReportSelection(static_cast<int>(elements.size()), elements, selected.data(), 3, kindNames, kindFlags))
    return EndPrintRun(nullptr, FALSE);
  CComPtr<IProcessViewManager> view;
  CComQIPtr<IProcessViewManager5> view5;
  if (m_ownerView->GetProcessView(&view) && view) view5 = view.p;
  if (!view5) {
    m_printOption = m_saveOption = 0;
    return FALSE;
  }
  if (!m_printOption && !m_saveOption) {
    ::MessageBox(nullptr, "Please select print or save to file.", "Warning", kWarningBox);
    OnPrintReports(item);
    return EndPrintRun(view, TRUE);
  }
  if (kindFlags[0] != 1 && kindFlags[1] != 1 && kindFlags[2] != 1) {
    ::MessageBox(nullptr, "Please select report type.", "Warning", kWarningBox);
    OnPrintReports(item);
    return EndPrintRun(view, TRUE);
  }
  std::string device;
  if (m_printOption) {
    CPrintDialog printDialog(FALSE, kPrintDialogFlags);
    if (printDialog.DoModal() != IDOK) {
      m_printOption = m_saveOption = 0;
      return FALSE;
    }
    device = printDialog.GetDeviceName().GetString();
  }
  const std::string folder = ReportFolder();
  if (folder.empty() || (m_reportFolderIsDefault && !MakePrivateFolder(folder)) || !FolderWritable(folder)) {
    // Named without its trailing separator.
    std::string shown = folder.empty() ? std::string("report") : folder.substr(0, folder.size() - 1);
    const std::string text = "To print, a " + shown + " directory needs to exist";
    ::MessageBox(nullptr, text.c_str(), "Warning", kWarningBox);
    qx::afx::Agent().CommandFailed(text);
    m_printOption = m_saveOption = 0;
    return FALSE;
  }

  const ReportCounts counts = WriteReports(view5, elements, selected, kindFlags, device, folder);
  char text[96];
  if (counts.printed > 0) {
    std::snprintf(text, sizeof text, " %d selected reports were sent to printer.", counts.printed);
    ::MessageBox(nullptr, text, "OK", kNoticeBox);
  }
  if (counts.saved > 0) {
    std::snprintf(text, sizeof text, " %d selected reports were saved.", counts.saved);
    ::MessageBox(nullptr, text, "OK", kNoticeBox);
  }
  if (counts.errors > 0) {
    std::snprintf(text, sizeof text, "Number of errors in printing: %d", counts.errors);
    ::MessageBox(nullptr, text, "Error", kWarningBox);
  }
  return EndPrintRun(view, counts.errors > 0 ? FALSE : TRUE);
}
