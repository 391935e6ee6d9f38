/*
 * Resolves programmatic ids to class ids against a hive filled by the test, and formats a class id
 * into a caller's buffer. SetDefault writes the keys' default values, and a table then pairs ids
 * with the expected result and class id. The hive is emptied before and after, because it is
 * shared by the whole process.
 */
#include "com/progid.h"

#include <gtest/gtest.h>

#include "com/registry.h"

namespace {

constexpr GUID kOld = qx::MakeGuid("{11111111-2222-3333-4444-555555555555}");
constexpr GUID kNew = qx::MakeGuid("{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}");

void SetDefault(const std::string& path, const std::string& text) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // The size leaves out the closing zero; the hive adds it to a REG_SZ value set without one.
  RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                static_cast<DWORD>(text.size()));
  RegCloseKey(key);
}

TEST(ProgId, ResolvesThroughTheClassKeyAndTheCurrentVersion) {
  qx::ResetRegistry();
  SetDefault("Plain.Set\\CLSID", qx::FormatGuid(kOld));
  SetDefault("Versioned.Set\\CLSID", qx::FormatGuid(kOld));
  // Versioned.Set has a class id of its own, but CurVer wins: the lookup goes on to
  // Versioned.Set.2 and gives kNew.
  SetDefault("Versioned.Set\\CurVer", "Versioned.Set.2");
  SetDefault("Versioned.Set.2\\CLSID", qx::FormatGuid(kNew));
  SetDefault("Broken.Set\\CLSID", "not a class id");
  SetDefault("Gone.Set\\CurVer", "Missing.Set");
  // The key name is spelled in UTF-8 bytes, while the lookup passes UTF-16, so this entry is found
  // only if the id is converted.
  SetDefault("Gr\xC3\xBC\xC3\x9F.Set\\CLSID", qx::FormatGuid(kNew));
  struct Case {
    const char16_t* id;
    HRESULT hr;
    GUID clsid;
  } cases[] = {
      {u"Plain.Set", S_OK, kOld},
      {u"plain.set", S_OK, kOld},  // the hive ignores case
      {u"Versioned.Set", S_OK, kNew},
      {u"Gr\u00FC\u00DF.Set", S_OK, kNew},
      {u"Broken.Set", CO_E_CLASSSTRING, GUID_NULL},
      {u"Gone.Set", CO_E_CLASSSTRING, GUID_NULL},
      {u"Unknown.Set", CO_E_CLASSSTRING, GUID_NULL},
      {u"", CO_E_CLASSSTRING, GUID_NULL},
      {u"Plain.Set\\CLSID", CO_E_CLASSSTRING, GUID_NULL},
  };
  for (const Case& c : cases) {
    // Starts as a real class id, so the failing cases show that GUID_NULL is written on error.
    CLSID got = kOld;
    EXPECT_EQ(CLSIDFromProgID(c.id, &got), c.hr) << qx::ToUtf8(c.id);
    EXPECT_EQ(got, c.clsid) << qx::ToUtf8(c.id);
  }
  EXPECT_EQ(CLSIDFromProgID(nullptr, nullptr), E_INVALIDARG);
  qx::ResetRegistry();
}

TEST(ProgId, FormatsAClassIdOnlyIntoRoomForAllOfIt) {
  OLECHAR buffer[40];
  // The text has 38 characters, braces included, and needs a 39th place for the zero. Room for 38
  // gives 0; room for 39 gives 39, the count with the zero.
  EXPECT_EQ(StringFromGUID2(kNew, buffer, 38), 0);
  ASSERT_EQ(StringFromGUID2(kNew, buffer, 39), 39);
  EXPECT_EQ(std::u16string(buffer), u"{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}");
}

}  // namespace
