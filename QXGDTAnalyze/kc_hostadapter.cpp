// The host adapter: attaching, the element map, the parts to analyse, the
// collinearity and ring helpers, install files, and the part, feature,
// datum and stub query bodies. Tolerance bodies: kc_hostadapter_tol.cpp;
// modeling points: kc_hostadapter_mpt.cpp.
#include "kc_cfmt.h"
#include "kc_hostadapter.h"
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "com/creation.h"
#include "files/unicode_text.h"
#include "geometry/KYTLine.h"
#include "geometry/KYTPoint.h"
#include "geometry/KYTVector.h"
#include "kc_eps.h"
#include "kc_errqu.h"
#include "kc_hostadapter_impl.h"
#include "kc_str.h"

namespace kc_host {

// Each call creates a fresh in-process utilities object and hands its reference to the caller; a
// failed creation gives null, which the query bodies test for before use.
CComPtr<IAPUtilities> NewUtilities() {
  CComPtr<IAPUtilities> u;
  if (FAILED(QORCoCreateInstance(CLSID_APUtilities, nullptr, CLSCTX_INPROC_SERVER, IID_IAPUtilities,
                                 reinterpret_cast<void **>(&u))))
    return nullptr;
  return u;
}

// The list is the container the host fills with its results; like NewUtilities it gives null when
// the object cannot be created.
CComPtr<IAPPointerList> NewPointerList() {
  CComPtr<IAPPointerList> l;
  if (FAILED(QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPointerList,
                                 reinterpret_cast<void **>(&l))))
    return nullptr;
  return l;
}

// dst needs room for the cut length plus the terminator written behind it. The cut length comes
// from the UTF-8 helper rather than a plain byte count, so that a multi-byte character is not
// split at the limit.
void CutText(char *dst, const char *src, int max) {
  const size_t n = qx::files::Utf8CutLength(src, static_cast<size_t>(max));
  std::memcpy(dst, src, n);
  dst[n] = '\0';
}

// Reads a name or description in two steps, first its size and then the text, so that nothing is
// cut here; the limit on names is applied later by ReadName. A null element and a failed read both
// give an empty string.
static std::string WholeText(IAPElement *e, bool description) {
  std::string s;
  if (!e) return s;
  long size = 0;
  HRESULT hr = description ? e->GetDescriptionSize(&size) : e->GetNameSize(&size);
  // A size that cannot be had falls back to the fixed name buffer, so the text itself is still
  // tried.
  if (FAILED(hr) || size < 0) size = AP_NAME_BUFFER;
  // One byte more than the reported size leaves room for the terminator: a size of 5 gives a
  // buffer of 6, and 6 is also the length passed to the host.
  s.assign(static_cast<size_t>(size) + 1, '\0');
  hr = description ? e->GetDescription(s.data(), size + 1) : e->GetName(s.data(), size + 1);
  // A failed read may have left part of a text in the buffer; replacing it with a single
  // terminator makes the result empty.
  if (FAILED(hr)) s.assign(1, '\0');
  // The string still has the length of the buffer; cutting it at the first terminator leaves just
  // the text.
  s.resize(std::strlen(s.c_str()));
  return s;
}

// An unreadable name comes out as an empty string with result 0, so callers cannot tell it from an
// element that has no name.
int ReadName(IAPElement *e, char *name) {
  CutText(name, WholeText(e, false).c_str(), KC_HOST_NAME_MAX);
  return 0;
}

// The copy belongs to the caller. Result 1 means that the copy could not be made; a description
// the host fails to give is an empty string and still a success.
int ReadDescription(IAPElement *e, char **text) {
  *text = kc_str_dup(WholeText(e, true).c_str());
  return *text ? 0 : 1;
}

bool IsFinite3(const double v[3]) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// The finite test has to come first: an infinite component would give an infinite length and pass
// the comparison with the zero epsilon.
bool IsDirection(const double v[3]) {
  if (!IsFinite3(v)) return false;
  double zero = 0.0;
  kc_eps_get_zero(&zero);
  return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) > zero;
}

}  // namespace kc_host

namespace {

// A handle array handed out only when its listing completes: a listing
// that fails, or runs out of memory, part-way frees it.
class Listing {
 public:
  // A failed allocation leaves a null pointer, so users test get() before they write the first
  // handle.
  explicit Listing(int n) : p_(static_cast<Kc_Handle *>(kc_malloc(sizeof(Kc_Handle) * static_cast<size_t>(n)))) {}
  ~Listing() { kc_free(p_); }
  // Two copies would free the same array, so copying is ruled out.
  Listing(const Listing &) = delete;
  Listing &operator=(const Listing &) = delete;
  Kc_Handle *get() const { return p_; }
  // Ownership passes to the caller; the member is cleared so that the destructor does not free the
  // array just handed out.
  Kc_Handle *release() {
    Kc_Handle *p = p_;
    p_ = nullptr;
    return p;
  }

