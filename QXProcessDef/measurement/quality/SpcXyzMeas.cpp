/*
 * Treats the first three or four spcvalue children of one element as the axes of a point. The
 * constructor only reads the name used in messages; Analyze picks the axes by position, settles
 * the target and then compares subgroup sizes. It reads histo and sgs data already stored on the
 * children, so they must be filled in before it runs.
 */
#include "measurement/quality/SpcXyzMeas.h"

#include "common/DomHelpers.h"
#include "measurement/quality/SpcSupport.h"
#include "measurement/quality/SpcTables.h"

using xercesc::DOMNode;
using namespace qx::spc;

CSpcXyzMeas::CSpcXyzMeas(DOMNode* element) : element_(element) { DomGetAttributeString(element_, "name", &name_); }

HRESULT CSpcXyzMeas::Analyze(CXmlErrorHandler* errors) {
  CSpcNodeTable components;
  if (element_ == nullptr || FAILED(DomGetChildElements(element_, "spcvalue", &components))) return E_FAIL;
  if (components.count < 3) {
    Report(errors, Format("%s: Does not contain X, Y and/or Z measurement data", name_.c_str()), kError);
    return E_FAIL;
  }
  x_ = components.columns[0][0];
  y_ = components.columns[0][1];
  z_ = components.columns[0][2];
  // A fourth component is taken silently. With five, the notice gives the count 5 and the fifth is
  // left unused.
  if (components.count > 3) {
    if (components.count > 4)
      Report(errors,
             Format("%s: XYZ coordinate measurement contains %d individual measurements", name_.c_str(),
                    components.count),
             kNotice);
    fourth_ = components.columns[0][3];
  }

  // A target this evaluation derived earlier (marked by xyz_en) is derived
  // again from the current data; one the file states stays.
  std::string given;
  const bool hasTarget = SUCCEEDED(DomGetAttributeString(element_, "tarxyz", &given));
  bool wasDerived = false;
  DomGetAttributeBool(element_, "xyz_en", &wasDerived);
  if (!hasTarget || wasDerived) {
    double target[3] = {0, 0, 0};
    DOMNode* axes[3] = {x_, y_, z_};
    for (int k = 0; k < 3; ++k) {
      // An axis's own tar wins over mn of its histo. With tar 10 on X and mn 20.1 and 5 on the
      // others, the text becomes "10.000000, 20.100000, 5.000000". An axis with neither ends the
      // analysis before anything is written.
      if (SUCCEEDED(DomGetAttributeDouble(axes[k], "tar", &target[k]))) continue;
      DOMNode* histo = nullptr;
      if (FAILED(DomFindChildElement(axes[k], "histo", &histo)) ||
          FAILED(DomGetAttributeDouble(histo, "mn", &target[k])))
        return E_FAIL;
    }
    const std::string text = Format("%.6f, %.6f, %.6f", target[0], target[1], target[2]);
    // The mark goes with the target: without xyz_en the next run would take the derived text for a
    // stated one and keep it.
    if (FAILED(DomSetAttributeString(element_, "tarxyz", text.c_str())) ||
        FAILED(DomSetAttributeString(element_, "xyz_en", "yes")))
      return E_FAIL;
  }

  long sizes[4] = {0, 0, 0, 0};
  DOMNode* all[4] = {x_, y_, z_, fourth_};
  const int used = fourth_ ? 4 : 3;
  for (int k = 0; k < used; ++k)
    if (FAILED(DomGetAttributeLong(all[k], "sgs", &sizes[k]))) return E_FAIL;
  // Sizes 5, 4, 3 give one notice, and the result is still S_OK.
  for (int k = 1; k < used; ++k)
    if (sizes[k] != sizes[0]) {
      Report(errors, Format("%s: Subgroup sizes mismatch between coordinate measurements", name_.c_str()), kNotice);
      break;
    }
  return S_OK;
}
