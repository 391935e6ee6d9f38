/*
 * Moves the B-rep faces of an element between the toolkit's JtBrep, a list of jt::FaceData and the
 * attribute records of a process document. For saving, Take fills the list from a brep and Write
 * flattens each face into integer and number lists. For loading, Read handles one record at a
 * time, putting a sound one in the face list and a faulty one, attributes untouched, in the unread
 * list; MakeBrep then builds the brep once all records are in. The unread faces stay bound to that
 * brep, and Write and Unread include them only while it is the one passed and the kept flag is
 * set.
 */
#include "brepfaces.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "document.h"
#include "jt/JtBrep.h"

namespace qx::procmodel {

namespace {

bool Carried(const std::vector<double>& v) { return Storable(v.data(), v.size()); }
bool Carried(const jt::NurbsData& n) { return Carried(n.knots[0]) && Carried(n.knots[1]) && Carried(n.points); }
// A face whose every number the file can carry.
bool Carried(const jt::FaceData& f) {
  if (!Carried(f.surface)) return false;
  for (const jt::LoopData& l : f.loops)
    for (const jt::CoedgeData& c : l.coedges)
      if (!Carried(c.xyz) || !Carried(c.uv)) return false;
  return true;
}

}  // namespace

// Works on a local list and moves it in last, so a false return leaves the earlier faces in place.
// Null, or an object that does not answer JtBrep, gives an empty list and true. One face with a
// number the file cannot carry refuses the whole brep.
bool BrepFaces::Take(IUnknown* brep) {
  std::vector<jt::FaceData> faces;
  if (CComQIPtr<JtBrep> b(brep); b && !jt::ReadFaces(*b, faces)) return false;
  if (!std::all_of(faces.begin(), faces.end(), [](const jt::FaceData& f) { return Carried(f); })) return false;
  faces_ = std::move(faces);
  return true;
}

// ---- writing

namespace {

void Append(std::vector<double>& out, const std::vector<double>& values) {
  out.insert(out.end(), values.begin(), values.end());
}

// A curve the coedge lacks is written 0 0 0.
void CurveHeader(std::vector<int>& out, const jt::NurbsData& c) {
  // Three numbers in either case, so a coedge always takes 1 + 3 + 3 = 7, the stride the reader
  // steps by.
  if (c.order[0] > 0)
    out.insert(out.end(), {c.order[0], c.count[0], c.values});
  else
    out.insert(out.end(), {0, 0, 0});
}

// The lists carry no separators: the reader finds each boundary from the orders and counts, so
// order here and in FaceRecord::Read must match. A loop of 4 coedges followed by an anti-hole loop
// of 1 gives loops 4 0 1 1 and 35 numbers in coedges.
void WriteFace(XmlWriter& w, const jt::FaceData& f) {
  w.BeginSub(BrepFaces::kTag);
  const jt::NurbsData& s = f.surface;
  if (s.order[0] > 0) {
    w.Ints("surface", {s.order[0], s.order[1], s.count[0], s.count[1], s.values});
    std::vector<double> knots = s.knots[0];
    Append(knots, s.knots[1]);
    w.Doubles("knots", knots);
    w.Doubles("points", s.points);
  }
  std::vector<int> loops, coedges;
  std::vector<double> curves;
  for (const jt::LoopData& l : f.loops) {
    loops.insert(loops.end(), {static_cast<int>(l.coedges.size()), l.antiHole ? 1 : 0});
    for (const jt::CoedgeData& c : l.coedges) {
      coedges.push_back(c.reversed ? 1 : 0);
      CurveHeader(coedges, c.xyz);
      CurveHeader(coedges, c.uv);
      // For each coedge in turn: xyz knots, xyz points, uv knots, uv points.
      for (const jt::NurbsData* curve : {&c.xyz, &c.uv}) {
        Append(curves, curve->knots[0]);
        Append(curves, curve->points);
      }
    }
  }
  w.Ints("loops", loops);
  w.Ints("coedges", coedges);
  w.Doubles("curves", curves);
  if (f.reversed) w.Number("reversed", 1LL);
  w.EndSub();
}

}  // namespace

// A different brep drops the unread faces, and the one they were loaded with brings them back.
// When both are null the flag stays as it was.
void BrepFaces::Given(const IUnknown* brep) {
  if (brep != unreadWith_.p)
    kept_ = false;
  else if (brep)
    kept_ = true;
}

// Clearing the flag always succeeds; setting it needs the brep the unread faces are bound to,
// which is null when the load made none.
bool BrepFaces::SetKept(bool kept, const IUnknown* brep) {
  if (kept && brep != unreadWith_.p) return false;
  kept_ = kept;
  return true;
}

void BrepFaces::Write(XmlWriter& w, const IUnknown* brep) const {
  const std::size_t unread = kept_ && brep == unreadWith_.p ? unread_.size() : 0;
  // Each face not read goes back to the place it was read from.
  std::size_t f = 0, u = 0;
  // One face is written per turn, so place runs as the record numbers did. With record 2 of 3
  // unread, the turns write faces_[0], the unread record, faces_[1]. If faces_ has become shorter
  // since the load, the unread ones left over follow at the end. This relies on unread_ being in
  // rising order of place, as Read appends it.
  for (int place = 1; f < faces_.size() || u < unread; ++place) {
    if (u < unread && (unread_[u].place == place || f == faces_.size())) {
      const UnreadFace& face = unread_[u++];
      w.BeginSub(kTag);
      for (const auto& [key, value] : face.attributes) w.Kept(key, value);
      w.EndSub();
    } else {
      WriteFace(w, faces_[f++]);
    }
  }
}

std::string BrepFaces::Unread(const IUnknown* brep) const {
  std::string text;
  if (!kept_ || brep != unreadWith_.p) return text;
  for (const UnreadFace& u : unread_) {
    if (!text.empty()) text += '\n';
    text += u.why;
  }
  return text;
}

// ---- reading

namespace {

// The values of count points of per numbers each, or false where the
// product passes what any list of the file holds.
bool Values(long long a, long long b, long long c, std::size_t& out) {
  if (a < 0 || b < 0 || c < 0) return false;
  const auto most = static_cast<unsigned long long>(std::numeric_limits<std::uint32_t>::max());
  unsigned long long v = static_cast<unsigned long long>(a);
  for (long long m : {b, c}) {
    // Divides before multiplying, so the product never wraps. 4 x 3 x 3 gives 36; 70000 x 70000 is
    // refused, as 4294967295 / 70000 is 61356. A factor of 0 skips the division and gives 0.
    if (m != 0 && v > most / static_cast<unsigned long long>(m)) return false;
    v *= static_cast<unsigned long long>(m);
  }
  out = static_cast<std::size_t>(v);
  return true;
}

// A face record's fault, or empty when it describes a face.
class FaceRecord {
 public:
  FaceRecord(const Record& r, LoadContext& ctx) : r_(r), ctx_(ctx) {}