 private:
  Kc_Handle *p_;
};

}  // namespace

using namespace kc_host;

// The instance is built on the first call and lives until the program ends, so its attached state
// is shared by all callers.
CKcHostAdapter &TheKcHostAdapter() {
  static CKcHostAdapter adapter;
  return adapter;
}

CKcHostAdapter::CKcHostAdapter() = default;

CKcHostAdapter::~CKcHostAdapter() {
  // The two identity maps hold bare pointers that stay valid through the references in map_, so
  // they are emptied before map_ lets those references go. Node and document follow last.
  first_id_.clear();
  latest_id_.clear();
  map_.clear();
  node_ = nullptr;
  document_ = nullptr;
}

// The pointer is borrowed from the map entry and must not be used after a reset or detach. Ids
// start at 1, so 0 and the negative ids of second faces give null here.
IAPElement *CKcHostAdapter::Lookup(int element_id) const {
  auto it = map_.find(element_id);
  return it == map_.end() ? nullptr : it->second.p;
}

// Forgets the handed-out ids but leaves document and node attached. Numbering starts at 1 again,
// so a handle kept across a reset may resolve to a different element. The identity maps must be
// cleared together with map_: once an element is released its address can be reused, and a stale
// key would then give a new element an old id.
int CKcHostAdapter::ResetElementMap() {
  out_of_memory_ = false;
  first_id_.clear();
  latest_id_.clear();
  map_.clear();
  next_id_ = 1;
  document_id_ = 1;
  return 1;
}

// Element references are released before the node and document they were obtained from.
void CKcHostAdapter::Detach() {
  ResetElementMap();
  node_ = nullptr;
  document_ = nullptr;
}

// Succeeds when the object is a node, is an element and gives its document. A null argument clears
// the memory flag but keeps the present attachment. After any later failure document_ is null, and
// the listing queries, which test document and node together, return 1.
int CKcHostAdapter::AttachElement(IUnknown *node) {
  out_of_memory_ = false;
  if (!node) return 0;
  // Ids belong to the document they were handed out for, so they are dropped before another one
  // takes its place.
  if (document_) {
    ResetElementMap();
    document_ = nullptr;
  }
  CComQIPtr<IAPNode> n(node);
  node_ = n;  // a node that is no IAPNode leaves none attached
  CComQIPtr<IAPElement> e(node);
  if (!e) return 0;
  CComPtr<IAPDocument> doc;
  if (FAILED(e->GetDocument(&doc)) || !doc) return 0;
  document_ = doc;
  return n ? 1 : 0;
}

// Attaches the document and makes its first root the process node; further roots are not looked
// at.
int CKcHostAdapter::AttachDocument(IAPDocument *document) {
  if (document_) ResetElementMap();
  // The local reference holds the argument while the member is replaced, so passing the document
  // already attached cannot release it in between.
  CComPtr<IAPDocument> keep(document);
  document_ = keep;
  if (!document_) return 0;
  CComPtr<IAPPointerList> roots = NewPointerList();
  if (!roots || FAILED(document_->GetRoots(roots))) return 0;
  int n = 0;
  if (FAILED(roots->GetLength(&n))) return 0;
  // A document without roots is attached successfully but has no node, so GetProcessParts and the
  // other listings then return 1.
  if (n < 1) {
    node_ = nullptr;
    return 1;
  }
  CComPtr<IAPNode> root;
  if (FAILED(roots->GetElement(0, IID_IAPNode, reinterpret_cast<void **>(&root))) || !root) return 0;
  node_ = root;
  return 1;
}

// A null or empty path counts as success and leaves the present attachment as it is. Otherwise the
// old document is given up before the new one is opened, so a failed open leaves none attached.
int CKcHostAdapter::OpenDocument(const char *path) {
  if (!path || !*path) return 1;
  if (document_) ResetElementMap();
  document_ = nullptr;
  CComPtr<IAPDocument> doc;
  if (FAILED(QORCoCreateInstance(CLSID_APDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IAPDocument,
                                 reinterpret_cast<void **>(&doc))))
    return 0;
  if (FAILED(doc->OpenDocument(path))) return 0;
  // AttachDocument takes its own reference, so the local one may go at return.
  return AttachDocument(doc);
}

