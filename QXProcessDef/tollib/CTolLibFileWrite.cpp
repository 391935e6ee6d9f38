// The writing half of CTolLibFile: the library document as a library file.
// The text is formed whole before anything is written, and any model read
// that fails fails the write, so a file is either complete or untouched.
#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "afx/wnd.h"
#include "com/creation.h"
#include "common/ComObjects.h"
#include "files/atomic_file.h"
#include "model/ModelLookup.h"
#include "tollib/CTolLibDialog.h"
#include "tollib/CTolLibFile.h"
#include "tollib/TolLibText.h"
#include "tollib/TolLibWords.h"

namespace {

CComPtr<IAPPointerList> MakeList() { return qx::MakeOrThrow<IAPPointerList>(CLSID_APPointerList); }

// A name as a refusal shows it: in quotes, its first characters only.
std::string Shown(const CString& name) {
  // The bound is handed to TolLibTextStart, which picks where to cut. The cut is noticed by
  // comparing sizes below, so a name that fits is shown whole and without the dots.
  constexpr std::size_t kShown = 64;
  const std::string_view text(name.GetString(), name.GetLength());
  const std::string_view start = TolLibTextStart(text, kShown);
  std::string shown(1, '"');
  shown.append(start);
  shown += start.size() < text.size() ? "...\"" : "\"";
  return shown;
}

// A tab's or a slot's place, directions and dimensions; false when one
// cannot be read.
template <class Elongated>
bool ReadElongated(IAPElement* element, double* at, double* length, double* up, double* a, double* b, double* c) {
  // The query gives a null pointer when the element does not offer this interface, and the chain
  // stops at the first failed read. The outputs may then be only partly filled, so a caller must
  // not use them after false.
  CComQIPtr<Elongated> feature(element);
  return feature && SUCCEEDED(feature->GetLocation(at)) && SUCCEEDED(feature->GetLengthDirection(length)) &&
         SUCCEEDED(feature->GetUpDirection(up)) && SUCCEEDED(feature->GetDimensions(a, b, c));
}

// The text is folded into the fingerprint in pieces of about this size.
constexpr std::size_t kFoldBytes = std::size_t{64} << 10;
// The 64-bit FNV-1a offset basis, and so also the fingerprint of an empty text. TextFingerprint
// and Fingerprint both start here; with different starts their numbers could not be compared.
constexpr std::uint64_t kFingerprintStart = 0xcbf29ce484222325ull;

// FNV-1a over the bytes: the same number whatever the pieces.
std::uint64_t FoldBytes(std::uint64_t hash, std::string_view bytes) {
  for (const char c : bytes) {
    // Without the cast a byte such as 0xE9 could be sign-extended where char is signed, flipping
    // the upper 56 bits of the hash as well. FNV-1a needs the xor before the multiplication.
    hash ^= static_cast<unsigned char>(c);
    // The product wraps modulo 2^64, which unsigned arithmetic defines and the hash relies on.
    hash *= 0x100000001b3ull;
  }
  return hash;
}

}  // namespace

// Every line of the file passes through here, so the written text and the fingerprinted text are
// the same bytes, CR LF included. While hashing, the buffer is emptied each time it reaches 64 KB,
// so a large library is not held whole; while writing, m_out grows to the full text.
void CTolLibFile::Line(const std::string& text) {
  m_out += text;
  m_out += "\r\n";
  if (m_hashing && m_out.size() >= kFoldBytes) Fold();
}

// Carries m_hash on from the previous piece, then drops the bytes so that none is folded twice.
void CTolLibFile::Fold() {
  m_hash = FoldBytes(m_hash, m_out);
  m_out.clear();
}

// Gives for a whole text the number Fingerprint reaches piece by piece for the same bytes.
std::uint64_t CTolLibFile::TextFingerprint(std::string_view text) { return FoldBytes(kFingerprintStart, text); }

