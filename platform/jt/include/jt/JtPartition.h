#pragma once
// Partitions: a node whose contents live in a file of their own. A file is
// read into a partition by openPartition; the partitions it names stay
// empty until openAllPartitions reads them.
//
// The files are text, one partition each:
//
//   jt-text 1                   first line: the format and its version
//   # a comment runs to the end of its line
//   name "assembly"             the partition's name property
//   transform 1 0 0 0  0 1 0 0  0 0 1 0  10 0 0 1
//                               16 numbers, row order (see JtMatrix4)
//   material 0.8 0.2 0.2 1      an attribute: red, green, blue, alpha
//   node "bracket.part;1" {     a child node, named or not ("node {")
//     transform ...             the same statements, nested
//     partition "assembly/bracket.part.jt"
//   }                           a partition node naming another file
//   part "bracket" {            a part node: a node with faces, named or
//                               not, which make its B-rep (tags 1, 2, ...
//                               in their order)
//     face "Top" plane origin 0 0 5 normal 0 0 1 size 40 20
//     face "Bore" cylinder origin 10 0 5 axis 0 0 -1 radius 3 length 5
//     face "Fillet" surface {   any other face, as its NURBS entities
//       reversed                optional: the face's normal is reversed
//       nurbs 3 2 3 2 4         orders u v, counts u v, values per point
//       knots 0 0 0 1 1 1       count + order knots, never decreasing,
//       knots 0 0 1 1           for u, then for v
//       points ...              count u x count v points, u fastest: x y z,
//                               or x.w y.w z.w w with w above 0
//       loop {                  a boundary ("antihole" first: an anti-hole)
//         coedge {              ("reversed" first: against its edge)
//           xyz 2 2 3 knots 0 0 1 1 points 0 0 0 1 0 0
//           uv 2 2 2 knots 0 0 1 1 points 0 0 1 0
//         }                     its edge's curve (3 or 4 values per point)
//       }                       and its curve on the surface (2 or 3)
//     }
//   }
//
// A plane is a rectangle of length (along its first in-plane axis) and
// width about origin; a cylinder's side runs from origin along its axis.
// Normals and axes are not zero; sizes, radii and lengths are above 0;
// orders are at least 1 and counts at least their order; a loop has a
// coedge. Faces stand only in parts.
//
// Statements stand one after another in any layout; a node has at most one
// name and one transform, any number of materials and children, in order.
// Texts are in double quotes (\" and \\ inside). Files are named relative
// to the folder of the file that names them, with "/" between folders.
// Every number is finite. Limits: blocks nest at most 32 deep in a file;
// partitions are read at most 8 files deep; a file holds at most 16 MiB;
// openPartition, and openAllPartitions, each make at most 100,000 records
// (nodes, partitions, materials, faces, loops, coedges and control points
// alike) and read at most 64 MiB in all, every file at most once (a file
// named by several partitions is read once and its records made, and
// counted, for each). A file that breaks a rule or a limit, cannot be
// read, or is a partition of its own (on its chain of referring files)
// reads as none; lastRefusal then names a file that broke a limit or a
// rule of its faces, or is no regular file, and what it broke.
#include <cstdint>
#include <string>
#include <vector>

#include "jt/JtPath.h"
#include "jt/JtString.h"

class JtPartition final : public JtNode {
 public:
  static int classTypeID() { return 0x4e03; }
  int typeID() const override { return classTypeID(); }

  static constexpr int kMaxNesting = 32;
  static constexpr int kMaxFileDepth = 8;
  static constexpr int kMaxNodes = 100000;
  static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{16} << 20;
  static constexpr std::uintmax_t kMaxTotalBytes = std::uintmax_t{64} << 20;

  // Reads the file into a new partition: 1 and the partition (one
  // reference, the caller's), or 0 and null. The second name and the
  // parent are not used.
  static int openPartition(const JtString& file, const JtString* name, JtPartition* parent, JtPartition*& partition);
  // Reads the partitions not yet read under partition: those its own
  // contents name, and with recurse those theirs name in turn. 1 when all
  // of them could be read; a file that cannot be stays an empty partition.
  static int openAllPartitions(JtPartition* partition, int recurse);
  // Why the last openPartition or openAllPartitions call left a file
  // unread over a limit ("<file>: more than 100000 records" and the like)
  // or a face it could not make ("<file>: line 7: face \"Bore\": a radius
  // or length not above 0"), the first such file; empty when none was.
  static const std::string& lastRefusal();

  // The file as named, resolved against the folder of its referrer.
  const JtString& fileName() const { return m_fileName; }
  bool isLoaded() const { return m_loaded; }

  explicit JtPartition(JtString fileName) : m_fileName(std::move(fileName)) {}

 private:
  ~JtPartition() override = default;
  friend class JtPartitionReader;
  JtString m_fileName;
  bool m_loaded = false;
  // Files of the partitions above it that were read, and its own once read.
  std::vector<std::string> m_chain;
};
