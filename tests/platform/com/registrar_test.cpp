/*
 * Applies registry scripts to the in-memory hive and compares the result with what the script
 * says. Apply passes a script, a direction and the fixture's variables to the registrar and keeps
 * the error text in error_. Tests take text dumps of the hive before and after a call, so an
 * unwanted key or value anywhere shows up as a difference. Path and Nested build scripts that sit
 * at the depth limits or just past them. The hive is emptied around each test, but the noted
 * registration error is separate state and has to be taken explicitly.
 */
#include "com/registrar.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "com/registry.h"
#include "hive_dump.h"

namespace {

// Shaped like the module manager's script: category, programmatic ids, and
// the class under the product key.
constexpr const char* kManagerScript = R"(HKCR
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
			ForceRemove 'Programmable'
			InprocServer32 = s '%MODULE%'
			{
				val ThreadingModel = s 'Apartment'
			}
		}
	}
}
)";

// The key that ForceRemove rebuilds, with %PRODUCT% already replaced by the fixture's value.
constexpr const char* kClassKey = "Wyx Product\\{B5072F46-9641-41CB-AFF2-F2073B376723}";

// A key path of n names.
std::string Path(int n) {
  // The first name is there from the start, so the loop adds n - 1 more: Path(3) gives k\k\k.
  std::string p = "k";
  for (int i = 1; i < n; ++i) p += "\\k";
  return p;
}

// levels blocks, each key a path of perKey names, the innermost with body.
std::string Nested(int levels, int perKey, const std::string& body) {
  std::string s = "HKCR\n{\n";
  for (int i = 0; i < levels; ++i) s += "'" + Path(perKey) + "'\n{\n";
  s += body;
  // Runs levels + 1 times, because the root's block needs closing as well. Nested(2, 1, body)
  // opens three braces and closes three.
  for (int i = 0; i <= levels; ++i) s += "}\n";
  return s;
}

class Registrar : public ::testing::Test {
 protected:
  void SetUp() override { qx::ResetRegistry(); }
  void TearDown() override { qx::ResetRegistry(); }

  HRESULT Apply(const char* script, BOOL doRegister) {
    // Clears the text of an earlier call, so a message seen after this one belongs to this one.
    error_.clear();
    return qx::ApplyRegistryScript(script, doRegister, vars_, &error_);
  }

  // Entries of other servers that share keys with the script.
  static void OthersEntries() {
    // A sibling class below the product key, a subkey of the category and an unrelated user
    // setting. Unregistering must leave them, although the script touches the first two parents.
    comtest::Put(HKEY_CLASSES_ROOT, "Wyx Product\\{11111111-2222-3333-4444-555555555555}\\InprocServer32", "",
                 "/other/libOther.so");
    comtest::Put(HKEY_CLASSES_ROOT, "{9c996792-850e-41c2-b026-a6a5eedcd7e2}\\Elsewhere", "", "kept");
    comtest::Put(HKEY_CURRENT_USER, "Software\\Wyx", "Setting", "on");
  }

  qx::RegistrarVariables vars_{{"PRODUCT", "Wyx Product"}, {"MODULE", "/opt/qx/lib/libQXProcessDef.so"}};
  std::string error_;
};