// Forms one attribute from a text of the model, escaped by TolLibAttributeText. m_holder must
// already name the owner, because a refusal is put together as what + m_holder: "the name" and "
// of the library" read "the name of the library holds ...". A refused text yields an empty string
// and raises m_writeFailed; the caller still finishes its line, and FormLibrary turns the flag
// into a failure.
std::string CTolLibFile::TextAttribute(const char* name, const CString& value, const char* what) {
  const std::string_view text(value.GetString(), value.GetLength());
  // Only the first refusal is kept, so the message names one cause even if later texts are too
  // long as well.
  if (const std::size_t length = TolLibTextLength(text); length > kTolLibMaxText) {
    if (m_boundRefusal.empty())
      m_boundRefusal = what + m_holder + " holds " + std::to_string(length) + " characters, more than the " +
                       std::to_string(kTolLibMaxText) + " a text of a tolerance library may hold";
    m_writeFailed = true;
    return std::string();
  }
  // Tallied for the element being formed until Hold collects it. A four-letter attribute name with
  // a held length of 10 adds 4 + 10 + 2 = 16.
  m_textBytes += std::char_traits<char>::length(name) + TolLibHeldLength(text) + 2;
  return std::string(name) + "=\"" + TolLibAttributeText(text) + "\"";
}

// The value goes in unescaped, so it may only be a number or a fixed word; names, descriptions,
// notes and labels go through TextAttribute. Its bytes are tallied apart from those of texts,
// since Hold passes the two sums on separately.
std::string CTolLibFile::PlainAttribute(const char* name, const std::string& value) {
  const std::size_t length = std::char_traits<char>::length(name);
  m_otherBytes += length + value.size() + 2;
  std::string out;
  // Room for the equals sign and two quotes: version="1.0" takes 7 + 3 + 3 = 13 characters.
  out.reserve(length + value.size() + 3);
  return out.append(name).append("=\"").append(value).append("\"");
}

std::string CTolLibFile::RealAttribute(const char* name, double value) {
  return PlainAttribute(name, TolLibReal(value));
}

// v must point to at least three values.
std::string CTolLibFile::RealTriple(const char* a, const char* b, const char* c, const double* v) {
  return RealAttribute(a, v[0]) + " " + RealAttribute(b, v[1]) + " " + RealAttribute(c, v[2]);
}

// Charges one element, with the attribute bytes gathered since the last call, against the memory
// bound kept by m_held. It has to be called once an element's attributes are all formed and before
// those of the next begin, or the bytes are charged to the wrong tag.
void CTolLibFile::Hold(const char* tag) {
  const bool within = m_held.Add(tag, m_textBytes, m_otherBytes);
  // Cleared before the early return, so the next element starts from zero whatever the outcome.
  m_textBytes = m_otherBytes = 0;
  // After an earlier failure nothing more is reported. Otherwise the message below drops the four
  // characters " of " from m_holder, so " of group ..." becomes "group ..."; m_holder must
  // therefore have been set before the first Hold.
  if (within || m_writeFailed) return;
  // Named as the holder of the texts being written: the library, a group,
  // a class in its group.
  if (m_boundRefusal.empty())
    m_boundRefusal = "the library to " + m_holder.substr(std::string_view(" of ").size()) + " " + m_held.Excess();
  m_writeFailed = true;
}

