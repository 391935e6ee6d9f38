// Whether a save now would write anything the last save (or the open) did
// not, answered in memory. A save writes the document as it stands with
// what it stores first: the preferences this control holds, over the
// process root's own, and its search path; stored results that no longer
// hold it forgets first. The process model fingerprints the text it would
// write with those in place, without storing them (a save begun and
// cancelled stores them, and changes nothing a save writes), in one pass
// of its writer, and the number is held against the one taken at the last
// save, or at the open once it has handed the view all it takes. An edit
// undone, or an OK that changed nothing, leaves it as it was. A run's
// results are stored by the save from the simulation model, and the
// library window keeps its changes with its own save. Memory that runs out
// on the way leaves the question unanswered: the document is then not said
// to lose nothing.
//
// The room for the save is the process model's figure, which it keeps as
// elements are made and changed: asking for it costs what changed since.
// The room is fitted after every few changes the document tells of, and
// kept at the open, at the end of every command that keeps it and at the
// end of a save.
#include <xercesc/util/OutOfMemoryException.hpp>

#include <new>

#include "common/ComObjects.h"
#include "frame/QXProcessTreeCtrl.h"
#include "frame/QXProcessTreeView.h"
#include "tollib/CTolLibDialog.h"
#include "tollib/ToleranceLibrary.h"

using qx::As;

std::optional<std::uint64_t> CQXProcessTreeCtrl::SaveFingerprint() {
  CComPtr<IAPDocument3> document = As<IAPDocument3>(m_document.p);
  CComPtr<IAPNode> processRoot = ProcessRoot();
  if (!document || !processRoot) return std::nullopt;
  // Stored results a save would not keep are gone before it writes.
  m_storedResults.Settle(*this);
  // The process root's preferences as the save leaves them: its own, with
  // those this control holds stored over them, on an element of a scratch
  // document.
  CComPtr<IAPDocument3> scratch = qx::MakeInstance<IAPDocument3>(CLSID_APDocument);
  CComPtr<IAPNode> preferences;
  if (!scratch ||
      FAILED(scratch->CreateProcessElement(CLSID_APAssembly, IID_IAPNode, reinterpret_cast<void**>(&preferences))) ||
      !preferences || FAILED(document->CopyPreferences(processRoot, preferences)) ||
      FAILED(StorePreferencesOn(preferences)))
    return std::nullopt;
  unsigned long long text = 0;
  if (FAILED(document->GetSaveFingerprint(processRoot, preferences, m_jtSearchPath.c_str(), &text)))
    return std::nullopt;
  return text;
}

void CQXProcessTreeCtrl::TakeDocumentAsSaved() {
  try {
    m_savedFingerprint = SaveFingerprint();
  } catch (const std::bad_alloc&) {
    m_savedFingerprint.reset();
  } catch (const xercesc::OutOfMemoryException&) {
    m_savedFingerprint.reset();
  }
}

void CQXProcessTreeCtrl::TakeDocumentAsOpened() {
  TakeDocumentAsSaved();
  KeepRoomToSave();
}

void CQXProcessTreeCtrl::TakeDocumentAsWritten() {
  // The save just made wrote what SaveFingerprint would give now: its
  // number comes with the text written, and no second text is made.
  unsigned long long written = 0;
  if (CComPtr<IAPDocument3> document = As<IAPDocument3>(m_document.p);
      document && document->GetWrittenFingerprint(&written) == S_OK) {
    m_savedFingerprint = written;
    return;
  }
  TakeDocumentAsSaved();
}

std::optional<std::vector<std::string>> CQXProcessTreeCtrl::UnsavedParts() {
  try {
    std::vector<std::string> parts;
    const std::optional<std::uint64_t> now = SaveFingerprint();
    if (!now || !m_savedFingerprint) return std::nullopt;
    if (*now != *m_savedFingerprint) parts.emplace_back("the process document");
    // What the save would store of the simulation model (as
    // StoreResultsIfAvailable decides): a run since the model was last
    // stored and released.
    int hasModel = 0, sims = 0, hlm = 0, meanShiftModel = 0, meanShiftSims = 0, meanShift = 0;
    if (FAILED(CheckSimModelState(&hasModel, &sims, &hlm)) ||
        FAILED(CheckSimModelMeanShiftState(&meanShiftModel, &meanShiftSims, &meanShift)))
      return std::nullopt;
    if (hasModel && meanShiftModel) parts.emplace_back("the simulation results");
    if (auto* library = dynamic_cast<ToleranceLibrary*>(m_toleranceLibrary.p);
        library && library->Dialog() && library->Dialog()->LibraryDiffers())
      parts.emplace_back("the tolerance library");
    return parts;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  } catch (const xercesc::OutOfMemoryException&) {
    return std::nullopt;
  }
}

std::size_t CQXProcessTreeCtrl::SaveNeed() {
  unsigned long long bytes = 0;
  CComPtr<IAPDocument3> document = As<IAPDocument3>(m_document.p);
  if (!document) return m_saveNeed;
  // The results a simulation run left are stored by the save: the room
  // holds them as the document would once they are.
  if (const auto* shapes = m_ownerView ? m_ownerView->StoredShapes() : nullptr) {
    std::vector<IUnknown*> operations;
    std::vector<int> values, contributors;
    std::vector<unsigned long long> names;
    for (const CAnimationMgr::StoredShape& s : *shapes) {
      operations.push_back(s.operation);
      values.push_back(s.values);
      contributors.push_back(s.contributors);
      names.push_back(s.names);
    }
    // Shapes of operations no longer in the document are the model's to
    // drop; until then the results the rest holds are counted as stored.
    const HRESULT hr = qx::ThrowIfOutOfMemory(document->GetSaveRoomWithResults(
        static_cast<int>(operations.size()), operations.data(), values.data(), contributors.data(), names.data(),
        &bytes));
    if (SUCCEEDED(hr)) {
      m_saveNeed = static_cast<std::size_t>(bytes);
      return m_saveNeed;
    }
  }
  if (SUCCEEDED(qx::ThrowIfOutOfMemory(document->GetSaveRoom(&bytes)))) m_saveNeed = static_cast<std::size_t>(bytes);
  return m_saveNeed;
}

void CQXProcessTreeCtrl::KeepRoomToSave() {
  m_changesUncounted = 0;
  m_saveRoom.Keep(SaveNeed());
}

bool CQXProcessTreeCtrl::TryKeepRoomToSave() noexcept {
  m_changesUncounted = 0;
  try {
    SaveNeed();
  } catch (const std::bad_alloc&) {
    // Kept as last said.
  }
  return m_saveRoom.TryKeep(m_saveNeed);
}

void CQXProcessTreeCtrl::RefitRoomToSave() noexcept {
  m_changesUncounted = kChangesPerCount;
  FitRoomToSave();
}

void CQXProcessTreeCtrl::FitRoomToSave() noexcept {
  // One change of a run: the model counts what the run changed once it has
  // told of enough changes, or when its command keeps the room.
  if (++m_changesUncounted < kChangesPerCount) return;
  m_changesUncounted = 0;
  try {
    SaveNeed();
  } catch (const std::bad_alloc&) {
    // Kept as last said.
  }
  m_saveRoom.Fit(m_saveNeed);
}
