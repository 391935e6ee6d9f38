/*
 * Holds the registration text of the module's five classes and hands it out by resource id. Each
 * script leads from a versioned program name to a class id, and from the class id, filed under the
 * product key, to the module that serves it. AddRegistryScripts stores the texts with their
 * placeholders still in place; the product key is filled in when a class is registered or
 * unregistered. With the product key "CLSID" the classes land under HKCR\CLSID, where COM normally
 * looks them up.
 */
#include "RegistryScripts.h"

namespace qx::module {

namespace {

// This script alone also names a component category: its id stands once at the top with a
// description and again under the class's Implemented Categories, and the two must stay the same.
// The class id likewise appears twice, under the program name and under the product key. NoRemove
// keeps the product key itself when the class is unregistered, since other classes live beneath
// it.
constexpr const char* kScript102 = R"(HKCR
{
  {9c996792-850e-41c2-b026-a6a5eedcd7e2}
  {
    val 409 = s 'QOR Secondary Object'
  }
  QXProcessDefModuleMgr.QXProcessDefModuleMgr.1 = s 'QXProcessDefModuleMgr Class'
  {
    CLSID = s '{B5072F46-9641-41CB-AFF2-F2073B376723}'
  }
  QXProcessDefModuleMgr.QXProcessDefModuleMgr = s 'QXProcessDefModuleMgr Class'
  {
    CurVer = s 'QXProcessDefModuleMgr.QXProcessDefModuleMgr.1'
  }
  NoRemove s '%PRODUCT%'
  {
    ForceRemove {B5072F46-9641-41CB-AFF2-F2073B376723} = s 'QXProcessDefModuleMgr Class'
    {
      ProgID = s 'QXProcessDefModuleMgr.QXProcessDefModuleMgr.1'
      VersionIndependentProgID = s 'QXProcessDefModuleMgr.QXProcessDefModuleMgr'
      'Implemented Categories'
      {
        {9c996792-850e-41c2-b026-a6a5eedcd7e2}
      }
      ForceRemove Programmable
      InprocServer32 = s '%MODULE%'
      {
        val ThreadingModel = s 'Apartment'
      }
    }
  }
}
)";

// The name without a version carries no class id of its own; it points through CurVer to the ".1"
// name, which does.
constexpr const char* kScript103 = R"(HKCR
{
  QXProcessDefMgr.QXProcessDefMgr.1 = s 'QXProcessDefMgr Class'
  {
    CLSID = s '{90FA4369-20AD-4AF8-AC1B-C4A40A11E20C}'
  }
  QXProcessDefMgr.QXProcessDefMgr = s 'QXProcessDefMgr Class'
  {
    CurVer = s 'QXProcessDefMgr.QXProcessDefMgr.1'
  }
  NoRemove s '%PRODUCT%'
  {
    ForceRemove {90FA4369-20AD-4AF8-AC1B-C4A40A11E20C} = s 'QXProcessDefMgr Class'
    {
      ProgID = s 'QXProcessDefMgr.QXProcessDefMgr.1'
      VersionIndependentProgID = s 'QXProcessDefMgr.QXProcessDefMgr'
      InprocServer32 = s '%MODULE%'
      {
        val ThreadingModel = s 'Apartment'
      }
    }
  }
}
)";

// ForceRemove clears an earlier key of this class before writing it anew, so no stale values
// survive a repeated registration.
constexpr const char* kScript105 = R"(HKCR
{
  FeaturePickActor.FeaturePickActor.1 = s 'FeaturePickActor Class'
  {
    CLSID = s '{4E3CA4DE-C739-45A8-8C7B-9631942123B8}'
  }
  FeaturePickActor.FeaturePickActor = s 'FeaturePickActor Class'
  {
    CurVer = s 'FeaturePickActor.FeaturePickActor.1'
  }
  NoRemove s '%PRODUCT%'
  {
    ForceRemove {4E3CA4DE-C739-45A8-8C7B-9631942123B8} = s 'FeaturePickActor Class'
    {
      ProgID = s 'FeaturePickActor.FeaturePickActor.1'
      VersionIndependentProgID = s 'FeaturePickActor.FeaturePickActor'
      InprocServer32 = s '%MODULE%'
      {
        val ThreadingModel = s 'Apartment'
      }
    }
  }
}
)";

// The Apartment model tells COM to call each object on the thread of the apartment it was created
// in.
constexpr const char* kScript106 = R"(HKCR
{
  JtPickActor.JtPickActor.1 = s 'JtPickActor Class'
  {
    CLSID = s '{C60EE973-FF07-4F56-99D2-1E89AE78B8D2}'
  }
  JtPickActor.JtPickActor = s 'JtPickActor Class'
  {
    CurVer = s 'JtPickActor.JtPickActor.1'
  }
  NoRemove s '%PRODUCT%'
  {
    ForceRemove {C60EE973-FF07-4F56-99D2-1E89AE78B8D2} = s 'JtPickActor Class'
    {
      ProgID = s 'JtPickActor.JtPickActor.1'
      VersionIndependentProgID = s 'JtPickActor.JtPickActor'
      InprocServer32 = s '%MODULE%'
      {
        val ThreadingModel = s 'Apartment'
      }
    }
  }
}
)";

// Unlike the other four, this script gives the class id under the unversioned name too, and adds a
// TypeLib entry. A changed class id must therefore be edited in three places.
constexpr const char* kScript108 = R"(HKCR
{
  QXProcessDef.ToleranceLibrary.1 = s 'ToleranceLibrary Class'
  {
    CLSID = s '{460FC5E3-1167-4CCC-B006-645AF4E63075}'
  }
  QXProcessDef.ToleranceLibrary = s 'ToleranceLibrary Class'
  {
    CLSID = s '{460FC5E3-1167-4CCC-B006-645AF4E63075}'
    CurVer = s 'QXProcessDef.ToleranceLibrary.1'
  }
  NoRemove s '%PRODUCT%'
  {
    ForceRemove {460FC5E3-1167-4CCC-B006-645AF4E63075} = s 'ToleranceLibrary Class'
    {
      ProgID = s 'QXProcessDef.ToleranceLibrary.1'
      VersionIndependentProgID = s 'QXProcessDef.ToleranceLibrary'
      InprocServer32 = s '%MODULE%'
      {
        val ThreadingModel = s 'Apartment'
      }
      TypeLib = s '{58BDACD8-901D-49A0-9A43-A25B51398C52}'
    }
  }
}
)";

}  // namespace

// A new class needs its id in kRegistryScriptIds and a case here. An id listed there without a
// case would make AddRegistryScripts assign a null pointer as the script.
const char* RegistryScript(UINT id) {
  switch (id) {
    case IDR_QXPROCESSDEFMODULEMGR:
      return kScript102;
    case IDR_QXPROCESSDEFMGR:
      return kScript103;
    case IDR_FEATUREPICKACTOR:
      return kScript105;
    case IDR_JTPICKACTOR:
      return kScript106;
    case IDR_TOLERANCELIBRARY:
      return kScript108;
    default:
      return nullptr;
  }
}

// Must run before any class is registered, because UpdateRegistry looks its script up by the same
// "REGISTRY" type name and id.
void AddRegistryScripts(qx::afx::ResourceSet& set) {
  for (UINT id : kRegistryScriptIds) set.custom["REGISTRY"][id] = RegistryScript(id);
}

}  // namespace qx::module