int CKcHostAdapter::RegisterElement(IUnknown *element, int host_modifier, int *element_id, int *modifier,
                                    int *found) {
  *element_id = 0;
  *modifier = 0;
  *found = 0;
  CComQIPtr<IAPElement> e(element);
  // Result 1 is kept for an object that is no element. An element that was not listed before gives
  // 0 with found 0.
  if (!e) return 1;
  // The most recent registration is the highest id of that element.
  auto it = latest_id_.find(e.p);
  // The key is the interface pointer stored by Register. An element listed as 3 and again as 9
  // gives 9 here, whereas GetDatumFeatures would answer 3. A host modifier of 2 is passed on as 2,
  // one of 4 becomes 0.
  if (it != latest_id_.end()) {
    *element_id = it->second;
    *found = 1;
    *modifier = (host_modifier >= 1 && host_modifier <= 3) ? host_modifier : 0;
  }
  return 0;
}

// The map entry takes the reference that keeps the bare pointer keys of the identity maps valid.
// emplace leaves an existing entry alone while the index assignment overwrites it: registering A,
// B, A from id 1 gives ids 1, 2, 3, with 1 as the first id of A and 3 as its latest.
int CKcHostAdapter::Register(IAPElement *element, Kc_Handle *handle) {
  handle->document_id = document_id_;
  handle->element_id = next_id_;
  map_[next_id_] = CComPtr<IAPElement>(element);
  first_id_.emplace(element, next_id_);
  latest_id_[element] = next_id_;
  ++next_id_;
  return 0;
}

// A null or empty list is a success with no handles. The outputs are set after the last element is
// registered, so a failure on the way hands out nothing, though ids given to earlier elements stay
// used until the next reset.
int CKcHostAdapter::RegisterList(IAPPointerList *list, int *count, Kc_Handle **handles) {
  *count = 0;
  *handles = nullptr;
  int n = 0;
  if (!list || FAILED(list->GetLength(&n)) || n < 1) return 0;
  Listing out(n);
  if (!out.get()) return 1;
  for (int i = 0; i < n; ++i) {
    CComPtr<IAPElement> e;
    if (FAILED(list->GetElement(i, IID_IAPElement, reinterpret_cast<void **>(&e))) || !e) return 1;
    Register(e, &out.get()[i]);
  }
  *handles = out.release();
  *count = n;
  return 0;
}

// Needs both a document and a node. When the node is itself a part, the answer is that one part
// and the search is not run.
int CKcHostAdapter::GetProcessParts(int *count, Kc_Handle **handles) {
  *count = 0;
  *handles = nullptr;
  if (!document_ || !node_) return 1;
  CComPtr<IAPUtilities> u = NewUtilities();
  CComPtr<IAPPointerList> list = NewPointerList();
  if (!u || !list) return 1;
  // A part attached on its own is analysed itself: the search below only
  // lists the parts under the node.
  CComPtr<IAPPart> self;
  if (SUCCEEDED(node_->QueryInterface(IID_IAPPart, reinterpret_cast<void **>(&self))) && self) {
    if (FAILED(list->AppendElement(self))) return 1;
  } else {
    u->GetElementsByInterface(node_, IID_IAPPart, list);
  }
  return RegisterList(list, count, handles);
}

// Takes point 0 as anchor, looks for the first point farther than the epsilon from it, lays a line
// through the two and tests the later points against it. Fewer than three points, or points that
// all coincide with the anchor, leave result 0. With (0,0,0), (0,0,0), (1,0,0), (0,1,0) the line
// uses points 0 and 2, point 3 lies 1 away from it, and the result is 1.
int CKcHostAdapter::CheckPointSet(int n, const double *points, int *result) {
  *result = 0;
  double eps = 0.0;
  kc_eps_get_point(&eps);
  if (n < 3 || !points) return 0;
  CKYTPoint anchor(points);
  int second = -1;
  for (int i = 1; i < n; ++i) {
    if (anchor.Distance(CKYTPoint(points + 3 * i)) > eps) {
      second = i;
      break;
    }
  }
  if (second < 0) return 0;
  CKYTLine line;
  if (FAILED(line.SetPoints(anchor, CKYTPoint(points + 3 * second)))) return 0;
  // Points before the second one lie within the epsilon of the anchor, which is on the line, so
  // they need no test.
  for (int i = second + 1; i < n; ++i) {
    if (CKYTPoint(points + 3 * i).DistanceToLine(line) > eps) {
      *result = 1;
      break;
    }
  }
  return 0;
}

