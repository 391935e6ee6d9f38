// Classification of process-model elements into tree item types: the one
// place that decides them. The interfaces are asked in a fixed order; an
// element answering several takes the first.
#include "core/QXTreeItemTypes.h"

#include "com/ptr.h"
#include "core/Answers.h"

// The position is the category code, as in kCategoryPart = 3 and kCategoryFeature = 4, so entries
// must not be reordered.
const char* const QXNodeTypeNames[17] = {
    "Process",  "Assembly", "Fixture",           "Part",           "Feature",         "Operation",
    "Assembly Op", "Measurement Op", "Tolerance", "Group",         "Custom Assembly Op",
    "Custom Measurement Op", "SPC Measurement", "Tolerance Library", "Group Node",   "Kinematic Assembly Op",
    "Invalid"};

using qx::Answers;

namespace qxitem {

// TRUE does not mean the element was recognised: callers must also compare the type with kInvalid.
BOOL GetItemType(IAPElement* element, long* type) {
  if (!element || !type) return FALSE;
  *type = kInvalid;
  // The comma stores the type first and then returns TRUE.
  if (Answers<IAPAssembly>(element)) return *type = kAssembly, TRUE;
  if (Answers<IAPToleranceLibraryNode>(element)) return *type = kToleranceLibrary, TRUE;
  // A fixture is a part too; it keeps 2 only when its part test fails.
  if (Answers<IAPFixture>(element)) *type = kFixture;
  {
    // If the file name cannot be read, the method does not return here: the type set so far stays
    // and the later tests may still replace it.
    CComPtr<IAPPart> part;
    if (SUCCEEDED(element->QueryInterface(IID_IAPPart, reinterpret_cast<void**>(&part))) && part) {
      // Zeroed, so a call that succeeds without writing a name counts as a part without JT.
      char name[256] = {};
      if (SUCCEEDED(part->GetJtFileName(name, sizeof name))) {
        *type = name[0] ? kPartWithJt : kPartWithoutJt;
        return TRUE;
      }
    }
  }
  struct Step {
    bool (*answers)(IUnknown*);
    long code;
  };
  // Rows stand in the order of asking, not of codes: the size tolerance, 20, is asked before the
  // pattern, 58. Moving a row changes the type of an element that answers both interfaces.
  static constexpr Step kFeatureSteps[] = {
      {&Answers<IAPPinFeature>, 50},          {&Answers<IAPHoleFeature>, 51},
      {&Answers<IAPTabFeature>, 52},          {&Answers<IAPSlotFeature>, 53},
      {&Answers<IAPPlaneFeature>, 54},        {&Answers<IAPPointFeature>, 55},
      {&Answers<IAPGeneralSurfaceFeature>, 57}, {&Answers<IAPTaperedPinFeature>, 59},
      {&Answers<IAPTaperedHoleFeature>, 60},  {&Answers<IAPSizeTolerance>, 20},
      {&Answers<IAPPatternFeature>, 58},
  };
  for (const Step& s : kFeatureSteps)
    if (s.answers(element)) return *type = s.code, TRUE;
  {
    CComPtr<IAPGdtTolerance> gdt;
    if (SUCCEEDED(element->QueryInterface(IID_IAPGdtTolerance, reinterpret_cast<void**>(&gdt))) && gdt) {
      // A value ToleranceTypeToItemType does not map, so a failed GetGdtType, whose result is
      // ignored, ends as kInvalid.
      int characteristic = 15;
      gdt->GetGdtType(&characteristic);
      *type = ToleranceTypeToItemType(characteristic);
      return TRUE;
    }
  }
  if (Answers<IAPGroupNode>(element)) return *type = kGroupNode, TRUE;
  {
    CComPtr<IAPMeasurementOperation> meas;
    if (SUCCEEDED(element->QueryInterface(IID_IAPMeasurementOperation, reinterpret_cast<void**>(&meas))) && meas) {
      // One past the last mapped measure type, 15, so a failed read gives kInvalid.
      APMeasureType measureType = static_cast<APMeasureType>(16);
      meas->GetMeasurementType(&measureType);
      *type = MeasurementTypeToItemType(static_cast<long>(measureType));
      return TRUE;
    }
  }
  if (Answers<IAPAssemblyOperation>(element)) return *type = kAssemblyOp, TRUE;
  if (Answers<IAPKinematicAssemblyOperation>(element)) return *type = kKinematicAssemblyOp, TRUE;
  {
    CComPtr<IAPCustomOperation> custom;
    if (SUCCEEDED(element->QueryInterface(IID_IAPCustomOperation, reinterpret_cast<void**>(&custom))) && custom) {
      // Preset to the kind that gives kInvalid, for when GetKind fails. A kind other than 1, 2 or
      // 3 leaves the type as it stood.
      int kind = 3;
      custom->GetKind(&kind);
      if (kind == 2) *type = kCustomAssemblyOp;
      else if (kind == 1) *type = kCustomMeasurementOp;
      else if (kind == 3) *type = kInvalid;
      return TRUE;
    }
  }
  if (Answers<IAPSPCMeasurement>(element)) return *type = kSpcMeasurement, TRUE;
  // Reached when no test returned: the type is still kInvalid, or kFixture for a fixture whose
  // part test failed.
  return TRUE;
}

const char* ToleranceKindName(long itemType) {
  switch (itemType) {
    case kSizeTolerance: return "Size";
    case 21: return "Surface Profile";
    case 22: return "Position";
    case 23: return "Angularity";
    case 24: return "Cylindricity";
    case 25: return "Flatness";
    case 26: return "Plus/Minus";
    case 27: return "Parallelism";
    case 28: return "Perpendicularity";
    case 29: return "Total Runout";
    case 30: return "Straightness";
    default: return "";
  }
}

// Yields 21 to 30 only; the size tolerance, 20, comes from its own interface in GetItemType.
long ToleranceTypeToItemType(long characteristic) {
  switch (characteristic) {
    case 1: return 23;
    case 5: return 24;
    case 6: return 25;
    case 8: return 27;
    case 9: return 28;
    case 10: return 22;
    case 11: return 30;
    case 12: return 21;
    case 13: return 29;
    case 16: return 26;
    default: return kInvalid;
  }
}

// The first two codes cross over: 1 gives 76 and 2 gives 75. Types 3 to 5 share 77, and from 6 on
// each has its own code: 6 gives 78, 15 gives 87. All results lie in the range IsMeasurementType
// accepts.
long MeasurementTypeToItemType(long measureType) {
  if (measureType == 1) return 76;
  if (measureType == 2) return 75;
  if (measureType >= 3 && measureType <= 5) return 77;
  if (measureType >= 6 && measureType <= 15) return 78 + (measureType - 6);
  return kInvalid;
}

// Several types share an image, such as 50 and 59, so the type cannot be told back from the image.
// Types without a case, kInvalid among them, get 0.
int GetItemImage(long type) {
  if (IsMeasurementType(type)) return 5;
  switch (type) {
    case 1: case 13: return 1;
    case 2: return 2;
    case 6: return 4;
    case 10: return 27;
    case 11: return 26;
    case 12: return 28;
    case 14: return 37;
    case 15: return 39;
    case 20: case 26: return 13;
    case 21: return 14;
    case 22: return 15;
    case 23: return 16;
    case 24: return 17;
    case 25: return 18;
    case 27: return 20;
    case 28: return 21;
    case 29: return 22;
    case 30: return 23;
    case 50: case 59: return 6;
    case 51: case 60: return 7;
    case 52: return 11;
    case 53: return 12;
    case 54: return 8;
    case 55: return 9;
    case 57: return 10;
    case 58: return 31;
    case 90: return 25;
    case 91: return 3;
    default: return 0;
  }
}

// The upper bounds of these four tests are exclusive. The ranges must match those in
// qx::childrule::Category, or an item would be classed one way here and another by the
// parent/child rule.
bool IsFeatureType(long type) { return type >= 50 && type < 61; }
bool IsToleranceType(long type) { return type >= 20 && type < 31; }
bool IsMeasurementType(long type) { return type >= 75 && type < 88; }
bool IsPartType(long type) { return type >= 90 && type < 92; }

}  // namespace qxitem