// Forms the library's text, then hands it over together with the files in besides as one atomic
// write. After false, m_declined tells a refusal by the person from a failure, and m_writeFailure
// holds the reason if there is one.
bool CTolLibFile::WriteFile(const char* path, const std::vector<qx::files::FileText>& besides,
                            const qx::files::FileIdentity* since, qx::files::FileIdentity* written) {
  // Both are reset before the first return, so a caller never sees the outcome of an earlier
  // write.
  m_writeFailure.clear();
  m_declined = false;
  std::string text;
  if (!path) return false;
  if (!FormatLibrary(&text)) {
    // A library the reader would not read back is not written.
    m_writeFailure = m_boundRefusal;
    // If a model read failed instead of a bound, m_boundRefusal is empty and so is the reason
    // given to the caller. No file has been touched at this point.
    return false;
  }
  std::vector<qx::files::FileText> files = besides;
  files.push_back({path, text, since, written});
  qx::files::WriteOptions options;
  // Another window, view or host saved the file since this window read or
  // wrote it: replacing it loses what they saved, so the person decides.
  options.replaceChanged = [](const std::string& named) {
    const std::string question =
        named + " has been changed since this Tolerance Library was read or last saved.\nDo you want to replace it?";
    // No is the default button, so a stray Enter keeps the other version. With no owner window
    // given, MB_TASKMODAL is what disables the thread's other top-level windows while the question
    // is open.
    return ::MessageBox(nullptr, question.c_str(), "Warning", MB_YESNO | MB_ICONEXCLAMATION | MB_TASKMODAL |
                                                               MB_DEFBUTTON2) == IDYES;
  };
  // ECANCELED is taken as the person's own answer, so it is recorded without an error box; any
  // other error is shown.
  if (const int error = qx::files::WriteFilesAtomically(files, options, &m_writeFailure); error == ECANCELED) {
    m_declined = true;
    return false;
  } else if (error != 0) {
    const std::string message = "Unable to Open File\n" + m_writeFailure;
    ::MessageBox(nullptr, message.c_str(), "ERROR", MB_OK | MB_TASKMODAL);
    return false;
  }
  // Set only after the write succeeded, so a failed or declined write leaves the fingerprint of
  // the last saved text in place.
  m_writtenFingerprint = TextFingerprint(text);
  return true;
}

// Walks the model once and sends its text through Line. The caller chooses beforehand, by
// m_hashing, whether m_out collects the text or m_hash takes it in; the state that belongs to a
// single pass is reset here.
bool CTolLibFile::FormLibrary() {
  m_out.clear();
  m_writeFailed = false;
  m_boundRefusal.clear();
  m_held = TolLibHeldMemory();
  m_textBytes = m_otherBytes = 0;
  IAPDocument* library = m_pDialog ? m_pDialog->LibraryDocument() : nullptr;
  CComPtr<IAPPointerList> roots = MakeList();
  int count = 0;
  CComPtr<IAPNode> rootNode;
  // Only the first root is written, and a document without a root fails. The checks run left to
  // right, so each pointer is tested before it is used.
  if (!library || !roots || !m_pUtilities || FAILED(library->GetRoots(roots)) || FAILED(roots->GetLength(&count)) ||
      count < 1 || FAILED(roots->GetElement(0, IID_IAPNode, reinterpret_cast<void**>(&rootNode))) || !rootNode)
    return false;
  CComQIPtr<IAPElement> root(rootNode.p);
  // The flag is tested besides the result because TextAttribute and Hold report a bound only
  // through m_writeFailed.
  return root && WriteLibrary(root) && !m_writeFailed;
}

// On failure *text is left as it was.
bool CTolLibFile::FormatLibrary(std::string* text) {
  m_hashing = false;
  const bool formed = FormLibrary();
  if (formed) *text = std::move(m_out);
  // Drops a half-formed text after a failure, and after a success brings the moved-from string
  // back to a known empty state.
  m_out.clear();
  return formed;
}

// Runs the same pass as a write, bounds included, but keeps only the hash. The result can be
// compared with m_writtenFingerprint to see whether the model would still give the text last
// written.
bool CTolLibFile::Fingerprint(std::uint64_t* fingerprint) {
  m_hashing = true;
  m_hash = kFingerprintStart;
  const bool formed = FormLibrary();
  // The last piece is usually under 64 KB, so Line has not folded it yet.
  if (formed) Fold();
  // Left on, it would make Line fold away the text of a later pass that expects to collect it.
  m_hashing = false;
  m_out.clear();
  if (formed && fingerprint) *fingerprint = m_hash;
  return formed;
}

