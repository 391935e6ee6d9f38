// The reference-counted base, its owning pointer and the run-time class
// records of the command managers.
#include <gtest/gtest.h>

#include "frame/CommandManagers.h"
#include "core/QXProcessDefBase.h"

namespace {

class Counted : public CQXProcessDefBase {
 public:
  explicit Counted(bool* deleted) : m_deleted(deleted) {}
  // The flag lives outside the object, so a test can see the deletion without touching freed
  // memory.
  ~Counted() override { *m_deleted = true; }

 private:
  // Not owned; it must outlive the object, because the destructor writes through it.
  bool* m_deleted;
};

TEST(QXRefPtr, HoldsOneReferenceAndDeletesAtTheLastRelease) {
  bool deleted = false;
  {
    QXRefPtr<Counted> p = new Counted(&deleted);
    EXPECT_EQ(p->RefCount(), 1u);
    QXRefPtr<Counted> q = p;
    EXPECT_EQ(p->RefCount(), 2u);
    // Assigning null gives up only q's reference: the count goes from 2 to 1 and the object lives
    // on through p.
    q = nullptr;
    EXPECT_EQ(p->RefCount(), 1u);
    EXPECT_FALSE(deleted);
  }
  EXPECT_TRUE(deleted);
}

TEST(QXRefPtr, AssigningTheHeldPointerKeepsTheCount) {
  bool deleted = false;
  QXRefPtr<Counted> p = new Counted(&deleted);
  QXRefPtr<Counted>& same = p;  // a plain p = p is flagged by clang
  // Releasing the old pointer before taking the new one would drop the count from 1 to 0 here and
  // delete the object being assigned.
  p = same;
  EXPECT_FALSE(deleted);
  EXPECT_EQ(p->RefCount(), 1u);
  p = p.get();
  EXPECT_EQ(p->RefCount(), 1u);
}

TEST(QXRefPtr, AssignmentReleasesTheOldObject) {
  bool first = false, second = false;
  QXRefPtr<Counted> p = new Counted(&first);
  p = new Counted(&second);
  EXPECT_TRUE(first);
  EXPECT_FALSE(second);
}

TEST(CommandManagers, OnlyTheAnimationManagerHasARuntimeClassOfItsOwn) {
  CNodeCreateTool node(nullptr, nullptr);
  CAnimationMgr anim(nullptr, nullptr);
  // The class name is the base's, so a run-time class check can't tell this tool from a plain base
  // object.
  EXPECT_STREQ(node.GetRuntimeClass()->m_lpszClassName, "CQXProcessDefBase");
  EXPECT_STREQ(anim.GetRuntimeClass()->m_lpszClassName, "CAnimationMgr");
  EXPECT_EQ(anim.GetRuntimeClass()->m_pBaseClass, RUNTIME_CLASS(CQXProcessDefBase));
  EXPECT_TRUE(anim.IsKindOf(RUNTIME_CLASS(CQXProcessDefBase)));
  EXPECT_EQ(RUNTIME_CLASS(CQXProcessDefBase)->m_pBaseClass, RUNTIME_CLASS(CObject));
}

TEST(CommandManagers, AForeignCommandSetsNoBitOfTheMeasurementTool) {
  CMeasurementTool tool(nullptr, nullptr);
  // Starting from a nonzero value shows that the handler leaves existing bits alone, which a start
  // at 0 could not.
  int flags = 0x10;
  EXPECT_EQ(tool.UpdateUIHandler(32905, &flags), S_OK);
  EXPECT_EQ(flags, 0x10);
  EXPECT_EQ(tool.HandleMenuCommand(32905), S_OK);
}

}  // namespace
