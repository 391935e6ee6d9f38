/*
 * Checks object identity, reference counting, aggregation and class factories through small COM
 * classes. Square, FailsToStart and Painted raise g_alive when constructed and lower it when
 * destroyed, so a leak or a double release shows up as a wrong count. The fixture resets that
 * count and notes the module's lock count before a test, then compares both afterwards. Painted
 * creates a Square as its inner object, which lets one test follow calls from outer to inner and
 * back.
 */
#include "com/object.h"

#include <gtest/gtest.h>

#include <utility>

struct IShape : IUnknown {
  virtual int Corners() = 0;
};
QX_DEFINE_IID(IShape, "{11111111-0000-0000-0000-000000000001}");
struct IShape2 : IShape {
  virtual int Sides() = 0;
};
QX_DEFINE_IID(IShape2, "{11111111-0000-0000-0000-000000000002}");
struct IColour : IUnknown {
  virtual int Rgb() = 0;
};
QX_DEFINE_IID(IColour, "{11111111-0000-0000-0000-000000000003}");
struct IUnused : IUnknown {};
QX_DEFINE_IID(IUnused, "{11111111-0000-0000-0000-000000000004}");

namespace {

int g_alive = 0;

class Square : public qx::ComObject<IShape2, IColour> {
 public:
  // The first entry also supplies the object's IUnknown, so a query for IUnknown gives the same
  // address as IShape2. IShape is a base of IShape2 and is answered through it.
  QX_BEGIN_INTERFACE_MAP(Square)
  QX_INTERFACE_ENTRY(IShape2)
  QX_INTERFACE_ENTRY2(IShape, IShape2)
  QX_INTERFACE_ENTRY(IColour)
  QX_END_INTERFACE_MAP()

  Square() { ++g_alive; }
  ~Square() override { --g_alive; }
  int Corners() override { return 4; }
  int Sides() override { return 4; }
  int Rgb() override { return 0xFF; }
};

class Refuses : public qx::ComObject<IShape> {
 public:
  // With this false, CreateObject refuses any outer object, even when IUnknown is asked for as
  // aggregation requires.
  static constexpr bool kAggregatable = false;
  QX_BEGIN_INTERFACE_MAP(Refuses)
  QX_INTERFACE_ENTRY(IShape)
  QX_END_INTERFACE_MAP()
  int Corners() override { return 0; }
};

class FailsToStart : public qx::ComObject<IShape> {
 public:
  QX_BEGIN_INTERFACE_MAP(FailsToStart)
  QX_INTERFACE_ENTRY(IShape)
  QX_END_INTERFACE_MAP()
  FailsToStart() { ++g_alive; }
  ~FailsToStart() override { --g_alive; }
  // Runs after the constructor, so the object is already counted in g_alive when it fails.
  // CreateObject must then destroy it and pass E_FAIL on.
  HRESULT FinalConstruct() override { return E_FAIL; }
  int Corners() override { return 0; }
};

// An outer object that answers IColour itself and IShape through an inner
// Square it aggregates.
class Painted : public qx::ComObject<IColour> {
 public:
  // IColour comes from this object, while the two shape interfaces are looked up in inner_.
  // FinalConstruct therefore has to fill inner_ before anyone can query for them.
  QX_BEGIN_INTERFACE_MAP(Painted)
  QX_INTERFACE_ENTRY(IColour)
  QX_INTERFACE_ENTRY_AGGREGATE(IShape, inner_.p)
  QX_INTERFACE_ENTRY_AGGREGATE(IShape2, inner_.p)
  QX_END_INTERFACE_MAP()

  Painted() { ++g_alive; }
  ~Painted() override { --g_alive; }
  // An aggregated object may be asked only for IUnknown at creation. The pointer received is the
  // inner's own IUnknown, which controls its lifetime; the interfaces queried from it delegate to
  // the outer.
  HRESULT FinalConstruct() override {
    return qx::CreateObject<Square>(GetControllingUnknown(), IID_IUnknown, reinterpret_cast<void**>(&inner_));
  }
  int Rgb() override { return 0x00FF00; }