TEST_F(Registrar, RegisterThenUnregisterLeavesTheHiveAsItWasButTheForceRemoveKey) {
  OthersEntries();
  // Taken before the stale entry is added, since that entry sits below the ForceRemove key and
  // will not come back after unregistering.
  const std::string pristine = comtest::Dump();
  comtest::Put(HKEY_CLASSES_ROOT, std::string(kClassKey) + "\\Stale", "", "from an older registration");
  const std::string before = comtest::Dump();

  ASSERT_EQ(Apply(kManagerScript, TRUE), S_OK) << error_;
  const std::string cls = kClassKey;
  EXPECT_EQ(comtest::Get(HKEY_CLASSES_ROOT, cls, ""), "QXProcessDefModuleMgr Class");
  EXPECT_EQ(comtest::Get(HKEY_CLASSES_ROOT, cls + "\\InprocServer32", ""), "/opt/qx/lib/libQXProcessDef.so");
  EXPECT_EQ(comtest::Get(HKEY_CLASSES_ROOT, cls + "\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_EQ(comtest::Get(HKEY_CLASSES_ROOT, cls + "\\ProgID", ""), "QXProcessDefModuleMgr.QXProcessDefModuleMgr.1");
  // The script spells this id in lower case; key names ignore case, so the upper-case path finds
  // it.
  EXPECT_TRUE(
      comtest::Exists(HKEY_CLASSES_ROOT, cls + "\\Implemented Categories\\{9C996792-850E-41C2-B026-A6A5EEDCD7E2}"));
  EXPECT_TRUE(comtest::Exists(HKEY_CLASSES_ROOT, cls + "\\Programmable"));
  EXPECT_FALSE(comtest::Exists(HKEY_CLASSES_ROOT, cls + "\\Stale")) << "ForceRemove rebuilds the key";
  EXPECT_EQ(comtest::Get(HKEY_CLASSES_ROOT, "QXProcessDefModuleMgr.QXProcessDefModuleMgr\\CurVer", ""),
            "QXProcessDefModuleMgr.QXProcessDefModuleMgr.1");
  EXPECT_EQ(comtest::Get(HKEY_CLASSES_ROOT, "{9c996792-850e-41c2-b026-a6a5eedcd7e2}", "409"), "QOR Secondary Object");
  EXPECT_NE(comtest::Dump(), before);

  ASSERT_EQ(Apply(kManagerScript, FALSE), S_OK) << error_;
  EXPECT_EQ(comtest::Dump(), pristine)
      << "only the ForceRemove key (with its stale entry) is gone; shared keys keep the others' entries";
}

TEST_F(Registrar, FromAnEmptyHiveOnlyTheNoRemoveKeyStays) {
  ASSERT_EQ(Apply(kManagerScript, TRUE), S_OK) << error_;
  ASSERT_EQ(Apply(kManagerScript, FALSE), S_OK) << error_;
  // The category and the programmatic id keys are gone because nothing else used them. The product
  // key is marked NoRemove and stays, though it is empty.
  EXPECT_EQ(comtest::Dump(), "HKCR\nHKCR\\Wyx Product\nHKCU\n");
  EXPECT_EQ(Apply(kManagerScript, FALSE), S_OK) << "unregistering what is not there is no error";
}

TEST_F(Registrar, RegisteringTwiceRebuildsForceRemoveKeys) {
  ASSERT_EQ(Apply(kManagerScript, TRUE), S_OK) << error_;
  const std::string once = comtest::Dump();
  // One foreign value and one foreign subkey, both below the class key. The second registration
  // deletes that key with everything in it before writing, so the dump equals the first.
  comtest::Put(HKEY_CLASSES_ROOT, std::string(kClassKey) + "\\Programmable", "junk", "x");
  comtest::Put(HKEY_CLASSES_ROOT, std::string(kClassKey) + "\\Extra", "", "x");
  ASSERT_EQ(Apply(kManagerScript, TRUE), S_OK) << error_;
  EXPECT_EQ(comtest::Dump(), once);
}

TEST_F(Registrar, ReadsEveryFormOfTheNotation) {
  // The quote in this value must not end the quoted string that %NAME% stands in, so variables
  // have to be replaced without reading the result as notation again.
  vars_["NAME"] = "it's";
  // Inside quotes, '' stands for one quote and %% for one percent sign, so the key is named It's
  // %50. The mixed-case words check that the root and the keywords ignore case.
  const char* script = R"(hkcu {
    NOREMOVE Software
    {
      'It''s %%50' = s 'A ''quoted'' %NAME%'
      {
        val Dec = d '42'
        val Hex = d '0xFFFFFFFF'
        VAL Blob = b '00ff7F'
        val 'With space' = s ''
      }
      nOrEmOvE Keep
    }
  })";
  ASSERT_EQ(Apply(script, TRUE), S_OK) << error_;
  HKEY k = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\It's %50", 0, KEY_READ, &k), ERROR_SUCCESS);
  EXPECT_EQ(comtest::Get(HKEY_CURRENT_USER, "Software\\It's %50", ""), "A 'quoted' it's");
  EXPECT_EQ(comtest::Get(HKEY_CURRENT_USER, "Software\\It's %50", "With space"), "");
  struct Case {
    const char* name;
    DWORD type;
    // Numbers are compared as stored, low byte first: 42 is 2a 00 00 00. The lengths are given
    // explicitly because the bytes contain zeros.
    std::string bytes;
  } cases[] = {
      {"Dec", REG_DWORD, std::string("\x2a\0\0\0", 4)},
      {"Hex", REG_DWORD, std::string("\xff\xff\xff\xff", 4)},
      {"Blob", REG_BINARY, std::string("\x00\xff\x7f", 3)},
  };
  for (const Case& c : cases) {
    BYTE buf[8];
    DWORD size = sizeof buf, type = 0;
    ASSERT_EQ(RegQueryValueEx(k, c.name, nullptr, &type, buf, &size), ERROR_SUCCESS) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), size), c.bytes) << c.name;
  }
  RegCloseKey(k);
  EXPECT_TRUE(comtest::Exists(HKEY_CURRENT_USER, "Software\\Keep"));

  // Software and Keep are both marked NoRemove and stay. The key between them goes, with its
  // values.
  ASSERT_EQ(Apply(script, FALSE), S_OK) << error_;
  EXPECT_EQ(comtest::Dump(), "HKCR\nHKCU\nHKCU\\Software\nHKCU\\Software\\Keep\n");
}

