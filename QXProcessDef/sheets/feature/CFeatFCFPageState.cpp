// The frames last entered, kept per user as tagged records.
#include <cstdlib>
#include <vector>

#include "com/registry.h"
#include "sheets/feature/CFeatFCFPage.h"
#include "sheets/feature/CTagRecordBuffer.h"
#include "tolerance/CFcfModel.h"

using namespace qx::tolerance;

namespace {
// The stored values of a frame, in ascending id; the frame list's own
// index is not part of a frame.
constexpr int kStoredIds[] = {568, 569, 570, 695, 696, 697, 698, 699, 700, 704, 705, 706,
                              707, 708, 709, 710, 711, 712, 713, 714, 715, 716, 717, 718,
                              719, 720, 721, 722, 723, 724, 725, 726, 727, 728};
// The values are written without their ids or a count, so the order and length of this table are
// part of the stored layout. Changing either would make existing records read back wrongly.
static_assert(sizeof kStoredIds / sizeof kStoredIds[0] == 34);
constexpr int kTextIds[] = {701, 702, 703};
constexpr int kMaxLabelsPerCell = 2;
constexpr std::size_t kMaxPath = 2047;

void WriteString(CTagRecordBuffer& buffer, const CString& text) {
  const std::string s = text.str();
  buffer.WriteU32(static_cast<std::uint32_t>(s.size()));
  // Sign-extended, as the value has always been written.
  for (char c : s) buffer.WriteU32(static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c))));
}

// The length is checked against what remains, at four bytes a character, before the string is
// allocated, so a damaged length cannot ask for a huge one. The caller's text is set only after
// every character has been read.
bool ReadString(CTagRecordBuffer& buffer, CString* text) {
  std::uint32_t n = 0;
  if (!buffer.ReadU32(&n) || n > buffer.Remaining() / 4) return false;
  std::string s(n, '\0');
  for (std::uint32_t i = 0; i < n; ++i) {
    std::uint32_t c = 0;
    if (!buffer.ReadU32(&c)) return false;
    // The low byte undoes the sign extension: 0xFFFFFFE9 gives back 0xE9.
    s[i] = static_cast<char>(c & 0xFF);
  }
  *text = CString(s.c_str());
  return true;
}

// Holds one frame while the record is being read, in the same parts as a slot of the model.
struct StoredFrame {
  CFcfModel::ValueMap values;
  CFcfModel::TextMap texts;
  std::array<CFcfModel::TextMap, kFcfDatumSlots> labels;
  std::array<int, kFcfDatumSlots> counts{};
};
}  // namespace

namespace qx::sheets {
// QOR_REG_ROOT replaces the built-in root as it stands, so it must end in a backslash too. A path
// that is too long gives an empty string, which both callers take as a reason to stop.
std::string FcfStateSubkey() {
  const char* root = std::getenv("QOR_REG_ROOT");
  std::string path = root ? root : "Software\\Wyx\\Morvane\\4.1\\Morvane\\";
  path += "ZurEru\\Tol";
  if (path.size() > kMaxPath) return {};
  return path;
}
}  // namespace qx::sheets

// Writes version 1, the frame count and then for each slot its values, its texts, and a label
// count with labels for each cell. LoadUiState reads in exactly this order, so the two must change
// together. The count matches the slots written because AddFrame and LoadUiState keep it within
// kFcfFrameSlots.
void CFeatFCFPage::StoreUiState(CTagRecordBuffer& buffer, std::uint32_t tag) {
  CFcfModel* model = GetFcfModel();
  if (!model) return;
  buffer.BeginRecord(tag);
  buffer.WriteU32(1);
  buffer.WriteU32(static_cast<std::uint32_t>(model->m_frameCount));
  for (int slot = 0; slot < model->m_frameCount && slot < kFcfFrameSlots; ++slot) {
    auto& values = model->m_frameValues[slot];
    for (int id : kStoredIds) buffer.WriteU32(static_cast<std::uint32_t>(values[id]));
    for (int id : kTextIds) WriteString(buffer, model->m_frameTexts[slot][id]);
    for (int cell = 0; cell < kFcfDatumSlots; ++cell) {
      const int count = std::min(model->m_frameDatumCounts[cell][slot], kMaxLabelsPerCell);
      buffer.WriteU32(static_cast<std::uint32_t>(count < 0 ? 0 : count));
      for (int i = 0; i < count; ++i) WriteString(buffer, model->m_frameDatumLabels[cell][slot][i]);
    }
  }
  buffer.CloseRecord();
}