// Writes four points of a ring about the centre, in the order +u, +v, -u, -v, starting at point
// index k; both arrays must hold k + 4 triples. With k = 4 the doubles 12 to 23 are filled. The
// normals are the given directions, negated when outward is 0 and not rescaled here, so they are
// unit vectors only if u and v are.
int CKcHostAdapter::ComputeDirection(const double centre[3], const double u[3], const double v[3], double r, int k,
                                     int outward, double *points, double *normals) {
  const double s = outward ? 1.0 : -1.0;
  const double dirs[4][3] = {{u[0], u[1], u[2]}, {v[0], v[1], v[2]}, {-u[0], -u[1], -u[2]}, {-v[0], -v[1], -v[2]}};
  CKYTPoint c(centre);
  for (int j = 0; j < 4; ++j) {
    // Starting from the centre keeps the point defined even when the translation writes nothing.
    CKYTPoint p = c;
    c.Translate(r, CKYTVector(dirs[j]), &p);  // a zero ring direction leaves the centre
    p.GetXYZ(points + 3 * (k + j));
    for (int m = 0; m < 3; ++m) normals[3 * (k + j) + m] = s * dirs[j][m];
  }
  return 0;
}

// An installation file is looked up where it is installed only: a file of
// the same name in the current folder (where anyone may have put it) is
// never taken in its place. Only a regular file counts: a pipe of that name
// would keep the reader waiting for ever.
int CKcHostAdapter::FindInstallFile(const char *name, char **path, int *found) {
  *found = 0;
  // A missing name or installation setting is an ordinary "not found" with result 0; path means
  // something only when found is 1.
  if (!name) return 0;
  char install[KC_HOST_INSTALL_MAX + 1] = {0};
  int has = 0;
  kc_getenv_copy("QOR_INSTALL", install, KC_HOST_INSTALL_MAX, &has);
  if (!has || !install[0]) return 0;
  // The installation layout is <install>/Program/ZurEru/<name>; the separator
  // is this platform's.
  const char *sep = "/";
  // The fixed part needs 13 letters and a terminator, so 16 leaves two bytes spare. For "/opt" and
  // "a.txt" the size is 4 + 5 + 3 + 16 = 28, and the finished path takes 26 with its terminator.
  const size_t need = std::strlen(install) + std::strlen(name) + 3 * std::strlen(sep) + 16;
  char *buffer = static_cast<char *>(kc_malloc(need));
  if (!buffer) return 1;
  kc_cfmt_snprintf(buffer, need, "%s%sProgram%sZurEru%s%s", install, sep, sep, sep, name);
  struct stat st {};
  // stat follows links, so a link to a regular file counts as one. On success the buffer passes to
  // the caller, who gives it back through FreeBuffer; otherwise it is freed below.
  if (::stat(buffer, &st) == 0 && S_ISREG(st.st_mode) && ::access(buffer, R_OK) == 0) {
    *path = buffer;
    *found = 1;
    return 0;
  }
  kc_free(buffer);
  *path = nullptr;
  return 0;
}

int CKcHostAdapter::FreeBuffer(void *buffer) {
  // Every buffer handed out comes from kc_malloc and comes back at most once.
  if (buffer) kc_free(buffer);
  return 0;
}

int CKcHostAdapter::QueryStub() { return 0; }

// Parts.

int CKcHostAdapter::GetElementName(const Kc_Handle *h, char *name) {
  IAPElement *e = Lookup(h->element_id);
  if (!e) return 1;
  return ReadName(e, name);
}

int CKcHostAdapter::GetElementDescription(const Kc_Handle *h, char **text) {
  *text = nullptr;
  IAPElement *e = Lookup(h->element_id);
  if (!e) return 1;
  return ReadDescription(e, text);
}

// Shared body of the part feature, subfeature and feature point listings, which differ in the
// filter alone. Unwanted children are removed from the host's list before registration, so they
// use up no ids.
int CKcHostAdapter::ListChildFeatures(const Kc_Handle *h, int filter, int *count, Kc_Handle **handles) {
  *count = 0;
  *handles = nullptr;
  if (!document_ || !node_) return 1;
  IAPElement *e = Lookup(h->element_id);
  if (!e) return 1;
  CComQIPtr<IAPNode> node(e);
  CComPtr<IAPUtilities> u = NewUtilities();
  CComPtr<IAPPointerList> list = NewPointerList();
  if (!node || !u || !list) return 1;
  u->GetChildFeatures(node, list);
  int n = 0;
  if (FAILED(list->GetLength(&n)) || n < 1) return 0;
  if (filter != KC_CHILDREN_ALL) {
    // Going backwards keeps the indexes still to be visited valid after a removal: in feature,
    // point, point, feature the points at 2 and then 1 are removed without moving entry 0.
    for (int i = n - 1; i >= 0; --i) {
      CComPtr<IAPFeature> f;
      if (FAILED(list->GetElement(i, IID_IAPFeature, reinterpret_cast<void **>(&f))) || !f) return 1;
      int kind = 0;
      if (FAILED(u->GetFeatureType(f, &kind))) return 1;
      const bool point = kind == AP_FEATURE_POINT;
      if ((filter == KC_CHILDREN_FEATURES && point) || (filter == KC_CHILDREN_POINTS && !point))
        if (FAILED(list->RemoveElement(i))) return 1;
    }
  }
  // Filtering may have emptied the list; RegisterList then reports a count of 0 and success.
  return RegisterList(list, count, handles);
}