// Reads the root's name, the class counters and the list of groups before the first line goes out,
// then writes the groups in list order.
bool CTolLibFile::WriteLibrary(IAPElement* root) {
  CString name;
  if (FAILED(ReadElementName(root, &name))) return false;
  // Kinds in the file's order: groups, hole, pin, plane, tab, slot, point.
  static constexpr int kKinds[] = {91, 51, 50, 54, 52, 53, 55};
  // A counter the dialog does not give is written as zero and does not stop the write.
  std::uint32_t counters[7] = {};
  for (int i = 0; i < 7; ++i)
    if (!m_pDialog->GetClassCounter(kKinds[i], &counters[i])) counters[i] = 0;
  CComQIPtr<IAPNode> node(root);
  CComPtr<IAPPointerList> groups = MakeList();
  int count = 0;
  if (!node || !groups || FAILED(m_pUtilities->GetElementsByInterface(node, IID_IAPPart, groups)) ||
      FAILED(groups->GetLength(&count)))
    return false;

  Line("<?xml version=\"1.0\"?>");
  Line("<!DOCTYPE kyttollib SYSTEM \"tl_standard.dtd\">");
  m_holder = " of the library";
  // The start tag stays open here: the counts line below adds the remaining attributes and the
  // closing bracket, and the Hold after it charges both lines as one element.
  Line("<kyttollib " + TextAttribute("name", name, "the name") + " " + PlainAttribute("version", "1.0"));
  // Parallel to kKinds, so both must change together: index 3 pairs kind 54 with planecount.
  static constexpr const char* kNames[] = {"groupcount", "holecount", "pincount",  "planecount",
                                           "tabcount",   "slotcount", "pointcount"};
  std::string counts;
  for (int i = 0; i < 7; ++i) {
    counts += ' ';
    counts += PlainAttribute(kNames[i], TolLibCount(counters[i]));
  }
  Line(counts + ">");
  Hold("kyttollib");
  // The flag ends the loop early, since a group that broke a bound may still have returned true.
  for (int i = 0; i < count && !m_writeFailed; ++i) {
    CComPtr<IAPElement> group;
    if (FAILED(groups->GetElement(i, IID_IAPElement, reinterpret_cast<void**>(&group))) || !group) return false;
    if (!WriteGroup(group)) return false;
  }
  Line("</kyttollib>");
  return !m_writeFailed;
}

// Writes a group's start tag, then its classes at depth 1. The group's name is passed down so that
// a refusal about a class can say which group it is in.
bool CTolLibFile::WriteGroup(IAPElement* group) {
  CComQIPtr<IAPNode> node(group);
  if (!node) return true;  // not a node: nothing of it belongs in the file
  CString name, description, note;
  CComPtr<IAPPointerList> classes = MakeList();
  int count = 0;
  // Everything the start tag needs is read first. The comma expression in the return raises
  // m_writeFailed and then yields false.
  if (FAILED(ReadElementName(group, &name)) || FAILED(ReadElementDescription(group, &description)) ||
      FAILED(ReadNodeNote(node, &note)) || !classes || FAILED(m_pUtilities->GetChildFeatures(node, classes)) ||
      FAILED(classes->GetLength(&count)))
    return m_writeFailed = true, false;
  // Set before the three texts are formed, and they are formed before the loop, because each class
  // puts its own name in m_holder.
  m_holder = " of group " + Shown(name);
  Line("<featgroup " + TextAttribute("name", name, "the name") + " " +
       TextAttribute("desc", description, "the description") + " " + TextAttribute("notes", note, "the notes") + ">");
  Hold("featgroup");
  for (int i = 0; i < count && !m_writeFailed; ++i) {
    CComPtr<IAPElement> featureClass;
    if (FAILED(classes->GetElement(i, IID_IAPElement, reinterpret_cast<void**>(&featureClass))) || !featureClass ||
        !WriteFeatureClass(featureClass, name, 1))
      return m_writeFailed = true, false;
  }
  Line("</featgroup>");
  // Also reached when a bound was broken in a class; m_writeFailed then carries the failure up.
  return true;
}

