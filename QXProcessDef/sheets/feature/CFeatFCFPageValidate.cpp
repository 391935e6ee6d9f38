// The GD&T checks of the frame being edited, run when the sheet's OK is
// pressed. Datums are only looked up: a label the part does not know counts
// as a datum without datum features.
#include <vector>

#include "afx/msg.h"
#include "afx/wnd.h"
#include "com/creation.h"
#include "geometry/KYTVector.h"
#include "model/CFeatData.h"
#include "sheets/feature/CFeatFCFPage.h"
#include "sheets/feature/QXFcfToleranceValues.h"
#include "tolerance/CFcfModel.h"
#include "tolerance/CGdtTolerance.h"
#include "tolerance/CSizeTolerance.h"

using namespace qx::tolerance;

namespace {
constexpr int kProfile = 4;
constexpr int kPosition = 8;
constexpr float kUnset = -500.0f;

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
}  // namespace

int CFeatFCFPage::ValidateFrames(CString* errors) {
  CFcfModel* model = GetFcfModel();
  if (!model) return 1;
  CString local;
  CString& out = errors ? *errors : local;
  auto& v = model->m_controlValues;
  auto& texts = model->m_controlTexts;
  int result = 1;
  const int segments = SegmentCount(*model);
  const bool multi = v[IDC_FCF_MULTI_SEGMENT] >= 1;
  const bool additional = v[IDC_FCF_ADDITIONAL] == 1;
  bool composite = v[IDC_FCF_COMPOSITE] == 1;
  auto labels = [&](int level, int row) {
    std::vector<CString> out;
    const int slot = CFcfModel::DatumSlot(level, row);
    for (int i = 0; i < model->m_rowDatumCounts[slot] && i < 2; ++i) out.push_back(model->m_rowDatumLabels[slot][i]);
    return out;
  };
  // Predicates over one label.
  auto types = [&](const CString& label, std::vector<int>* t, std::vector<CComPtr<IAPFeature>>* f = nullptr) {
    return DatumFeatureTypes(FindDatum(label), t, f);
  };
  auto planar = [&](const CString& label) {
    std::vector<int> t;
    if (label.IsEmpty() || !types(label, &t)) return false;
    for (int type : t)
      if (type != 5) return false;
    return true;
  };
  auto featureOfSize = [&](const CString& label) {
    std::vector<int> t;
    if (label.IsEmpty() || !types(label, &t)) return false;
    for (int type : t)
      if (type < 1 || type > 4) return false;
    return true;
  };
  auto target = [&](const CString& label, int* points) {
    *points = 0;
    CComPtr<IAPDatum> datum = FindDatum(label);
    CComQIPtr<IAPDatum2> targets(datum.p);
    long isTarget = 0;
    if (!targets || FAILED(targets->GetIsTarget(&isTarget)) || !isTarget) return false;
    if (FAILED(datum->GetNumFeatures(points))) *points = 0;
    return true;
  };
  auto perpendicular = [&](const CString& label) {
    std::vector<int> t;
    std::vector<CComPtr<IAPFeature>> f;
    if (label.IsEmpty() || !types(label, &t, &f)) return false;
    if (t.empty()) return true;
    if (t[0] != 5) return false;
    CComQIPtr<IAPPlaneFeature> plane(f[0].p);
    double normal[3] = {};
    if (!plane || FAILED(plane->GetDirection(normal))) return false;
    CComQIPtr<IAPNode> node(m_pFeatData ? m_pFeatData->m_pElement.p : nullptr);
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
  };

  // 1. Co-datums alike.
  for (int level = 0; level < kFcfLevels; ++level) {
    const auto cell = labels(level, 1);
    if (cell.size() != 2) continue;
    int points = 0;
    if (target(cell[0], &points) != target(cell[1], &points)) {
      out += "Co-datums must be of same datum feature type.  They must be all point-based datum targets or all "
             "feature-based datums.";
      result = 0;
      break;
    }
  }

  // 2. Composite or dual-segment profile on a general surface.
  if (m_nFeatureKind == 57 && v[695] == kProfile && (composite || multi)) {
    if (multi && model->IsCompositeProfile()) {
      // a profile refined by a second segment: checked as two tolerances
    } else if (!model->IsCompositeProfileForSurface(m_nFeatureKind)) {
      if (v[696] == kProfile || composite) {
        out += "Inappropriate tolerance information for Composite/Dual Segment Profile\n";
        result = 0;
      }
    } else {
      composite = true;
      const auto primary = labels(0, 1);
      for (const CString& l : primary)
        if (!planar(l)) {
          out += "Primary Datum must be planar for Composite/Dual Segment Profile\n";
          result = 0;
          break;
        }
      for (const CString& l : labels(1, 1))
        if (!planar(l) && !featureOfSize(l)) {
          out += "Secondary Datum must be planar or feature-of-size for Composite/Dual Segment Profile\n";
          result = 0;
          break;
        }
      if (m_pFeatData && m_pFeatData->m_pElement)
        for (const CString& l : primary)
          if (!perpendicular(l)) {
            out += "Feature must be generally perpendicular to primary datum for Composite/Dual Segment Profile\n";
            result = 0;
            break;
          }
    }
  }

  // 3. Composite or dual-segment position on a pattern. A second row that
  // shows no characteristic while it holds one as read is another
  // tolerance, not a second segment.
  const bool otherSecond = multi && v[696] <= 0 && OwnerCharacteristicAsRead(2);
  if (m_nFeatureKind == 58 && v[695] == kPosition && (composite || multi) && !otherSecond) {
    if (!model->IsCompositePositionForPattern(m_nFeatureKind)) {
      out += "Inappropriate tolerance information for Composite/Dual Segment Position\n";
      result = 0;
    } else {
      const bool wasComposite = composite;
      composite = true;
      if (wasComposite && (labels(0, 1).empty() || labels(1, 1).empty() || labels(2, 1).empty()) &&
          ::MessageBox(nullptr,
                       "The DRF in the first segment of the composite tolerance does not fully constrain the "
                       "pattern feature. \n Would you like to continue?",
                       "Warning", MB_YESNO | MB_ICONEXCLAMATION | MB_TASKMODAL) == IDNO)
        result = 0;
    }
  }

  // A composite frame is one of its first row's characteristic: a row that
  // shows none makes none, unless the frame was read so.
  if (v[IDC_FCF_COMPOSITE] == 1 && v[695] <= 0 && !(OwnerCompositeAsRead() && OwnerRowAsRead(1))) {
    out += "Geometric callout in first segment must have a value\n";
    result = 0;
  }
  // 4, 5. Later segments need a characteristic; a row that holds one as
  // read has one, if not one the page can show.
  if (multi && v[696] <= 0 && !OwnerCharacteristicAsRead(2)) {
    out += "Geometric callout in second segment must have a value\n";
    result = 0;
  }
  if (additional && v[697] <= 0 && !OwnerCharacteristicAsRead(3)) {
    out += "Geometric callout in additional segment must have a value\n";
    result = 0;
  }
  // A change to a row that shows no characteristic (its zone, shape,
  // modifier or datums) would be stored under none, or under one the
  // person cannot see. A composite frame's second row is the first one's
  // second segment, with no characteristic of its own.
  for (int row = 1; row <= segments; ++row) {
    if (row == 2 && v[IDC_FCF_COMPOSITE] == 1) continue;
    if (v[kFcfRows[row - 1].characteristic] > 0) continue;
    const CFcfModel::RowState::Change change = OwnerRowChange(row);
    if (change == CFcfModel::RowState::Change::kNone) continue;
    if (row > 1 && !OwnerCharacteristicAsRead(row)) continue;  // told above
    CString line;
    line.Format(change == CFcfModel::RowState::Change::kZone
                    ? "Row %d shows no characteristic: choose one before changing its tolerance zone.\n"
                    : "Row %d shows no characteristic: choose one before changing its tolerance.\n",
                row);
    out += line;
    result = 0;
  }
  // A first row without characteristic is no frame: the store drops every
  // tolerance, those the later rows still show as well. A composite
  // frame's second row was told above.
  if (v[695] <= 0 && !OwnerCharacteristicAsRead(1)) {
    std::vector<int> shown;
    for (int row = 2; row <= kFcfRowCount; ++row) {
      if (row == 2 ? !multi || v[IDC_FCF_COMPOSITE] == 1 : !additional) continue;
      if (v[kFcfRows[row - 1].characteristic] > 0 || OwnerCharacteristicAsRead(row)) shown.push_back(row);
    }
    if (!shown.empty()) {
      CString rows;
      if (shown.size() == 1)
        rows.Format("row %d", shown[0]);
      else
        rows.Format("rows %d and %d", shown[0], shown[1]);
      out += "Row 1 has no characteristic: choose one, or clear " + rows + " first.\n";
      result = 0;
    }
  }

  // 6. One tolerance of each category, zones nested.
  if (!composite) {
    m_fLocationZone = m_fOrientationZone = m_fFormZone = kUnset;
    CGdtTolerance* tolerances[3] = {nullptr, nullptr, nullptr};
    if (m_pFeatData) {
      tolerances[0] = m_pFeatData->m_pLocTol;
      tolerances[1] = m_pFeatData->m_pOrtTol;
      tolerances[2] = m_pFeatData->m_pFormTol;
    }
    int category[3] = {5, 5, 5};
    for (int row = 1; row <= 3; ++row) {
      const bool considered = row == 1 || (row == 2 && (composite || multi)) || (row == 3 && (composite || multi) && additional);
      const FcfRowControls& r = kFcfRows[row - 1];
      // An untouched row is checked as read: its characteristic, which the
      // page may not show, and the category the document gave it (none
      // for a row not read from the document). A row whose characteristic
      // shows as read stores that one; where it says no category, the
      // category read stands.
      const QXFcfToleranceValues* read = considered ? OwnerRowAsRead(row) : nullptr;
      const QXFcfToleranceValues* characteristicRead = considered ? OwnerCharacteristicAsRead(row) : nullptr;
      int c = 5;
      if (considered) {
        const int characteristic = characteristicRead ? characteristicRead->characteristic
                                                      : CFcfModel::ComboIndexToCharacteristic(v[r.characteristic]);
        switch (characteristic) {
          case 1: case 8: case 9: c = 2; break;
          case 2: case 5: case 6: case 11: c = 3; break;
          case 10: case 16: c = 1; break;
          case 12: c = model->m_rowDatumCounts[CFcfModel::DatumSlot(0, row)] > 0 ? 1 : 3; break;
          case 13: c = m_nFeatureKind == 54 ? 2 : 1; break;
          default: c = 5;
        }
        if (read && read->category >= 1 && read->category <= 3) c = read->category;
        if (c == 5 && characteristicRead && characteristicRead->category >= 1 && characteristicRead->category <= 3)
          c = characteristicRead->category;
      }
      const bool fromDocument = read && read->category >= 1 && read->category <= 3;
      category[row - 1] = c;
      if (considered && c >= 1 && c <= 3) {
        const float zone = static_cast<float>(ParseZoneSize(texts[r.zoneSize].str().c_str()));
        (c == 1 ? m_fLocationZone : c == 2 ? m_fOrientationZone : m_fFormZone) = zone;
      }
      // An untouched row keeps the category it was read with.
      if (considered && tolerances[row - 1] && !fromDocument) tolerances[row - 1]->m_category = c;
    }
    bool twice = (category[0] != 5 && category[0] == category[1]) ||
                 (category[1] != 5 && category[1] == category[2]) ||
                 (category[2] != 5 && category[2] == category[0]);
    // A tolerance no row shows stays beside the rows: it counts too.
    for (int hidden : OwnerCategoriesNotShown())
      for (int c : category)
        if (hidden >= 1 && hidden <= 3 && c == hidden) twice = true;
    if (twice) {
      out += "Can not have two of the same type of tolerance (eg. two form controls).\n";
      result = 0;
    } else {
      auto set = [](float z) { return z != kUnset; };
      if (set(m_fOrientationZone) && set(m_fLocationZone) && !(m_fOrientationZone < m_fLocationZone)) {
        out += "The zone size of the orientation tolerance must be less than that of the location tolerance.\n";
        result = 0;
      }
      if (set(m_fFormZone) && set(m_fLocationZone) && !(m_fFormZone < m_fLocationZone)) {
        out += "The zone size of the form tolerance must be less than that of the location tolerance.\n";
        result = 0;
      }
      if (set(m_fFormZone) && set(m_fOrientationZone) && !(m_fFormZone < m_fOrientationZone)) {
        out += "The zone size of the form tolerance must be less than that of the orientation tolerance.\n";
        result = 0;
      }
    }
  }

  // 7. Characteristics that suit the feature.
  for (int row = 1; row <= segments; ++row) {
    CString message;
    if (!model->CheckApplicability(m_nFeatureKind, row, &message)) {
      out += message;
      result = 0;
    }
  }

  // 8. Datums, not for the document's default features.
  if (m_nMode != 2) {
    for (int row = 1; row <= segments; ++row) {
      CString message;
      if (!model->CheckDatumsNotToleranced(m_pFeatData, row, &message)) {
        out += message;
        result = 0;
      }
    }
    static const char* const kTargetMessages[3] = {
        "A primary datum that is a datum target must contain at least 3 points. \n",
        "A secondary datum that is a datum target must contain at least 2 points. \n"
        "Or if the primary datum is a feature of size and the secondary datum is a datum target, the secondary "
        "datum must contain at least 1 point. \n",
        "A tertiary datum that is a datum target must contain at least 1 point. \n"};
    for (int row = 1; row <= 3; ++row) {
      const auto primary = labels(0, row);
      m_bPrimaryIsFOS = primary.size() == 1 && featureOfSize(primary[0]) ? 1 : 0;
      for (int level = 0; level < kFcfLevels; ++level) {
        const int minimum = level == 0 ? 3 : level == 1 ? (m_bPrimaryIsFOS ? 1 : 2) : 1;
        int sum = 0;
        bool fails = false;
        for (const CString& label : labels(level, row)) {
          int points = 0;
          const bool isTarget = target(label, &points);
          if (isTarget) sum += points;
          if (sum >= minimum) {
            fails = false;
            break;
          }
          fails = isTarget;
        }
        if (fails) {
          out += kTargetMessages[level];
          result = 0;
        }
      }
    }
  }

  // 9. A material modifier needs a size tolerance.
  const bool sized = m_pFeatData && m_pFeatData->m_pSizeTol && m_pFeatData->m_pSizeTol->m_present;
  if (!sized && (v[704] == 1 || v[705] == 1 || v[706] == 1)) {
    out += "Cannot apply MMC modifier for feature when size tolerance is not applied";
    result = 0;
  }
  return result;
}
