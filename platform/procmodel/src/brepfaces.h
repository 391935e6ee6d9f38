#pragma once
// The picked faces a feature holds, in its element of a *.pdo file: one
// child element per face of its B-rep, in the B-rep's order, carrying the
// face's own geometry (the faces are copies in world coordinates, made
// when they were picked: no part file gives them back as they were).
//
//   <brepFace surface="2 2 2 2 3" knots="0 0 1 1 0 0 1 1" points="..."
//             loops="4 0" coedges="0 2 2 3 2 2 2 ..." curves="..."
//             reversed="1"/>
//
//   surface   orders u v, counts u v, values per point (absent: none)
//   knots     the surface's knots in u, then in v (count + order each,
//             none for a count of 0); points: count u x count v points
//   loops     per loop its number of coedges and 1 for an anti-hole, else 0
//   coedges   per coedge, loop after loop: 1 when reversed, else 0; the
//             edge curve's order, count and values per point; those of
//             the curve on the surface (order 0: no such curve)
//   curves    per coedge: the edge curve's knots and points, then those of
//             the curve on the surface
//   reversed  1: the face's normal is reversed
//
// A reader that knows no brepFace passes over them. A face this reader
// cannot make again is kept as it stands, written back in its place (every
// attribute as read, in its order: empty and unknown ones, and names of
// any length), and said: the load goes on with the feature's other faces.
#include <string>
#include <utility>
#include <vector>

#include "com/ptr.h"
#include "jt/JtFaceData.h"
#include "persist.h"

namespace qx::procmodel {

class BrepFaces {
 public:
  // The geometry of brep's faces (none for no B-rep of the toolkit's),
  // taken in place of what was held; false, nothing changed, when the
  // toolkit refused a read or a face holds a number no file carries.
  bool Take(IUnknown* brep);

  // The faces, and those not read while they are kept and brep is the
  // B-rep read with them.
  void Write(XmlWriter& w, const IUnknown* brep) const;
  // One line per face not read ("B-rep face 2 of 3: why"), while they are
  // kept and brep is the B-rep read with them; empty otherwise.
  std::string Unread(const IUnknown* brep) const;

  // The faces not read are kept from the read on. Other faces given in
  // place of those read drop them, and the faces read with them (when any
  // were) keep them again: a feature read with none cannot tell "none" from
  // "none as read", so its faces are dropped only by SetKept(false).
  void Given(const IUnknown* brep);
  // False when kept is asked while brep is not the B-rep read with them.
  bool SetKept(bool kept, const IUnknown* brep);

  // Reading: each face record of the element in turn, then the B-rep they
  // make (null when none could be made), each face not made noted on ctx.
  void Read(const Record& face, LoadContext& ctx, Document* doc);
  CComPtr<IUnknown> MakeBrep(const ElementBase* owner, LoadContext& ctx);

  static constexpr const char* kTag = "brepFace";

 private:
  struct UnreadFace {
    int place = 0;  // among the face records, from 1
    int line = 0;
    std::vector<std::pair<std::string, std::string>> attributes;  // as they stand in the file
    std::string why;
  };
  std::vector<jt::FaceData> faces_;
  std::vector<int> places_, lines_;  // of faces_ while they are read
  std::vector<UnreadFace> unread_;
  CComPtr<IUnknown> unreadWith_;  // the B-rep read with the unread faces
  bool kept_ = true;
  int records_ = 0;
};

}  // namespace qx::procmodel
