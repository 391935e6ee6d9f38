// The GD&T checks of the frame being edited, run when the sheet's OK is
// pressed: one function a rule, each appending its messages and failing the
// check, in the order the messages are told. Datums are only looked up: a
// label the part does not know counts as a datum without datum features.
#include <array>
#include <vector>

#include "afx/msg.h"
#include "afx/wnd.h"
#include "com/creation.h"
#include "geometry/KYTVector.h"
#include "model/CFeatData.h"
#include "model/QXFeatureCodes.h"
#include "sheets/feature/CFeatFCFPage.h"
#include "sheets/feature/QXFcfToleranceValues.h"
#include "tolerance/CFcfModel.h"
#include "tolerance/CGdtTolerance.h"
#include "tolerance/CSizeTolerance.h"

using namespace qx::tolerance;

namespace {
// Items of the characteristic combos.
constexpr int kProfileItem = 4;   // Surface Profile
constexpr int kPositionItem = 8;  // Position
// The sheet's mode for the document's default features.
constexpr int kDefaultFeaturesMode = 2;
// Tolerance categories; kNoCategory for a row that makes none.
constexpr int kLocation = 1, kOrientation = 2, kForm = 3, kNoCategory = 5;
constexpr float kUnset = -500.0f;

bool IsCategory(int category) { return category >= kLocation && category <= kForm; }

// The feature-type codes of a datum's features; false when one cannot be read.
bool DatumFeatureTypes(IAPDatum* datum, std::vector<int>* types, std::vector<CComPtr<IAPFeature>>* features) {
  if (!datum) return true;
  int n = 0;
  if (FAILED(datum->GetNumFeatures(&n))) return false;
  if (n <= 0) return true;
  CComPtr<IAPUtilities> utilities;
  if (FAILED(QORCoCreateInstance(CLSID_APUtilities, nullptr, CLSCTX_INPROC_SERVER, IID_IAPUtilities,
                                 reinterpret_cast<void**>(&utilities))) ||
      !utilities)
    return false;
  for (int i = 0; i < n; ++i) {
    CComPtr<IAPFeature> feature;
    int type = 0;
    if (FAILED(datum->GetFeature(i, &feature)) || !feature || FAILED(utilities->GetFeatureType(feature, &type)))
      return false;
    types->push_back(type);
    if (features) features->push_back(feature);
  }
  return true;
}

bool IsFeatureOfSizeType(int type) { return type >= AP_FEATURE_PIN && type <= AP_FEATURE_SLOT; }
}  // namespace

// The checks of one OK over the page's frame model.
struct CFeatFCFPage::FrameRules {
  FrameRules(CFeatFCFPage& page, CFcfModel& model, CString& out)
      : page(page),
        model(model),
        v(model.m_controlValues),
        out(out),
        segments(SegmentCount(model)),
        multi(v[IDC_FCF_MULTI_SEGMENT] >= 1),
        additional(v[IDC_FCF_ADDITIONAL] == 1),
        composite(v[IDC_FCF_COMPOSITE] == 1) {}

  CFeatFCFPage& page;
  CFcfModel& model;
  CFcfModel::ValueMap& v;  // the page's control values by id
  CString& out;
  int result = 1;
  const int segments;
  const bool multi;
  const bool additional;
  // Checked as one composite tolerance: shown so, or found so by the
  // two-segment rules.
  bool composite;

  void Refuse(const CString& message) {
    out += message;
    result = 0;
  }
  bool CompositeShown() { return v[IDC_FCF_COMPOSITE] == 1; }
  // The characteristic combo's item of row 1 to 3.
  int CharacteristicItem(int row) { return v[kFcfRows[row - 1].characteristic]; }

