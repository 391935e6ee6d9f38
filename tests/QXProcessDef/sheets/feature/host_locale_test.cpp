// The module in a host whose numeric locale writes a decimal comma: its
// number texts, and a feature sheet's geometry, size and frame pages, show,
// read and store numbers with a point, as in "C".
#include <unistd.h>

#include <string>

#include "common/DecimalNumber.h"
#include "feature_sheet_fixture.h"
#include "qxtest/comma_locale.h"
#include "sheets/variation/VariationResources.h"
#include "tolerance/CFcfModel.h"

namespace {

using HostLocaleTest = FeatureSheetTest;

TEST_F(HostLocaleTest, SheetsShowReadAndStoreNumbersWithAPoint) {
  const std::string folder = ::testing::TempDir() + "qx_comma_locale_" + std::to_string(::getpid());
  qxtest::CommaLocale comma(folder);
  if (!comma.active()) GTEST_SKIP() << comma.why();

  // The module's own number texts, written and read.
  EXPECT_EQ("6.012000", qx::FixedText(6.012));
  EXPECT_EQ("0.5", qx::GeneralText(0.5));
  EXPECT_EQ("  0.5|6.0120", qx::FormatC("%5.1f|%.4f", 0.5, 6.012));
  EXPECT_EQ(6.012, qx::ReadCNumber("6.012"));
  double read = 0;
  EXPECT_TRUE(qx::ReadWholeDecimal(" 6.012 ", &read));
  EXPECT_EQ(6.012, read);
  EXPECT_FALSE(qx::ReadWholeDecimal("6,012", &read));
  EXPECT_EQ(0.012, qx::tolerance::ParseZoneSize("0.012"));

  // A hole as a pick leaves one, every value of 17 digits.
  const double at[3] = {1.1, 0.30000000000000004, 10.100000000000001};
  const double along[3] = {0.5773502691896258, 0.5773502691896258, -0.5773502691896258};
  CComPtr<IAPNode> computed = b.Hole(part, "Computed", {at[0], at[1], at[2]}, {along[0], along[1], along[2]}, 2.55, 10);
  CComPtr<IAPTolerance> size = b.SizeTolerance(computed, "Size", 5.050000000000001, 5.1000000000000005, 3);
  CComPtr<IAPTolerance> position = b.GdtTolerance(computed, "Position", 10, 0.01, nullptr, 1, 3);
  CFeatHoleDialog* sheet = Open<CFeatHoleDialog>(computed, 0, part);
  ASSERT_TRUE(sheet);
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  auto text = [](CWnd* page, int id) {
    CWnd* control = page->GetSafeHwnd() ? page->GetDlgItem(id) : nullptr;
    if (!control) return std::string("(not shown)");
    CString t;
    control->GetWindowText(t);
    return t.str();
  };
  // Shown with a point on every page; typed with a point, taken.
  EXPECT_EQ("0.577350269189626", text(&sheet->m_GeomPage, IDC_GEOM_I));
  ASSERT_TRUE(sheet->SetActivePage(&sheet->m_SizePage)) << "the geometry page refused its own numbers";
  EXPECT_EQ("5.05", text(&sheet->m_SizePage, IDC_SIZE_LOWER));
  Type(&sheet->m_SizePage, IDC_SIZE_UPPER, "5.125");
  ASSERT_TRUE(sheet->SetActivePage(&sheet->m_FcfPage)) << "the size page refused a number with a point";
  EXPECT_EQ("0.010000", text(&sheet->m_FcfPage, 701));
  ASSERT_TRUE(qx::afx::SetControlText(sheet->m_FcfPage.m_hWnd, 701, "0.012"));
  const HWND h = sheet->m_hWnd;
  sheet->PressButton(PSBTN_OK);
  for (const auto& box : Boxes()) ADD_FAILURE() << box.text;
  EXPECT_FALSE(::IsWindow(h));

  // Stored: what was typed, and every digit of what was not.
  double zone = 0, low = 0, high = 0, xyz[3] = {}, ijk[3] = {};
  CComQIPtr<IAPGdtTolerance>(position.p)->GetZoneSize(&zone);
  CComQIPtr<IAPSizeTolerance>(size.p)->GetMinValue(&low);
  CComQIPtr<IAPSizeTolerance>(size.p)->GetMaxValue(&high);
  CComQIPtr<IAPHoleFeature> stored(computed.p);
  stored->GetLocation(xyz);
  stored->GetDirection(ijk);
  EXPECT_EQ(0.012, zone);
  EXPECT_EQ(5.050000000000001, low);
  EXPECT_EQ(5.125, high);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(at[i], xyz[i]) << i;
    EXPECT_EQ(along[i], ijk[i]) << i;
  }
}

}  // namespace