  std::string Read(jt::FaceData& f) {
    std::vector<int> surface, loops, coedges;
    std::vector<double> knots, points, curves;
    ctx_.IntList(r_, "surface", surface);
    ctx_.IntList(r_, "loops", loops);
    ctx_.IntList(r_, "coedges", coedges);
    ctx_.DoubleList(r_, "knots", knots);
    ctx_.DoubleList(r_, "points", points);
    ctx_.DoubleList(r_, "curves", curves);
    long reversed = 0;
    ctx_.Long(r_, "reversed", reversed);
    // A field the context refused returns empty too, so the caller must ask the context before
    // taking an empty text as success.
    if (ctx_.failed()) return std::string();
    if (reversed != 0 && reversed != 1) return "'reversed' is neither 0 nor 1";
    f.reversed = reversed == 1;

    jt::NurbsData& s = f.surface;
    if (!r_.Find("surface")) {
      if (!knots.empty() || !points.empty()) return "knots or points without a surface";
      s.order[0] = s.order[1] = 0;
    } else {
      if (surface.size() != 5) return "'surface' holds " + std::to_string(surface.size()) + " numbers, not 5";
      if (std::string why = Header(s, {surface[0], surface[1]}, {surface[2], surface[3]}, surface[4], false);
          !why.empty())
        return "the surface: " + why;
      // The U knots come first; inU is where the V knots begin. The size check below must pass
      // before the list is split there.
      const std::size_t inU = jt::KnotCount(s.order[0], s.count[0]);
      const std::size_t all = inU + jt::KnotCount(s.order[1], s.count[1]);
      std::size_t values = 0;
      // A surface of 4 x 3 points with 3 values each needs 36 numbers.
      if (!Values(s.count[0], s.count[1], s.values, values) || values != points.size())
        return "'points' holds " + std::to_string(points.size()) + " numbers where the surface has " +
               std::to_string(s.count[0]) + " x " + std::to_string(s.count[1]) + " points of " +
               std::to_string(s.values);
      if (knots.size() != all)
        return "'knots' holds " + std::to_string(knots.size()) + " numbers where the surface has " +
               std::to_string(all);
      s.knots[0].assign(knots.begin(), knots.begin() + static_cast<std::ptrdiff_t>(inU));
      s.knots[1].assign(knots.begin() + static_cast<std::ptrdiff_t>(inU), knots.end());
      s.points = std::move(points);
    }

    if (loops.size() % 2 != 0) return "'loops' holds an odd count of numbers";
    std::size_t coedgeCount = 0;
    for (std::size_t l = 0; l < loops.size(); l += 2) {
      if (loops[l] < 0 || (loops[l + 1] != 0 && loops[l + 1] != 1))
        return "loop " + std::to_string(l / 2 + 1) + ": a count below 0 or an anti-hole mark neither 0 nor 1";
      coedgeCount += static_cast<std::size_t>(loops[l]);
    }
    // Must hold before the loop below, which takes a pointer to 7 numbers for each coedge without
    // further checks.
    if (coedges.size() != 7 * coedgeCount)
      return "'coedges' holds " + std::to_string(coedges.size()) + " numbers where the loops have " +
             std::to_string(coedgeCount) + " coedges of 7";
    // at is the position in curves and c the coedge number; both run on across the loops.
    std::size_t at = 0, c = 0;
    for (std::size_t l = 0; l < loops.size(); l += 2) {
      jt::LoopData& loop = f.loops.emplace_back();
      loop.antiHole = loops[l + 1] == 1;
      for (int k = 0; k < loops[l]; ++k, ++c) {
        const int* h = &coedges[7 * c];
        if (h[0] != 0 && h[0] != 1) return "coedge " + std::to_string(c + 1) + ": a reversed mark neither 0 nor 1";
        jt::CoedgeData& coedge = loop.coedges.emplace_back();
        coedge.reversed = h[0] == 1;
        jt::NurbsData* curve[2] = {&coedge.xyz, &coedge.uv};
        for (int n = 0; n < 2; ++n) {
          // Skips the reversed mark: xyz has its order, count and values at h[1] to h[3], uv at
          // h[4] to h[6].
          const int* g = h + 1 + 3 * n;
          if (std::string why = Header(*curve[n], {g[0], 1}, {g[1], 1}, g[2], true); !why.empty())
            return "coedge " + std::to_string(c + 1) + ": " + why;
          std::size_t points = 0;
          const std::size_t knotsOf = curve[n]->order[0] > 0 ? jt::KnotCount(g[0], g[1]) : 0;
          // at moves only past numbers already checked here, so the subtraction cannot go below 0.
          if (!Values(curve[n]->order[0] > 0 ? g[1] : 0, g[2], 1, points) || knotsOf + points > curves.size() - at)
            return "'curves' holds fewer numbers than the coedges have";
          curve[n]->knots[0].assign(curves.begin() + static_cast<std::ptrdiff_t>(at),
                                    curves.begin() + static_cast<std::ptrdiff_t>(at + knotsOf));
          at += knotsOf;
          curve[n]->points.assign(curves.begin() + static_cast<std::ptrdiff_t>(at),
                                  curves.begin() + static_cast<std::ptrdiff_t>(at + points));
          at += points;
        }
      }
    }
    if (at != curves.size()) return "'curves' holds more numbers than the coedges have";
    return std::string();
  }