  // The labels of one cell: datum, then co-datum.
  std::vector<CString> Labels(int level, int row) {
    std::vector<CString> labels;
    const int slot = CFcfModel::DatumSlot(level, row);
    for (int i = 0; i < model.m_rowDatumCounts[slot] && i < 2; ++i) labels.push_back(model.m_rowDatumLabels[slot][i]);
    return labels;
  }
  bool Types(const CString& label, std::vector<int>* t, std::vector<CComPtr<IAPFeature>>* f = nullptr) {
    return DatumFeatureTypes(page.FindDatum(label), t, f);
  }
  // Every datum feature of the label is a plane.
  bool Planar(const CString& label) {
    std::vector<int> t;
    if (label.IsEmpty() || !Types(label, &t)) return false;
    for (int type : t)
      if (type != AP_FEATURE_PLANE) return false;
    return true;
  }
  // Every datum feature of the label is a pin, hole, tab or slot.
  bool FeatureOfSize(const CString& label) {
    std::vector<int> t;
    if (label.IsEmpty() || !Types(label, &t)) return false;
    for (int type : t)
      if (!IsFeatureOfSizeType(type)) return false;
    return true;
  }
  // The label is a datum target, of *points points.
  bool Target(const CString& label, int* points) {
    *points = 0;
    CComPtr<IAPDatum> datum = page.FindDatum(label);
    CComQIPtr<IAPDatum2> targets(datum.p);
    long isTarget = 0;
    if (!targets || FAILED(targets->GetIsTarget(&isTarget)) || !isTarget) return false;
    if (FAILED(datum->GetNumFeatures(points))) *points = 0;
    return true;
  }
  // Every point of the feature lies within 45 degrees of the normal of the
  // label's plane (a label without datum features passes).
  bool Perpendicular(const CString& label) {
    std::vector<int> t;
    std::vector<CComPtr<IAPFeature>> f;
    if (label.IsEmpty() || !Types(label, &t, &f)) return false;
    if (t.empty()) return true;
    if (t[0] != AP_FEATURE_PLANE) return false;
    CComQIPtr<IAPPlaneFeature> plane(f[0].p);
    double normal[3] = {};
    if (!plane || FAILED(plane->GetDirection(normal))) return false;
    CComQIPtr<IAPNode> node(page.m_pFeatData ? page.m_pFeatData->m_pElement.p : nullptr);
    int children = 0;
    if (!node || FAILED(node->GetNumChildren(&children))) return false;
    for (int i = 0; i < children; ++i) {
      CComPtr<IAPNode> child;
      if (FAILED(node->GetChild(i, &child)) || !child) return false;
      CComQIPtr<IAPPointFeature> point(child.p);
      double direction[3] = {};
      if (!point || FAILED(point->GetDirection(direction))) return false;
      double angle = 0.0;
      if (FAILED(CKYTVector(direction).GetAngle(CKYTVector(normal), &angle))) return false;
      if (angle < 45.0 || angle > 135.0) return false;
    }
    return true;
  }

  // Refuses a first-row cell whose datum and co-datum are not both datum
  // targets or both feature-based.
  void CoDatumsAlike() {
    for (int level = 0; level < kFcfLevels; ++level) {
      const auto cell = Labels(level, 1);
      if (cell.size() != 2) continue;
      int points = 0;
      if (Target(cell[0], &points) != Target(cell[1], &points)) {
        Refuse("Co-datums must be of same datum feature type.  They must be all point-based datum targets or all "
               "feature-based datums.");
        return;
      }
    }
  }

  // Refuses a composite or two-segment Surface Profile on a general surface
  // whose rows do not form one; one that does is checked as composite.
  void CompositeProfile() {
    if (page.m_nFeatureKind != QX_FEATURE_GENERAL_SURFACE || CharacteristicItem(1) != kProfileItem ||
        !(composite || multi))
      return;
    // A profile refined by a second segment: checked as two tolerances.
    if (multi && model.IsCompositeProfile()) return;
    if (!model.IsCompositeProfileForSurface(page.m_nFeatureKind)) {
      if (CharacteristicItem(2) == kProfileItem || composite)
        Refuse("Inappropriate tolerance information for Composite/Dual Segment Profile\n");
      return;
    }
    composite = true;
    CompositeProfileDatums();
  }