// Writes one class and, by calling itself, the classes nested in it. Inside the element the order
// is geometry, tolerances, distributions, nested classes.
bool CTolLibFile::WriteFeatureClass(IAPElement* featureClass, const CString& group, int depth) {
  CString name, description, note;
  CComQIPtr<IAPNode> node(featureClass);
  CComQIPtr<IAPFeature> feature(featureClass);
  CComQIPtr<IAPFeature3> feature3(featureClass);
  int kind = 0, tolerances = 0, children = 0, id = 0;
  long isDefault = 0, linked = 0;
  CComPtr<IAPPointerList> nested = MakeList();
  if (!node || !feature || !feature3 || !nested || FAILED(ReadElementName(featureClass, &name)) ||
      FAILED(ReadElementDescription(featureClass, &description)) || FAILED(ReadNodeNote(node, &note)) ||
      FAILED(m_pUtilities->GetFeatureType(feature, &kind)) || FAILED(feature3->GetLibraryDefault(&isDefault)) ||
      FAILED(feature3->GetLibraryLink(&linked, &id)) || FAILED(feature->GetNumTolerances(&tolerances)) ||
      FAILED(m_pUtilities->GetChildFeatures(node, nested)) || FAILED(nested->GetLength(&children)))
    return m_writeFailed = true, false;
  const std::string where = "class " + Shown(name) + " in group " + Shown(group);
  // Depth counts from 1, so a class at kMaxNesting is still written and its child is refused. The
  // test comes before any line of the class and before the recursion, which keeps the call stack
  // bounded too.
  if (depth > kMaxNesting) {
    if (m_boundRefusal.empty())
      m_boundRefusal = where + " stands " + std::to_string(depth) + " classes deep, deeper than the " +
                       std::to_string(kMaxNesting) + " a tolerance library may nest";
    return m_writeFailed = true, false;
  }
  // Only a pattern's tolerances get a composite frame, so the tolerance writers must be told.
  const bool pattern = kind == AP_FEATURE_PATTERN;
  // The class's own texts and its datums' labels; a nested class sets its
  // own once these are written.
  m_holder = " of " + where;
  // Ids pass through the model's int bit for bit.
  Line("<featclass " + TextAttribute("name", name, "the name") + " " +
       PlainAttribute("featid", TolLibCount(static_cast<std::uint32_t>(id))) + " " +
       TextAttribute("desc", description, "the description") + " " + TextAttribute("notes", note, "the notes") +
       " " + PlainAttribute("type", TolLibKindWord(kind)) + " " + PlainAttribute("default", isDefault ? "true" : "false") + ">");
  Hold("featclass");
  if (!WriteGeometry(featureClass, kind)) return m_writeFailed = true, false;
  for (int i = 0; i < tolerances; ++i) {
    CComPtr<IAPTolerance> tolerance;
    if (FAILED(feature->GetTolerance(i, &tolerance)) || !tolerance || !WriteTolerance(tolerance, pattern))
      return m_writeFailed = true, false;
  }
  if (!WriteDistributions(featureClass)) return m_writeFailed = true, false;
  // Nested classes come last because each one overwrites m_holder, which this class's datum labels
  // still needed above.
  for (int i = 0; i < children && !m_writeFailed; ++i) {
    CComPtr<IAPElement> child;
    if (FAILED(nested->GetElement(i, IID_IAPElement, reinterpret_cast<void**>(&child))) || !child ||
        !WriteFeatureClass(child, group, depth + 1))
      return m_writeFailed = true, false;
  }
  Line("</featclass>");
  return true;
}