bool CFeatFCFPage::LoadUiState(CTagRecordBuffer& buffer, std::uint32_t tag) {
  CFcfModel* model = GetFcfModel();
  if (!model) return false;
  // A record that is not there means nothing was saved, which is a success unless the buffer
  // itself has failed.
  if (!buffer.FindRecord(tag)) return !buffer.Failed();
  std::uint32_t version = 0, count = 0;
  if (!buffer.ReadU32(&version) || version > 1) return false;
  if (!buffer.ReadU32(&count) || count > static_cast<std::uint32_t>(kFcfFrameSlots)) return false;
  // Everything is read before anything is taken: a damaged value leaves the
  // model as it was.
  std::vector<StoredFrame> frames(count);
  for (StoredFrame& frame : frames) {
    for (int id : kStoredIds) {
      std::uint32_t value = 0;
      if (!buffer.ReadU32(&value)) return false;
      // Back to signed, so that 0xFFFFFFFF becomes -1 again and the control stays hidden.
      frame.values[id] = static_cast<std::int32_t>(value);
    }
    for (int id : kTextIds)
      if (!ReadString(buffer, &frame.texts[id])) return false;
    for (int cell = 0; cell < kFcfDatumSlots; ++cell) {
      std::uint32_t n = 0;
      if (!buffer.ReadU32(&n) || n > static_cast<std::uint32_t>(kMaxLabelsPerCell)) return false;
      for (std::uint32_t i = 0; i < n; ++i)
        if (!ReadString(buffer, &frame.labels[cell][static_cast<int>(i)])) return false;
      frame.counts[cell] = static_cast<int>(n);
    }
  }
  model->m_frameCount = static_cast<int>(count);
  for (int slot = 0; slot < static_cast<int>(count); ++slot) {
    StoredFrame& frame = frames[slot];
    frame.values[IDC_FCF_FRAME_LIST] = slot;
    model->m_frameValues[slot] = std::move(frame.values);
    model->m_frameTexts[slot] = std::move(frame.texts);
    for (int cell = 0; cell < kFcfDatumSlots; ++cell) {
      model->m_frameDatumLabels[cell][slot] = std::move(frame.labels[cell]);
      model->m_frameDatumCounts[cell][slot] = frame.counts[cell];
    }
  }
  return true;
}

// A missing key counts as success, as nothing has been saved yet; a missing value or one of
// another type is a failure. So is a value larger than kFcfStateMaxBytes, because the query then
// fails. After the query, size holds the bytes really stored, and only those are parsed.
bool CFeatFCFPage::ReadUiState() {
  const std::string path = qx::sheets::FcfStateSubkey();
  if (path.empty()) return false;
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return true;
  std::vector<std::uint8_t> bytes(qx::sheets::kFcfStateMaxBytes, 0);
  DWORD size = static_cast<DWORD>(bytes.size());
  DWORD type = REG_NONE;
  const LONG status = RegQueryValueEx(key, qx::sheets::kFcfStateValue, nullptr, &type, bytes.data(), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || type != REG_BINARY) return false;
  CTagRecordBuffer buffer(bytes.data(), size);
  return LoadUiState(buffer, 0);
}

void CFeatFCFPage::WriteUiState() {
  CFcfModel* model = GetFcfModel();
  if (!model || model->m_frameCount <= 0) return;
  // A frame begun afresh (after Clear All) is a new frame, not the one in
  // the slot the list happens to point at.
  if (m_bEditingNewFrame)
    AddFrame();
  else
    RedisplayCurrentFrame();
  // Only the slots that hold something are kept, moved down in order.
  auto& current = model->m_controlValues[IDC_FCF_FRAME_LIST];
  // The old position is kept because current changes during the loop. With current at 2 and slot 1
  // empty, current drops to 1 and slot 2 moves down to 1, so it still points at the same frame.
  const int before = current;
  int kept = 0;
  for (int slot = 0; slot < model->m_frameCount && slot < kFcfFrameSlots; ++slot) {
    bool used = false;
    for (const auto& [id, value] : model->m_frameValues[slot])
      if (id != IDC_FCF_FRAME_LIST && value > 0) used = true;
    for (const auto& [id, text] : model->m_frameTexts[slot])
      if (!text.IsEmpty()) used = true;
    m_bSlotInUse[slot] = used ? 1 : 0;
    if (!used) {
      if (slot <= before && current > 0) --current;
      continue;
    }
    // kept never runs ahead of slot, so copying downwards cannot overwrite a frame that has yet to
    // be looked at.
    if (kept != slot) {
      model->m_frameValues[kept] = model->m_frameValues[slot];
      model->m_frameTexts[kept] = model->m_frameTexts[slot];
      for (int cell = 0; cell < kFcfDatumSlots; ++cell) {
        model->m_frameDatumLabels[cell][kept] = model->m_frameDatumLabels[cell][slot];
        model->m_frameDatumCounts[cell][kept] = model->m_frameDatumCounts[cell][slot];
      }
    }
    ++kept;
  }
  model->m_frameCount = kept;
  if (kept == 0) return;
  std::vector<std::uint8_t> bytes(qx::sheets::kFcfStateMaxBytes, 0);
  CTagRecordBuffer buffer(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  StoreUiState(buffer, 0);
  // A state that does not fit is not written at all.
  if (buffer.Failed()) return;
  const std::string path = qx::sheets::FcfStateSubkey();
  if (path.empty()) return;
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                     &key, nullptr) != ERROR_SUCCESS)
    return;
  // Only the used part of the buffer is stored, not the zeros after it.
  RegSetValueEx(key, qx::sheets::kFcfStateValue, 0, REG_BINARY, bytes.data(), buffer.GetUsed());
  RegCloseKey(key);
}

// The frames are written before the base class applies the page. WriteUiState returns nothing, so
// a state that could not be written does not hold back the apply.
BOOL CFeatFCFPage::OnApply() {
  WriteUiState();
  return CPropertyPage::OnApply();
}