  // Refuses a composite profile whose primary datum is not planar, whose
  // secondary is neither planar nor a feature of size, or whose feature
  // does not stand generally perpendicular to the primary.
  void CompositeProfileDatums() {
    const auto primary = Labels(0, 1);
    for (const CString& l : primary)
      if (!Planar(l)) {
        Refuse("Primary Datum must be planar for Composite/Dual Segment Profile\n");
        break;
      }
    for (const CString& l : Labels(1, 1))
      if (!Planar(l) && !FeatureOfSize(l)) {
        Refuse("Secondary Datum must be planar or feature-of-size for Composite/Dual Segment Profile\n");
        break;
      }
    if (!page.m_pFeatData || !page.m_pFeatData->m_pElement) return;
    for (const CString& l : primary)
      if (!Perpendicular(l)) {
        Refuse("Feature must be generally perpendicular to primary datum for Composite/Dual Segment Profile\n");
        break;
      }
  }

  // Refuses a composite or two-segment Position on a pattern whose rows do
  // not form one, and a composite one whose first segment leaves the
  // pattern free that the person will not continue with. A second row that
  // shows no characteristic while it holds one as read is another
  // tolerance, not a second segment.
  void CompositePosition() {
    const bool otherSecond = multi && CharacteristicItem(2) <= 0 && page.OwnerCharacteristicAsRead(2);
    if (page.m_nFeatureKind != QX_FEATURE_PATTERN || CharacteristicItem(1) != kPositionItem ||
        !(composite || multi) || otherSecond)
      return;
    if (!model.IsCompositePositionForPattern(page.m_nFeatureKind)) {
      Refuse("Inappropriate tolerance information for Composite/Dual Segment Position\n");
      return;
    }
    const bool wasComposite = composite;
    composite = true;
    if (wasComposite && (Labels(0, 1).empty() || Labels(1, 1).empty() || Labels(2, 1).empty()) &&
        ::MessageBox(nullptr,
                     "The DRF in the first segment of the composite tolerance does not fully constrain the "
                     "pattern feature. \n Would you like to continue?",
                     "Warning", MB_YESNO | MB_ICONEXCLAMATION | MB_TASKMODAL) == IDNO)
      result = 0;
  }

  // Refuses a composite frame whose first row shows no characteristic (a
  // composite frame is one of it), unless the frame was read so.
  void CompositeFirstCallout() {
    if (CompositeShown() && CharacteristicItem(1) <= 0 && !(page.OwnerCompositeAsRead() && page.OwnerRowAsRead(1)))
      Refuse("Geometric callout in first segment must have a value\n");
  }

  // Refuses a second or additional segment without a characteristic; a row
  // that holds one as read has one, if not one the page can show.
  void LaterCallouts() {
    if (multi && CharacteristicItem(2) <= 0 && !page.OwnerCharacteristicAsRead(2))
      Refuse("Geometric callout in second segment must have a value\n");
    if (additional && CharacteristicItem(3) <= 0 && !page.OwnerCharacteristicAsRead(3))
      Refuse("Geometric callout in additional segment must have a value\n");
  }

  // Refuses a change to a row that shows no characteristic (its zone,
  // shape, modifier or datums): it would be stored under none, or under one
  // the person cannot see. A composite frame's second row is the first
  // one's second segment, with no characteristic of its own.
  void ChangesWithoutCharacteristic() {
    for (int row = 1; row <= segments; ++row) {
      if (row == 2 && CompositeShown()) continue;
      if (CharacteristicItem(row) > 0) continue;
      const CFcfModel::RowState::Change change = page.OwnerRowChange(row);
      if (change == CFcfModel::RowState::Change::kNone) continue;
      if (row > 1 && !page.OwnerCharacteristicAsRead(row)) continue;  // told by LaterCallouts
      CString line;
      line.Format(change == CFcfModel::RowState::Change::kZone
                      ? "Row %d shows no characteristic: choose one before changing its tolerance zone.\n"
                      : "Row %d shows no characteristic: choose one before changing its tolerance.\n",
                  row);
      Refuse(line);
    }
  }