 private:
  IUnknown* GetControllingUnknown() { return static_cast<IColour*>(this); }
  CComPtr<IUnknown> inner_;
};

class ObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_alive = 0;
    locks_ = qx::ThisModule().GetLockCount();
  }
  // Smart pointers local to the test body are destroyed before this runs, so both counts should be
  // back at their starting values.
  void TearDown() override {
    EXPECT_EQ(g_alive, 0) << "objects leaked or released twice";
    EXPECT_EQ(qx::ThisModule().GetLockCount(), locks_);
  }
  LONG locks_ = 0;
};

TEST_F(ObjectTest, QueryInterfaceGivesStableIdentity) {
  CComPtr<IShape2> s2;
  ASSERT_EQ(qx::CreateObject<Square>(nullptr, IID_IShape2, reinterpret_cast<void**>(&s2)), S_OK);
  CComPtr<IShape> s1a, s1b;
  CComPtr<IColour> c;
  CComPtr<IUnknown> u1, u2;
  EXPECT_EQ(s2.QueryInterface(&s1a), S_OK);
  EXPECT_EQ(s2.QueryInterface(&s1b), S_OK);
  EXPECT_EQ(s1a.p, s1b.p);
  EXPECT_EQ(s2.QueryInterface(&c), S_OK);
  EXPECT_EQ(c->Rgb(), 0xFF);
  EXPECT_EQ(s1a.QueryInterface(&u1), S_OK);
  EXPECT_EQ(c.QueryInterface(&u2), S_OK);
  EXPECT_EQ(u1.p, u2.p);  // IUnknown is the same from every interface
  EXPECT_EQ(static_cast<void*>(u1.p), static_cast<void*>(s2.p));  // first map entry
  EXPECT_TRUE(c.IsEqualObject(s1a));
  CComPtr<IUnused> none;
  EXPECT_EQ(s2.QueryInterface(&none), E_NOINTERFACE);
  EXPECT_EQ(none.p, nullptr);
}

TEST_F(ObjectTest, ReferenceCountingReleasesAtZero) {
  CComPtr<Square> sq = qx::MakeObject<Square>();
  ASSERT_TRUE(sq);
  EXPECT_EQ(g_alive, 1);
  EXPECT_EQ(qx::ThisModule().GetLockCount(), locks_ + 1);
  {
    // Square reaches IUnknown through both IShape2 and IColour, so a plain conversion would be
    // ambiguous. The cast picks one path, and the query then adds the second reference, which ends
    // with the block.
    CComQIPtr<IColour> c(static_cast<IShape2*>(sq));
    ASSERT_TRUE(c);
    EXPECT_EQ(sq->GetRefCount(), 2u);
  }
  EXPECT_EQ(sq->GetRefCount(), 1u);
  sq = nullptr;
  EXPECT_EQ(g_alive, 0);
}

TEST_F(ObjectTest, SmartPointerAssignmentsKeepOneReferenceEach) {
  CComPtr<Square> a = qx::MakeObject<Square>();
  CComPtr<Square> b = qx::MakeObject<Square>();
  ASSERT_TRUE(a && b);
  Square* first = a.p;
  // Two squares are alive before this line and one after it. The count stays at 1 because the
  // reference is handed over and not added.
  b = std::move(a);  // releases what b held, takes a's reference
  EXPECT_EQ(g_alive, 1);
  EXPECT_EQ(b.p, first);
  EXPECT_EQ(a.p, nullptr);
  EXPECT_EQ(b->GetRefCount(), 1u);
  CComPtr<Square>& same = b;
  b = std::move(same);  // moving onto itself keeps the object
  ASSERT_EQ(b.p, first);
  EXPECT_EQ(b->GetRefCount(), 1u);
  a = b;
  EXPECT_EQ(b->GetRefCount(), 2u);
  a = nullptr;
  b = nullptr;
  EXPECT_EQ(g_alive, 0);
}

TEST_F(ObjectTest, FailedStartDestroysTheObject) {
  CComPtr<IShape> s;
  EXPECT_EQ(qx::CreateObject<FailsToStart>(nullptr, IID_IShape, reinterpret_cast<void**>(&s)), E_FAIL);
  EXPECT_EQ(s.p, nullptr);
  // MakeObject has no result code to return, so a failed start shows as an empty pointer.
  EXPECT_FALSE(qx::MakeObject<FailsToStart>());
}