// Writes the geometry as one empty element spread over several lines: the tag is opened without
// its bracket, each group of attributes gets a line, and the shared end closes it. In each case
// the reads come before the first line, so a failed read adds nothing.
bool CTolLibFile::WriteGeometry(IAPElement* featureClass, int kind) {
  double at[3] = {}, first[3] = {}, second[3] = {}, a = 0, b = 0, c = 0;
  const char* tag = "";
  switch (kind) {
    case AP_FEATURE_PIN:
    case AP_FEATURE_HOLE: {
      HRESULT hr;
      if (kind == AP_FEATURE_PIN) {
        CComQIPtr<IAPPinFeature> pin(featureClass);
        hr = !pin ? E_FAIL
             : FAILED(pin->GetLocation(at)) || FAILED(pin->GetDirection(first)) || FAILED(pin->GetRadius(&a)) ||
                     FAILED(pin->GetHeight(&b))
                 ? E_FAIL
                 : S_OK;
      } else {
        CComQIPtr<IAPHoleFeature> hole(featureClass);
        hr = !hole ? E_FAIL
             : FAILED(hole->GetLocation(at)) || FAILED(hole->GetDirection(first)) || FAILED(hole->GetRadius(&a)) ||
                     FAILED(hole->GetHeight(&b))
                 ? E_FAIL
                 : S_OK;
      }
      // A missing interface and a failed read both arrive here as E_FAIL.
      if (FAILED(hr)) return false;
      tag = kind == AP_FEATURE_PIN ? "pinfeat" : "holefeat";
      Line(std::string("<") + tag);
      Line(RealTriple("x", "y", "z", at));
      Line(RealTriple("i", "j", "k", first));
      Line(RealAttribute("radius", a));
      Line(RealAttribute("height", b));
      break;
    }
    case AP_FEATURE_TAB:
    case AP_FEATURE_SLOT: {
      // Their second dimension is the tab's width, the slot's corner radius.
      const bool isTab = kind == AP_FEATURE_TAB;
      // Tab and slot offer the same reads on different interfaces, so only the template argument
      // differs. The three dimensions come back in the order they are written: length, width or
      // corner radius, depth.
      if (!(isTab ? ReadElongated<IAPTabFeature>(featureClass, at, first, second, &a, &b, &c)
                  : ReadElongated<IAPSlotFeature>(featureClass, at, first, second, &a, &b, &c)))
        return false;
      tag = isTab ? "tabfeat" : "slotfeat";
      Line(std::string("<") + tag);
      Line(RealTriple("x", "y", "z", at));
      Line(RealTriple("ilen", "jlen", "klen", first));
      Line(RealTriple("iup", "jup", "kup", second));
      Line(RealAttribute("length", a));
      Line(RealAttribute(isTab ? "width" : "cornerrad", b));
      Line(RealAttribute("depth", c));
      break;
    }
    case AP_FEATURE_PLANE: {
      CComQIPtr<IAPPlaneFeature> plane(featureClass);
      if (!plane || FAILED(plane->GetLocation(at)) || FAILED(plane->GetDirection(first)) ||
          FAILED(plane->GetSize(&a, &b)))
        return false;
      tag = "planefeat";
      Line(std::string("<") + tag);
      Line(RealTriple("x", "y", "z", at));
      Line(RealTriple("i", "j", "k", first));
      Line(RealAttribute("length", a));
      Line(RealAttribute("width", b));
      break;
    }
    case AP_FEATURE_POINT: {
      CComQIPtr<IAPPointFeature> point(featureClass);
      if (!point || FAILED(point->GetLocation(at)) || FAILED(point->GetDirection(first))) return false;
      tag = "pointfeat";
      Line(std::string("<") + tag);
      Line(RealTriple("x", "y", "z", at));
      Line(RealTriple("i", "j", "k", first));
      break;
    }
    default:
      return true;  // no geometry element for the other kinds
  }
  // Closes the tag opened in whichever case ran. The default case returns earlier because it
  // opened none.
  Line("/>");
  Hold(tag);
  return true;
}