  // Refuses a first row without characteristic while later rows show one:
  // it is no frame, and the store would drop their tolerances too. A
  // composite frame's second row was told by CompositeFirstCallout.
  void FirstRowWithoutCharacteristic() {
    if (CharacteristicItem(1) > 0 || page.OwnerCharacteristicAsRead(1)) return;
    std::vector<int> shown;
    for (int row = 2; row <= kFcfRowCount; ++row) {
      if (row == 2 ? !multi || CompositeShown() : !additional) continue;
      if (CharacteristicItem(row) > 0 || page.OwnerCharacteristicAsRead(row)) shown.push_back(row);
    }
    if (shown.empty()) return;
    CString rows;
    if (shown.size() == 1)
      rows.Format("row %d", shown[0]);
    else
      rows.Format("rows %d and %d", shown[0], shown[1]);
    Refuse("Row 1 has no characteristic: choose one, or clear " + rows + " first.\n");
  }

  // The category a row's characteristic makes.
  int CategoryOf(int characteristic, int row) {
    switch (characteristic) {
      case 1: case 8: case 9: return kOrientation;      // angularity, parallelism, perpendicularity
      case 2: case 5: case 6: case 11: return kForm;    // circularity, cylindricity, flatness, straightness
      case 10: case 16: return kLocation;               // position, plus/minus
      case 12:                                          // surface profile: located by its datums
        return model.m_rowDatumCounts[CFcfModel::DatumSlot(0, row)] > 0 ? kLocation : kForm;
      case 13: return page.m_nFeatureKind == QX_FEATURE_PLANE ? kOrientation : kLocation;  // total runout
      default: return kNoCategory;
    }
  }

  // The categories of the rows a frame that is not composite uses (the
  // tolerances of the feature take theirs), and the zone of each category
  // into the page.
  std::array<int, 3> RowCategories() {
    page.m_fLocationZone = page.m_fOrientationZone = page.m_fFormZone = kUnset;
    CGdtTolerance* tolerances[3] = {nullptr, nullptr, nullptr};
    if (page.m_pFeatData) {
      tolerances[0] = page.m_pFeatData->m_pLocTol;
      tolerances[1] = page.m_pFeatData->m_pOrtTol;
      tolerances[2] = page.m_pFeatData->m_pFormTol;
    }
    std::array<int, 3> category = {kNoCategory, kNoCategory, kNoCategory};
    for (int row = 1; row <= 3; ++row) {
      const bool considered = row == 1 || (row == 2 && multi) || (row == 3 && multi && additional);
      if (!considered) continue;
      const FcfRowControls& r = kFcfRows[row - 1];
      // An untouched row is checked as read: its characteristic, which the
      // page may not show, and the category the document gave it (none
      // for a row not read from the document). A row whose characteristic
      // shows as read stores that one; where it says no category, the
      // category read stands.
      const QXFcfToleranceValues* read = page.OwnerRowAsRead(row);
      const QXFcfToleranceValues* characteristicRead = page.OwnerCharacteristicAsRead(row);
      const int characteristic = characteristicRead ? characteristicRead->characteristic
                                                    : CFcfModel::ComboIndexToCharacteristic(v[r.characteristic]);
      int c = CategoryOf(characteristic, row);
      const bool fromDocument = read && IsCategory(read->category);
      if (fromDocument) c = read->category;
      if (c == kNoCategory && characteristicRead && IsCategory(characteristicRead->category))
        c = characteristicRead->category;
      category[row - 1] = c;
      if (IsCategory(c)) {
        const float zone = static_cast<float>(ParseZoneSize(model.m_controlTexts[r.zoneSize].str().c_str()));
        (c == kLocation ? page.m_fLocationZone : c == kOrientation ? page.m_fOrientationZone : page.m_fFormZone) =
            zone;
      }
      // An untouched row keeps the category it was read with.
      if (tolerances[row - 1] && !fromDocument) tolerances[row - 1]->m_category = c;
    }
    return category;
  }