// Point features are listed here together with the other children.
int CKcHostAdapter::GetPartFeatures(const Kc_Handle *h, int *count, Kc_Handle **handles) {
  return ListChildFeatures(h, KC_CHILDREN_ALL, count, handles);
}

int CKcHostAdapter::GetPartDatums(const Kc_Handle *h, int *count, Kc_Handle **handles) {
  *count = 0;
  *handles = nullptr;
  if (!document_ || !node_) return 1;
  CComQIPtr<IAPPart> part(Lookup(h->element_id));
  if (!part) return 1;
  int n = 0;
  if (FAILED(part->GetNumDatums(&n))) return 1;
  if (n < 1) return 0;
  Listing out(n);
  if (!out.get()) return 1;
  for (int i = 0; i < n; ++i) {
    CComPtr<IAPDatum> d;
    if (FAILED(part->GetDatum(i, &d)) || !d) return 1;
    // The map and its identity lookups work on the element interface, so the datum is registered
    // through that one.
    CComQIPtr<IAPElement> e(d);
    if (!e) return 1;
    Register(e, &out.get()[i]);
  }
  *handles = out.release();
  *count = n;
  return 0;
}

// Features.

int CKcHostAdapter::HostKind(const Kc_Handle *h, bool absolute, int *kind, IAPElement **element) {
  const int id = absolute ? std::abs(h->element_id) : h->element_id;
  IAPElement *e = Lookup(id);
  if (!e) return 1;
  CComQIPtr<IAPFeature> f(e);
  CComPtr<IAPUtilities> u = NewUtilities();
  if (!f || !u) return 1;
  if (FAILED(u->GetFeatureType(f, kind))) return 1;
  if (element) *element = e;
  return 0;
}

// The texts are literals, so the pointer needs no release and stays valid.
const char *CKcHostAdapter::KindText(int kind) {
  switch (kind) {
    case AP_FEATURE_PIN: return "Pin";
    case AP_FEATURE_HOLE: return "Hole";
    case AP_FEATURE_TAB: return "Tab";
    case AP_FEATURE_SLOT: return "Slot";
    case AP_FEATURE_PLANE: return "Plane";
    case AP_FEATURE_POINT: return "Point";
    case AP_FEATURE_GENERAL_SURFACE: return "General Surface";
    case AP_FEATURE_PATTERN: return "Pattern";
    default: return "Unknown";
  }
}

int CKcHostAdapter::GetFeatureName(const Kc_Handle *h, char *name) { return GetElementName(h, name); }

int CKcHostAdapter::GetFeatureDescription(const Kc_Handle *h, char **text) { return GetElementDescription(h, text); }

int CKcHostAdapter::GetFeatureKindName(const Kc_Handle *h, char *name) {
  int kind = 0;
  if (HostKind(h, false, &kind, nullptr)) return 1;
  CutText(name, KindText(kind), KC_HOST_NAME_MAX);
  return 0;
}

// Reports no shift whatever the handle is; it is not even looked up.
int CKcHostAdapter::GetFeatureMeanShift(const Kc_Handle *, int *has_shift, double *shift) {
  *has_shift = 0;
  *shift = 0.0;
  return 0;
}

// Surfaces are not registered: their handles reuse the id of the feature, and the sign tells the
// two faces of a tab or slot apart. The array belongs to the caller.
int CKcHostAdapter::GetFeatureSurfaces(const Kc_Handle *h, int *count, Kc_Handle **handles) {
  *count = 0;
  *handles = nullptr;
  if (!document_ || !node_) return 1;
  int kind = 0;
  if (HostKind(h, false, &kind, nullptr)) return 1;
  int n = 0;
  switch (kind) {
    case AP_FEATURE_PIN:
    case AP_FEATURE_HOLE:
    case AP_FEATURE_PLANE:
    case AP_FEATURE_POINT:
    case AP_FEATURE_GENERAL_SURFACE: n = 1; break;
    case AP_FEATURE_TAB:
    case AP_FEATURE_SLOT: n = 2; break;
    // Patterns and unknown kinds have no surface of their own, which is a success with count 0.
    default: return 0;
  }
  Kc_Handle *out = static_cast<Kc_Handle *>(kc_malloc(sizeof(Kc_Handle) * static_cast<size_t>(n)));
  if (!out) return 1;
  *handles = out;
  out[0] = *h;
  // Slot 12 gives the handles 12 and -12. GetSurfaceKind and GetPlane accept the negative one,
  // while queries that look up the plain id, such as GetElementName, fail on it.
  if (n == 2) out[1] = Kc_Handle{h->document_id, -h->element_id};
  *count = n;
  return 0;
}