TEST_F(Registrar, MalformedScriptNamesTheLineAndChangesNothing) {
  std::string deep = "HKCR\n{\n";
  for (int i = 0; i < 70; ++i) deep += "K {\n";
  // In many of these scripts Early comes before the fault, so a registrar that wrote while still
  // reading would leave it behind.
  struct Case {
    const char* what;
    std::string script;
    int line;
    const char* says;
  } cases[] = {
      {"unclosed brace", "HKCR\n{\n  Early = s 'x'\n  Sub\n  {\n    val a = s 'b'\n  }\n", 2, "not closed"},
      {"bad value type", "HKCR\n{\n  Early = s 'x'\n  {\n    val n = q '1'\n  }\n}\n", 5, "unknown value type 'q'"},
      {"unknown variable", "HKCR\n{\n  Early = s 'x'\n  Late = s '%NOPE%'\n}\n", 4, "unknown variable %NOPE%"},
      {"unterminated quote", "HKCR\n{\n  Early = s 'x'\n  Late = s 'open\n  More\n}\n", 4, "not closed"},
      {"lone percent", "HKCR\n{\n  Early = s 'x'\n  'half%done'\n}\n", 4, "'%'"},
      {"bad number", "HKCR\n{\n  Early = s 'x'\n  {\n    val n = d '12x'\n  }\n}\n", 5, "bad number"},
      {"number too big", "HKCR\n{\n  Early = s 'x'\n  {\n    val n = d '0x100000000'\n  }\n}\n", 5, "range"},
      {"odd hex bytes", "HKCR\n{\n  Early = s 'x'\n  {\n    val n = b 'abc'\n  }\n}\n", 5, "hex"},
      {"missing equals", "HKCR\n{\n  Early\n  {\n    val n s 'x'\n  }\n}\n", 5, "'='"},
      {"unknown root", "HKCR\n{\n  Early\n}\nHKLM\n{\n}\n", 5, "unknown root key 'HKLM'"},
      {"value on a root", "HKCR\n{\n  Early\n  val n = s 'x'\n}\n", 4, "root"},
      {"stray equals", "HKCR\n{\n  Early = s 'x'\n  = s 'y'\n}\n", 4, "key name"},
      {"extra closing brace", "HKCR\n{\n  Early\n}\n}\n", 5, "root key"},
      {"empty key name", "HKCR\n{\n  Early\n  ''\n}\n", 4, "empty key name"},
      {"key name of separators", "HKCR\n{\n  Early\n  ForceRemove '\\'\n}\n", 4, "invalid key name"},
      {"empty path part", "HKCR\n{\n  Early\n  'a\\\\b'\n}\n", 4, "invalid key name"},
      {"nested too deep", deep, 66, "too deep"},
      {"path deeper than the hive's limit", "HKCR\n{\n  Early\n  '" + Path(513) + "'\n}\n", 4, "deeper than 512 levels"},
      {"nesting deeper than the hive's limit", Nested(8, 65, ""), 17, "deeper than 512 levels"},
      {"name longer than the hive's limit", "HKCR\n{\n  Early\n  'a\\" + std::string(256, 'n') + "'\n}\n", 4,
       "is longer than 255 characters"},
  };
  OthersEntries();
  const std::string before = comtest::Dump();
  for (const Case& c : cases) {
    // Unregistering must reject the same scripts with the same message, and must not remove
    // anything either.
    for (BOOL doRegister : {TRUE, FALSE}) {
      SCOPED_TRACE(std::string(c.what) + (doRegister ? " (register)" : " (unregister)"));
      EXPECT_EQ(Apply(c.script.c_str(), doRegister), DISP_E_EXCEPTION);
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      EXPECT_EQ(error_.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << error_;
      EXPECT_NE(error_.find(c.says), std::string::npos) << error_;
      EXPECT_EQ(comtest::Dump(), before);
    }
  }
}

TEST_F(Registrar, KeysUpToTheHiveLimitsRegister) {
  // 7 blocks of 64 names and a key of 64 more: exactly 512 levels, the last
  // name at the longest.
  const std::string longest(255, 'n');
  const std::string inner = Path(63) + "\\" + longest;
  const std::string script = Nested(7, 64, "'" + inner + "' = s 'deepest'\n");
  ASSERT_EQ(Apply(script.c_str(), TRUE), S_OK) << error_;
  std::string full;
  // Seven blocks of 64 names make 448 levels, and inner adds the last 64.
  for (int i = 0; i < 7; ++i) full += Path(64) + "\\";
  EXPECT_EQ(comtest::Get(HKEY_CLASSES_ROOT, full + inner, ""), "deepest");
  ASSERT_EQ(Apply(script.c_str(), FALSE), S_OK) << error_;
  EXPECT_FALSE(comtest::Exists(HKEY_CLASSES_ROOT, full + inner));
}

TEST_F(Registrar, FailureIsNotedForCallersThatOnlyGetTheResult) {
  // Drops any failure noted by an earlier test, since the first note is kept until it is taken and
  // would hide the one made here.
  qx::TakeRegistrationError();
  // The length is needed, or the string would end at the zero: 3 + 1 + 7 = 11.
  vars_["PRODUCT"] = std::string("Wyx\0Product", 11);
  EXPECT_EQ(Apply(kManagerScript, TRUE), DISP_E_EXCEPTION);
  EXPECT_EQ(error_, "line 15: invalid key name 'Wyx\\x00Product'") << "a zero byte would cut the name short";
  EXPECT_EQ(comtest::Dump(), "HKCR\nHKCU\n");

  vars_["PRODUCT"] = "Second failure";
  // This script does not use PRODUCT; it fails on its own empty path part. The note must still
  // hold the first failure.
  EXPECT_EQ(Apply("HKCR\n{\n  'a\\\\b'\n}\n", TRUE), DISP_E_EXCEPTION);
  EXPECT_EQ(qx::TakeRegistrationError(), "line 15: invalid key name 'Wyx\\x00Product'")
      << "the first failure since the last take";
  EXPECT_EQ(qx::TakeRegistrationError(), "") << "taking clears it";
  vars_["PRODUCT"] = "Wyx Product";
  EXPECT_EQ(Apply(kManagerScript, TRUE), S_OK) << error_;
  EXPECT_EQ(qx::TakeRegistrationError(), "") << "a success notes nothing";
}

}  // namespace