  // Refuses, in a frame that is not composite, two tolerances of one
  // category (a tolerance no row shows counts too), else zones not nested:
  // form within orientation within location.
  void OneOfEachCategory() {
    if (composite) return;
    const std::array<int, 3> category = RowCategories();
    bool twice = (category[0] != kNoCategory && category[0] == category[1]) ||
                 (category[1] != kNoCategory && category[1] == category[2]) ||
                 (category[2] != kNoCategory && category[2] == category[0]);
    for (int hidden : page.OwnerCategoriesNotShown())
      for (int c : category)
        if (IsCategory(hidden) && c == hidden) twice = true;
    if (twice) {
      Refuse("Can not have two of the same type of tolerance (eg. two form controls).\n");
      return;
    }
    auto set = [](float z) { return z != kUnset; };
    const float location = page.m_fLocationZone, orientation = page.m_fOrientationZone, form = page.m_fFormZone;
    if (set(orientation) && set(location) && !(orientation < location))
      Refuse("The zone size of the orientation tolerance must be less than that of the location tolerance.\n");
    if (set(form) && set(location) && !(form < location))
      Refuse("The zone size of the form tolerance must be less than that of the location tolerance.\n");
    if (set(form) && set(orientation) && !(form < orientation))
      Refuse("The zone size of the form tolerance must be less than that of the orientation tolerance.\n");
  }

  // Refuses a row whose characteristic does not suit the feature kind.
  void CharacteristicsSuitFeature() {
    for (int row = 1; row <= segments; ++row) {
      CString message;
      if (!model.CheckApplicability(page.m_nFeatureKind, row, &message)) Refuse(message);
    }
  }

  // Refuses a row whose single primary or secondary datum has the
  // toleranced feature among its datum features.
  void DatumsNotToleranced() {
    for (int row = 1; row <= segments; ++row) {
      CString message;
      if (!model.CheckDatumsNotToleranced(page.m_pFeatData, row, &message)) Refuse(message);
    }
  }

  // Refuses a datum-target cell with fewer points than its level needs:
  // primary 3, secondary 2 (1 after a primary feature of size), tertiary 1.
  void DatumTargetPoints() {
    static const char* const kTargetMessages[3] = {
        "A primary datum that is a datum target must contain at least 3 points. \n",
        "A secondary datum that is a datum target must contain at least 2 points. \n"
        "Or if the primary datum is a feature of size and the secondary datum is a datum target, the secondary "
        "datum must contain at least 1 point. \n",
        "A tertiary datum that is a datum target must contain at least 1 point. \n"};
    for (int row = 1; row <= 3; ++row) {
      const auto primary = Labels(0, row);
      page.m_bPrimaryIsFOS = primary.size() == 1 && FeatureOfSize(primary[0]) ? 1 : 0;
      for (int level = 0; level < kFcfLevels; ++level) {
        const int minimum = level == 0 ? 3 : level == 1 ? (page.m_bPrimaryIsFOS ? 1 : 2) : 1;
        int sum = 0;
        bool fails = false;
        for (const CString& label : Labels(level, row)) {
          int points = 0;
          const bool isTarget = Target(label, &points);
          if (isTarget) sum += points;
          if (sum >= minimum) {
            fails = false;
            break;
          }
          fails = isTarget;
        }
        if (fails) Refuse(kTargetMessages[level]);
      }
    }
  }

  // Refuses a material modifier on a feature without a size tolerance.
  void MaterialModifierNeedsSize() {
    const CFeatData* feature = page.m_pFeatData;
    if (feature && feature->m_pSizeTol && feature->m_pSizeTol->m_present) return;
    for (const FcfRowControls& r : kFcfRows)
      if (v[r.materialModifier] == 1) {
        Refuse("Cannot apply MMC modifier for feature when size tolerance is not applied");
        return;
      }
  }
};

int CFeatFCFPage::ValidateFrames(CString* errors) {
  CFcfModel* model = GetFcfModel();
  if (!model) return 1;
  CString local;
  FrameRules rules(*this, *model, errors ? *errors : local);
  rules.CoDatumsAlike();
  rules.CompositeProfile();
  rules.CompositePosition();
  rules.CompositeFirstCallout();
  rules.LaterCallouts();
  rules.ChangesWithoutCharacteristic();
  rules.FirstRowWithoutCharacteristic();
  rules.OneOfEachCategory();
  rules.CharacteristicsSuitFeature();
  // The document's default features have no datums of their own.
  if (m_nMode != kDefaultFeaturesMode) {
    rules.DatumsNotToleranced();
    rules.DatumTargetPoints();
  }
  rules.MaterialModifierNeedsSize();
  return rules.result;
}