int CKcHostAdapter::GetSubfeatures(const Kc_Handle *h, int *count, Kc_Handle **handles) {
  return ListChildFeatures(h, KC_CHILDREN_FEATURES, count, handles);
}

int CKcHostAdapter::GetFeaturePoints(const Kc_Handle *h, int *count, Kc_Handle **handles) {
  return ListChildFeatures(h, KC_CHILDREN_POINTS, count, handles);
}

// A tolerance that cannot be read fails the whole listing, and the array built so far is freed by
// Listing.
int CKcHostAdapter::GetFeatureTolerances(const Kc_Handle *h, int *count, Kc_Handle **handles) {
  *count = 0;
  *handles = nullptr;
  if (!document_ || !node_) return 1;
  CComQIPtr<IAPFeature> f(Lookup(h->element_id));
  if (!f) return 1;
  int n = 0;
  f->GetNumTolerances(&n);
  if (n < 1) return 0;
  Listing out(n);
  if (!out.get()) return 1;
  for (int i = 0; i < n; ++i) {
    CComPtr<IAPTolerance> t;
    if (FAILED(f->GetTolerance(i, &t)) || !t) return 1;
    CComQIPtr<IAPElement> e(t);
    if (!e) return 1;
    Register(e, &out.get()[i]);
  }
  *handles = out.release();
  *count = n;
  return 0;
}

// The codes tell which geometry query fits: 2 for GetCylinder, 5 for GetPlane, 1 for GetSphere.
// Tab and slot share the code of a plane because their handles stand for single flat faces.
int CKcHostAdapter::GetSurfaceKind(const Kc_Handle *h, int *kind) {
  int host = 0;
  if (HostKind(h, true, &host, nullptr)) return 1;
  switch (host) {
    case AP_FEATURE_PIN:
    case AP_FEATURE_HOLE: *kind = 2; break;
    case AP_FEATURE_TAB:
    case AP_FEATURE_SLOT:
    case AP_FEATURE_PLANE: *kind = 5; break;
    case AP_FEATURE_POINT: *kind = 1; break;
    case AP_FEATURE_GENERAL_SURFACE: *kind = 7; break;
    default: *kind = 0; break;
  }
  return 0;
}

// A point feature is presented as a sphere of radius 0 about its location, with material 1; other
// kinds fail.
int CKcHostAdapter::GetSphere(const Kc_Handle *h, double centre[3], double *radius, int *material) {
  CComQIPtr<IAPFeature> f(Lookup(h->element_id));
  if (!f) return 1;
  CComQIPtr<IAPPointFeature> p(f);
  if (!p) return 1;
  if (FAILED(p->GetLocation(centre))) return 1;
  if (!IsFinite3(centre)) return 1;
  *radius = 0.0;
  *material = 1;
  return 0;
}

// Pins have material 1 and holes 0; other kinds are refused. The outputs may be partly written
// when 1 is returned, so they count only after a 0.
int CKcHostAdapter::GetCylinder(const Kc_Handle *h, double p1[3], double p2[3], double *radius, int *material) {
  int kind = 0;
  IAPElement *e = nullptr;
  if (HostKind(h, false, &kind, &e)) return 1;
  if (kind == AP_FEATURE_PIN)
    *material = 1;
  else if (kind == AP_FEATURE_HOLE)
    *material = 0;
  else
    return 1;
  CComQIPtr<IAPFeature> f(e);
  // The queried pointer holds its own reference, so the temporary from NewUtilities may go at the
  // end of this statement.
  CComQIPtr<IAPUtilities3> u3(NewUtilities());
  if (!f || !u3) return 1;
  if (FAILED(u3->GetCylinderRadius(f, radius))) return 1;
  if (FAILED(u3->GetAxisEndPoints(f, p1, p2))) return 1;
  // No axis comes from a zero or NaN host direction: the ends coincide or are not numbers.
  if (!IsFinite3(p1) || !IsFinite3(p2) || !std::isfinite(*radius)) return 1;
  return 0;
}

// The handle is not read: the answer is a cone with zero ends and radii, reported as a success.
int CKcHostAdapter::GetCone(const Kc_Handle *, double p1[3], double *r1, double p2[3], double *r2, int *material) {
  for (int i = 0; i < 3; ++i) p1[i] = p2[i] = 0.0;
  *r1 = *r2 = 0.0;
  *material = 0;
  return 0;
}