// inPattern says whether the owning class is a pattern, and is only passed on to
// WriteGdtTolerance.
bool CTolLibFile::WriteTolerance(IAPTolerance* tolerance, bool inPattern) {
  APTolCategoryType category = AP_TOL_CAT_UNKNOWN;
  if (FAILED(tolerance->GetCategory(&category))) return false;
  const int code = static_cast<int>(category);
  Line("<tol " + PlainAttribute("type", TolLibToleranceTypeWord(code)) + " " +
       PlainAttribute("category", TolLibWord(TolLibVocabulary::kCategory, code)) + ">");
  Hold("tol");
  // Categories 1 to 3 share the GD&T form and 4 is a size tolerance. With any other code the tol
  // element keeps its type and category but has no content.
  if (code >= 1 && code <= 3) {
    if (!WriteGdtTolerance(tolerance, inPattern)) return false;
  } else if (code == 4) {
    if (!WriteSizeTolerance(tolerance)) return false;
  }
  Line("</tol>");
  return true;
}

bool CTolLibFile::WriteSizeTolerance(IAPTolerance* tolerance) {
  CComQIPtr<IAPSizeTolerance> size(tolerance);
  int form = 0;
  double low = 0, high = 0;
  if (!size || FAILED(size->GetSizeType(&form)) || FAILED(size->GetMinValue(&low)) ||
      FAILED(size->GetMaxValue(&high)))
    return false;
  Line("<sizetol " + RealAttribute("min", low) + " " + RealAttribute("max", high) + " " +
       PlainAttribute("type", TolLibWord(TolLibVocabulary::kSizeForm, form)) + "/>");
  Hold("sizetol");
  return true;
}

// Writes the tolerance's frame and, for a pattern, a second one inside a composite element. Both
// frames are read before the first line.
bool CTolLibFile::WriteGdtTolerance(IAPTolerance* tolerance, bool inPattern) {
  CComQIPtr<IAPGdtTolerance> gdt(tolerance);
  double zone = 0, lowerZone = 0;
  int characteristic = 0, shape = 0, modifier = 0, frameKind = 0;
  CComPtr<IAPDrf> drf, lowerDrf;
  if (!gdt || FAILED(gdt->GetZoneSize(&zone)) || FAILED(gdt->GetGdtType(&characteristic)) ||
      FAILED(gdt->GetZoneShape(&shape)) || FAILED(gdt->GetMaterialModifier(&modifier)) || FAILED(gdt->GetDrf(&drf)))
    return false;
  // In a pattern the second interface is required: a tolerance without it fails the write. Outside
  // a pattern it is not asked for, and no composite element appears.
  if (inPattern) {
    CComQIPtr<IAPGdtTolerance2> gdt2(tolerance);
    if (!gdt2 || FAILED(gdt2->GetCompositeType(&frameKind)) || FAILED(gdt2->GetCompositeZoneSize(&lowerZone)) ||
        FAILED(gdt2->GetCompositeDrf(&lowerDrf)))
      return false;
  }
  Line("<gdttol " + PlainAttribute("shape", TolLibWord(TolLibVocabulary::kZoneShape, shape)) + " " +
       PlainAttribute("modifier", TolLibWord(TolLibVocabulary::kModifier, modifier)) + " " + RealAttribute("size", zone) + " " +
       PlainAttribute("type", TolLibWord(TolLibVocabulary::kCharacteristic, characteristic)) + ">");
  Hold("gdttol");
  // The reference frame may be null even after a successful read; WriteDrf then writes nothing and
  // reports success.
  if (!WriteDrf(drf)) return false;
  if (inPattern) {
    Line("<composite " + PlainAttribute("type", TolLibWord(TolLibVocabulary::kFrameKind, frameKind)) + " " +
         RealAttribute("size", lowerZone) + " >");
    Hold("composite");
    if (!WriteDrf(lowerDrf)) return false;
    Line("</composite>");
  }
  Line("</gdttol>");
  return true;
}