 private:
  // Orders, counts and values per point as the toolkit takes them; a
  // curve may have none (order 0).
  static std::string Header(jt::NurbsData& n, std::array<int, 2> order, std::array<int, 2> count, int values,
                            bool curve) {
    n = jt::NurbsData{};
    // Only a curve may be absent, and then its count and values must be 0 as well, the form
    // CurveHeader writes.
    if (curve && order[0] == 0) {
      n.order[0] = n.order[1] = 0;
      return count[0] == 0 && values == 0 ? std::string() : "a curve of order 0 with points";
    }
    if (order[0] < 1 || order[1] < 1) return "an order below 1";
    if (count[0] < 0 || count[1] < 0) return "a count below 0";
    if (values < 1) return "fewer than 1 value per point";
    n.order[0] = order[0];
    // A curve runs in one direction: the second order and count are fixed at 1 and 0, whatever was
    // passed.
    n.order[1] = curve ? 1 : order[1];
    n.count[0] = count[0];
    n.count[1] = curve ? 0 : count[1];
    n.values = values;
    return std::string();
  }

  const Record& r_;
  LoadContext& ctx_;
};

}  // namespace

// Takes one record, in file order. A fault in its fields makes an unread face and the load goes
// on; an unwritable attribute name or lack of memory fails the document's own context.
void BrepFaces::Read(const Record& face, LoadContext& ctx, Document* doc) {
  // Counts unread records too, so places start at 1 and match the file.
  const int place = ++records_;
  // Kept, a record is written back as it stands: a name no file carries
  // (a character past Latin-1, read from another encoding) could not be.
  for (std::size_t i = 0; i < face.attrCount; ++i)
    if (const std::string& name = face.attrs[i].first; !XmlWriter::Writable(name)) {
      constexpr std::size_t kShown = 40;
      ctx.Fail(face.line, "B-rep face " + std::to_string(place) + ": the attribute name \"" +
                              (name.size() > kShown ? name.substr(0, kShown) + "..." : name) +
                              "\" holds a character a process document cannot carry");
      return;
    }
  // The face's own context: a fault of its record is the face's, not the
  // document's.
  LoadContext own(doc, ctx.source(), false);
  jt::FaceData data;
  std::string why = FaceRecord(face, own).Read(data);
  if (own.outOfMemory()) {
    ctx.FailOutOfMemory(face.line);
    return;
  }
  if (own.failed()) {
    // Said as the document says a bad field, without the file and line the
    // note gives once.
    why = own.error();
    const std::string at = ctx.source() + ":" + std::to_string(face.line) + ": ";
    if (why.compare(0, at.size(), at) == 0) why.erase(0, at.size());
  }
  if (why.empty()) {
    faces_.push_back(std::move(data));
    places_.push_back(place);
    lines_.push_back(face.line);
    return;
  }
  UnreadFace& u = unread_.emplace_back();
  u.place = place;
  u.line = face.line;
  // Only the first attrCount entries belong to this record.
  u.attributes.assign(face.attrs.begin(), face.attrs.begin() + static_cast<std::ptrdiff_t>(face.attrCount));
  u.why = std::move(why);
}

// Call once, after the last Read: it rewrites the reasons in place and empties places_ and lines_.
// Returns null when no face was read, which is no failure in itself, and also when the toolkit
// fails, which is reported to the context.
CComPtr<IUnknown> BrepFaces::MakeBrep(const ElementBase* owner, LoadContext& ctx) {
  CComPtr<IUnknown> made;
  if (!faces_.empty()) {
    // Each face in a region and shell of its own, as a pick makes them.
    auto* brep = new JtBrep;
    // Attach adds no reference, so the early return below releases the half-built brep.
    made.Attach(static_cast<IUnknown*>(brep));
    for (std::size_t i = 0; i < faces_.size(); ++i) {
      JtBrepRegion* region = nullptr;
      JtBrepShell* shell = nullptr;
      JtBrepFace* face = nullptr;
      if (!brep->newRegionOnBrep(region) || !brep->newShellOnRegion(region, shell) ||
          !brep->newFaceOnShell(shell, face) || !jt::FillFace(*brep, face, faces_[i])) {
        // The file holds the face: the toolkit failed.
        ctx.Fail(lines_[i], "B-rep face " + std::to_string(places_[i]) + ": the JT toolkit could not make it");
        return nullptr;
      }
    }
  }
  for (UnreadFace& u : unread_) {
    // The total is known only now that every record has been counted.
    u.why = "B-rep face " + std::to_string(u.place) + " of " + std::to_string(records_) + ": " + u.why;
    ctx.KeepUnread(owner, u.line, u.why);
  }
  places_.clear();
  lines_.clear();
  // Binds the unread faces to this brep, or to null when there were no faces to build.
  unreadWith_ = made;
  kept_ = true;
  return made;
}

}  // namespace qx::procmodel