int CKcHostAdapter::GetRevolution(const Kc_Handle *, double p1[3], double p2[3], int *material) {
  for (int i = 0; i < 3; ++i) p1[i] = p2[i] = 0.0;
  *material = 0;
  return 0;
}

// The fixed direction (1, 1, 1) is not of unit length.
int CKcHostAdapter::GetSwept(const Kc_Handle *, double direction[3]) {
  direction[0] = direction[1] = direction[2] = 1.0;
  return 0;
}

int CKcHostAdapter::GetTorus(const Kc_Handle *, double p1[3], double p2[3], double centre[3], double *radius,
                             int *material) {
  for (int i = 0; i < 3; ++i) p1[i] = p2[i] = centre[i] = 0.0;
  *radius = 0.0;
  *material = 0;
  return 0;
}

// A plane feature comes straight from the host; the faces of tabs and slots are worked out from
// location, length and up directions and dimensions. The sign of the id chooses the face, so the
// kind is looked up by its absolute value.
int CKcHostAdapter::GetPlane(const Kc_Handle *h, double point[3], double normal[3], int *has_normal) {
  *has_normal = 0;
  int kind = 0;
  IAPElement *e = nullptr;
  if (HostKind(h, true, &kind, &e)) return 1;
  if (kind == AP_FEATURE_PLANE) {
    CComQIPtr<IAPFeature> f(e);
    CComQIPtr<IAPUtilities3> u3(NewUtilities());
    if (!f || !u3) return 1;
    if (FAILED(u3->GetPlaneGeometry(f, point, normal))) return 1;
    *has_normal = IsDirection(normal) ? 1 : 0;
    // A plane without a usable normal is still a success with has_normal 0; a point that is not
    // finite is a failure.
    return IsFinite3(point) ? 0 : 1;
  }
  if (kind != AP_FEATURE_TAB && kind != AP_FEATURE_SLOT) return 1;
  double p[3], l[3], up[3], length = 0, second = 0, depth = 0;
  HRESULT hr;
  if (kind == AP_FEATURE_TAB) {
    CComQIPtr<IAPTabFeature> t(e);
    if (!t) return 1;
    hr = t->GetLocation(p);
    if (SUCCEEDED(hr)) hr = t->GetLengthDirection(l);
    if (SUCCEEDED(hr)) hr = t->GetUpDirection(up);
    if (SUCCEEDED(hr)) hr = t->GetDimensions(&length, &second, &depth);
  } else {
    CComQIPtr<IAPSlotFeature> s(e);
    if (!s) return 1;
    hr = s->GetLocation(p);
    if (SUCCEEDED(hr)) hr = s->GetLengthDirection(l);
    if (SUCCEEDED(hr)) hr = s->GetUpDirection(up);
    if (SUCCEEDED(hr)) hr = s->GetDimensions(&length, &second, &depth);
  }
  if (FAILED(hr)) return 1;
  if (!IsFinite3(p) || !IsDirection(l) || !IsDirection(up)) return 1;
  // A tab's second dimension is halved and a slot's is taken whole: a value of 10 puts a tab's
  // faces 5 from the middle and a slot's 10.
  const double h_off = kind == AP_FEATURE_TAB ? second / 2.0 : second;
  const bool first = h->element_id > 0;
  CKYTVector U(up), L(l), N;
  // The first face lies on the side of U x L for both kinds; a tab's normal
  // points away from its middle, a slot's towards it (out of the material).
  const bool u_cross_l = (kind == AP_FEATURE_TAB) == first;
  if (FAILED(u_cross_l ? N.Cross(U, L) : N.Cross(L, U))) return 1;  // parallel length and up directions
  // The slot's offset is negative because its normal points towards the middle. With U = (0,0,1),
  // L = (1,0,0) and a second dimension of 10, the first tab face has normal (0,1,0) and lies at +5
  // in y; the first slot face has normal (0,-1,0) and offset -10, so it lies at +10. A negative id
  // flips the normal, and with it the side.
  const double offset = kind == AP_FEATURE_TAB ? h_off : -h_off;
  CKYTPoint mid, face;
  // The given location is moved half the depth along the up direction, so the reported point lies
  // midway in the depth of the face.
  if (FAILED(CKYTPoint(p).Translate(depth / 2.0, U, &mid))) return 1;
  if (FAILED(mid.Translate(offset, N, &face))) return 1;
  face.GetXYZ(point);
  N.GetIJK(normal);
  *has_normal = 1;
  return 0;
}

int CKcHostAdapter::GetFeaturePointName(const Kc_Handle *h, char *name) { return GetElementName(h, name); }

int CKcHostAdapter::GetFeaturePointDescription(const Kc_Handle *h, char **text) {
  return GetElementDescription(h, text);
}