// Writes the datum references in order of precedence, primary before secondary before tertiary. A
// null frame, or one without references, leaves no drf element and is not a failure.
bool CTolLibFile::WriteDrf(IAPDrf* drf) {
  if (!drf) return true;
  int counts[3] = {};
  if (FAILED(drf->GetNumPrimaryDatums(&counts[0])) || FAILED(drf->GetNumSecondaryDatums(&counts[1])) ||
      FAILED(drf->GetNumTertiaryDatums(&counts[2])))
    return false;
  if (counts[0] + counts[1] + counts[2] < 1) return true;
  Line("<drf>");
  Hold("drf");
  // Level serves both as the code for the type word and, less one, as the index of the count.
  // Counts of 1, 0 and 2 give one primary and two tertiary datums.
  for (int level = 1; level <= 3; ++level) {
    for (int i = 0; i < counts[level - 1]; ++i) {
      CComPtr<IAPDatum> datum;
      int modifier = 0;
      const HRESULT hr = level == 1   ? drf->GetPrimaryDatum(i, &datum, &modifier)
                         : level == 2 ? drf->GetSecondaryDatum(i, &datum, &modifier)
                                      : drf->GetTertiaryDatum(i, &datum, &modifier);
      if (FAILED(hr)) return false;
      if (!datum) continue;  // a reference without its datum names nothing
      CString label;
      if (FAILED(ReadDatumLabel(datum, &label))) return false;
      // m_holder still names the class here, so a label that is too long is refused as the label
      // of a datum of that class in its group.
      Line("<datum " + TextAttribute("label", label, "the label of a datum") + " " +
           PlainAttribute("type", TolLibWord(TolLibVocabulary::kLevel, level)) + " " +
           PlainAttribute("modifier", TolLibWord(TolLibVocabulary::kModifier, modifier)) + " />");
      Hold("datum");
    }
  }
  Line("</drf>");
  return true;
}

// Writes the size, orientation/location and form distributions as a single element, one line for
// each.
bool CTolLibFile::WriteDistributions(IAPElement* featureClass) {
  CComQIPtr<IAPFeature> feature(featureClass);
  if (!feature) return false;
  APDistribType types[3] = {};
  double values[3][2] = {};
  // Skew and kurtosis are read only for a Pearson distribution. For the other types the zeros set
  // above stay and are written, so all nine attributes are present in each element.
  if (FAILED(feature->GetSizeDistributionType(&types[0])) ||
      (types[0] == AP_DISTRIB_TYPE_PEARSON && FAILED(feature->GetSizeDistributionValues(&values[0][0], &values[0][1]))) ||
      FAILED(feature->GetLocOrtDistributionType(&types[1])) ||
      (types[1] == AP_DISTRIB_TYPE_PEARSON &&
       FAILED(feature->GetLocOrtDistributionValues(&values[1][0], &values[1][1]))) ||
      FAILED(feature->GetFormDistributionType(&types[2])) ||
      (types[2] == AP_DISTRIB_TYPE_PEARSON && FAILED(feature->GetFormDistributionValues(&values[2][0], &values[2][1]))))
    return false;
  // Rows follow the order of types and values: size, orientation/location, form. Columns are the
  // type, the skew and the kurtosis.
  static constexpr const char* kNames[3][3] = {{"sizetype", "sizeskew", "sizekurt"},
                                               {"ortloctype", "ortlocskew", "ortlockurt"},
                                               {"formtype", "formskew", "formkurt"}};
  Line("<distinfo");
  for (int i = 0; i < 3; ++i)
    Line(PlainAttribute(kNames[i][0], TolLibWord(TolLibVocabulary::kDistribution, types[i])) + " " +
         RealAttribute(kNames[i][1], values[i][0]) + " " + RealAttribute(kNames[i][2], values[i][1]));
  Line("/>");
  Hold("distinfo");
  return true;
}
