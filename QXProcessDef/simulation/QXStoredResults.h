#pragma once
// QXStoredResults: what a process tree knows of the simulation results
// stored in its document (the items of its measurement and custom
// operations, read with the file or written there by a save) and of the
// copy its view loaded of them. One per tree control, held by value; it
// owns nothing: the document, its root and the view are asked of the tree
// (Source) by each step and held no longer than the step.
//
// Holding. The stored results hold for the process as the run read it when
// they were read or written: the simulation model's fingerprint of the
// process with the run preferences as the tree held them then. `held`
// says for what: that fingerprint; a process whose fingerprint could not
// be had (then nothing tells that the process changed, and they are kept);
// or nothing: the document held none when last taken as holding, so that
// any it holds now came with a paste or an import and were never computed
// on it, or it was read with a run preference refused.
//
// In question. Every change of the document puts them in question, and
// the next state query settles it (Settle): results of a process that
// differs from theirs are forgotten whole, every item of every operation
// as if the document had none, with the copy the view loaded; a process
// that came back to theirs (an OK that changed nothing) keeps them. The
// question closes only once it is answered: while it cannot be (no process
// root, no fingerprint, memory) it stays open and the results are kept;
// where memory is the cause the person is told so, once until it is
// answered.
//
// Loaded. "Update Stored Results" had the view load them for its reports
// and icons; it stays so until the view frees them (they are forgotten or
// deleted). A model made or released meanwhile leaves it: the view keeps
// them and shows them while no model has run samples.
//
// Loadable. The process menu last found stored results at the root with
// no model: "Delete Stored Results" then frees what the view may hold of
// them, loaded or not.
//
// Transitions, each said at its routine: TakeAsHolding (the document read,
// saved, or emptied of them) and TakeAsNotHolding (read with a run
// preference refused) set what they hold for; PutInQuestion (any change)
// opens the question and Settle closes it; TakeAsLoaded and the freeing in
// Settle and TakeAsDeleted move the view's copy; SetLoadable is the menu's.
// Nothing else changes a field.
#include <cstdint>
#include <optional>
#include <string_view>

#include "com/ptr.h"
#include "procmodel/procmodel.h"

struct IProcessViewManager;

class QXStoredResults {
 public:
  // What the record asks of the tree whose document and view it tells of,
  // each when a step needs it (a step that needs nothing asks nothing).
  class Source {
   public:
    virtual ~Source() = default;
    // The document open in the tree; null when none is.
    virtual IAPDocument* Document() const = 0;
    // The document's first root, the process; null when it has none.
    virtual CComPtr<IAPNode> ProcessRoot() const = 0;
    // A document preference as the tree holds it now; none for a key the
    // preference table does not hold.
    virtual std::optional<double> HeldPreference(std::string_view key) = 0;
    // The tree's process view; null when it cannot be had.
    virtual CComPtr<IProcessViewManager> ProcessView() const = 0;
  };

  // A change of the document: the next Settle asks whether they hold.
  void PutInQuestion() { m_inQuestion = true; }
  bool InQuestion() const { return m_inQuestion; }
  // The process as it stands is the one they hold for: the question is
  // closed, and they hold for its fingerprint (for an unknown process when
  // that cannot be had; for nothing when the document holds none). A
  // fingerprint held with no change since is kept, not taken again.
  void TakeAsHolding(Source& source);
  // They are not of the process as it stands: in question, and forgotten
  // by the next Settle that finds any.
  void TakeAsNotHolding();
  // Answers an open question, forgetting them when they do not hold; a
  // question that cannot be answered stays open (memory that runs out
  // included: nothing is thrown).
  void Settle(Source& source);

  // The view loaded them ("Update Stored Results").
  void TakeAsLoaded() { m_loaded = true; }
  bool Loaded() const { return m_loaded; }
  // The process menu found stored results at the root, while no model
  // exists (loadable) or while one does.
  void SetLoadable(bool loadable) { m_loadable = loadable; }
  // The document was just emptied of them ("Delete Stored Results"): they
  // hold, and the view frees what it may show of them (loaded, or
  // loadable when the menu last looked); false when that failed.
  bool TakeAsDeleted(Source& source);

 private:
  // Settle's answer: false while the question cannot be answered.
  bool Answer(Source& source);
  // The view's loaded copy freed, with every measurement icon; false when
  // a step failed (not loaded all the same).
  bool FreeLoaded(Source& source);
  // What the run reads of the document, as one number: the model's
  // fingerprint of the process and the run preferences the tree holds.
  // None when it cannot be had (no document, root or model; memory:
  // *outOfMemory set).
  static std::optional<std::uint64_t> Fingerprint(Source& source, bool* outOfMemory);

  enum class For { kNone, kFingerprint, kUnknown };
  For m_held = For::kNone;          // what they hold for
  std::uint64_t m_fingerprint = 0;  // the process's, when held is kFingerprint
  bool m_inQuestion = false;        // the document changed since they were last found holding
  bool m_unsettledTold = false;     // no word due that it cannot be answered: said, or no model to tell
  bool m_loaded = false;            // the view holds its copy of them
  bool m_loadable = false;          // the menu last found them at the root with no model
};