int CKcHostAdapter::GetFeaturePointLocation(const Kc_Handle *h, double location[3], double normal[3],
                                            int *has_normal) {
  *has_normal = 0;
  if (!document_ || !node_) return 1;
  CComQIPtr<IAPPointFeature> p(Lookup(h->element_id));
  if (!p) return 1;
  if (FAILED(p->GetLocation(location))) return 1;
  if (!IsFinite3(location)) return 1;
  // A missing direction does not fail the query. (NaN, 0, 1) becomes (0, 0, 1) and counts as a
  // normal; three NaNs become (0, 0, 0) with has_normal 0. An infinite component is kept in the
  // output but also gives has_normal 0.
  double d[3] = {0, 0, 0};
  if (FAILED(p->GetDirection(d))) return 1;
  // A NaN component counts as missing; a direction left with no length is none.
  for (int i = 0; i < 3; ++i) normal[i] = std::isnan(d[i]) ? 0.0 : d[i];
  *has_normal = IsDirection(normal) ? 1 : 0;
  return 0;
}

// Datums and datum targets.

int CKcHostAdapter::GetDatumName(const Kc_Handle *h, char *name) {
  // Unlike GetElementName, an unknown id is a success here and gives an empty name.
  name[0] = '\0';
  IAPElement *e = Lookup(h->element_id);
  if (!e) return 0;
  return ReadName(e, name);
}

// The kind is the same for each datum, and the handle is not read.
int CKcHostAdapter::GetDatumKind(const Kc_Handle *, int *kind) {
  *kind = 1;
  return 0;
}

// Nothing is registered here: the answer refers to ids handed out earlier, so the features must
// have been listed first. A feature listed under 4 and 11 is reported as 4. One not listed yet
// gets id 0, which Lookup does not find.
int CKcHostAdapter::GetDatumFeatures(const Kc_Handle *h, int *count, Kc_Handle **handles) {
  *count = 0;
  *handles = nullptr;
  if (!document_ || !node_) return 1;
  CComQIPtr<IAPDatum> d(Lookup(h->element_id));
  CComPtr<IAPUtilities> u = NewUtilities();
  CComPtr<IAPPointerList> list = NewPointerList();
  if (!d || !u || !list) return 1;
  // A list that cannot be had or counted is a failed read, not a datum
  // without features.
  int n = 0;
  if (FAILED(u->GetFeaturesOfDatum(d, list)) || FAILED(list->GetLength(&n))) return 1;
  if (n < 1) return 0;
  Kc_Handle *out = static_cast<Kc_Handle *>(kc_malloc(sizeof(Kc_Handle) * static_cast<size_t>(n)));
  if (!out) return 1;
  for (int i = 0; i < n; ++i) {
    CComPtr<IAPElement> e;
    if (FAILED(list->GetElement(i, IID_IAPElement, reinterpret_cast<void **>(&e))) || !e) {
      kc_free(out);  // a failed read hands nothing out
      return 1;
    }
    // The lowest id the feature stands under; 0 when it was never listed.
    auto it = first_id_.find(e.p);
    out[i] = Kc_Handle{h->document_id, it == first_id_.end() ? 0 : it->second};
  }
  *handles = out;
  *count = n;
  return 0;
}

// This host reports no datum targets, but the outputs are still cleared so that the caller reads
// an empty listing.
int CKcHostAdapter::GetDatumTargets(const Kc_Handle *, int *count, Kc_Handle **handles) {
  *count = 0;
  *handles = nullptr;
  return 0;
}

int CKcHostAdapter::GetDatumTargetKind(const Kc_Handle *, int *kind) {
  *kind = 0;
  return 0;
}

int CKcHostAdapter::GetDatumTargetName(const Kc_Handle *, char *name) {
  name[0] = '\0';
  return 0;
}

// Success with nothing written: the caller's variables keep the values they had before the call.
// The line, circle, polygon and cylinder queries below behave alike.
int CKcHostAdapter::GetDatumTargetPoint(const Kc_Handle *, Kc_Handle *, double *, double *) { return 0; }

int CKcHostAdapter::GetDatumTargetLine(const Kc_Handle *, Kc_Handle *, double *, double *, double *, double *) {
  return 0;
}

int CKcHostAdapter::GetDatumTargetCircle(const Kc_Handle *, Kc_Handle *, double *, double *, double *, double *) {
  return 0;
}

int CKcHostAdapter::GetDatumTargetPolygon(const Kc_Handle *, Kc_Handle *, int *, double **, double **) { return 0; }

int CKcHostAdapter::GetDatumTargetCylinder(const Kc_Handle *, Kc_Handle *, double *, double *) { return 0; }