TEST_F(ObjectTest, AggregatedObjectDelegatesToItsOuter) {
  CComPtr<IColour> outer;
  ASSERT_EQ(qx::CreateObject<Painted>(nullptr, IID_IColour, reinterpret_cast<void**>(&outer)), S_OK);
  // One Painted and the Square inside it.
  EXPECT_EQ(g_alive, 2);
  CComPtr<IShape> shape;
  ASSERT_EQ(outer.QueryInterface(&shape), S_OK);
  EXPECT_EQ(shape->Corners(), 4);
  // From the inner's interface we reach the outer's interfaces and identity.
  CComPtr<IColour> back;
  ASSERT_EQ(shape.QueryInterface(&back), S_OK);
  EXPECT_EQ(back.p, outer.p);
  EXPECT_EQ(back->Rgb(), 0x00FF00);
  CComPtr<IUnknown> u1, u2;
  shape.QueryInterface(&u1);
  outer.QueryInterface(&u2);
  EXPECT_EQ(u1.p, u2.p);
  // References taken through the inner's interface count on the outer, so the outer lives until
  // the last of these pointers is cleared. The fixture then expects g_alive to be 0.
  shape = nullptr;
  back = nullptr;
  u1 = nullptr;
  u2 = nullptr;
  outer = nullptr;  // the outer's last release frees the inner too
}

TEST_F(ObjectTest, AggregationRules) {
  CComPtr<Square> outer = qx::MakeObject<Square>();
  IUnknown* ou = static_cast<IShape2*>(outer);
  // Starts as a non-null value so that the check below proves the failed call cleared it.
  void* p = reinterpret_cast<void*>(1);
  EXPECT_EQ(qx::CreateObject<Square>(ou, IID_IShape, &p), CLASS_E_NOAGGREGATION);  // only IUnknown
  EXPECT_EQ(p, nullptr);
  // IUnknown is the permitted interface here, so the refusal comes from kAggregatable and not from
  // the interface asked for.
  EXPECT_EQ(qx::CreateObject<Refuses>(ou, IID_IUnknown, &p), CLASS_E_NOAGGREGATION);
}

TEST_F(ObjectTest, ClassFactoryCreatesAndLocks) {
  CComPtr<IClassFactory> cf;
  ASSERT_EQ(qx::GetClassObjectOf<Square>(IID_IClassFactory, reinterpret_cast<void**>(&cf)), S_OK);
  CComPtr<IShape> s;
  EXPECT_EQ(cf->CreateInstance(nullptr, IID_IShape, reinterpret_cast<void**>(&s)), S_OK);
  EXPECT_EQ(s->Corners(), 4);
  // Read while the factory and the square are alive, so the differences below come from LockServer
  // alone.
  LONG before = qx::ThisModule().GetLockCount();
  cf->LockServer(TRUE);
  EXPECT_EQ(qx::ThisModule().GetLockCount(), before + 1);
  cf->LockServer(FALSE);
  EXPECT_EQ(qx::ThisModule().GetLockCount(), before);

  constexpr CLSID kSquare = qx::MakeGuid("{22222222-0000-0000-0000-000000000001}");
  // The lookup needs only the class id and the class object function, so the registration slot can
  // be null. An id that is not in the map gives CLASS_E_CLASSNOTAVAILABLE.
  static const qx::ObjectMapEntry map[] = {{&kSquare, &qx::GetClassObjectOf<Square>, nullptr}};
  CComPtr<IClassFactory> cf2;
  EXPECT_EQ(qx::GetClassObjectFromMap(map, kSquare, IID_IClassFactory, reinterpret_cast<void**>(&cf2)), S_OK);
  void* none = nullptr;
  EXPECT_EQ(qx::GetClassObjectFromMap(map, GUID_NULL, IID_IClassFactory, &none), CLASS_E_CLASSNOTAVAILABLE);
}

}  // namespace
