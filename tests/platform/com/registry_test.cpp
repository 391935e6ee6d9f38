/*
 * Calls the registry functions directly and checks their results, sizes and error codes against an
 * in-memory hive. The fixture empties the hive before and after each test, and its helpers open
 * keys with full access and store raw bytes. Many tests are tables: a row gives the input and the
 * expected answer, and the loop below runs it. Others follow handles through deletion or a reset,
 * where the handle outlives its key. Dumps of the hive show that refused calls changed nothing.
 */
#include "com/registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hive_dump.h"

namespace {

class Registry : public ::testing::Test {
 protected:
  void SetUp() override { qx::ResetRegistry(); }
  void TearDown() override { qx::ResetRegistry(); }

  // A failure is recorded without ending the test, and the handle returned is then null. The
  // caller closes the handle.
  static HKEY Create(HKEY root, const char* path, DWORD* disposition = nullptr, REGSAM sam = KEY_ALL_ACCESS) {
    HKEY k = nullptr;
    EXPECT_EQ(RegCreateKeyEx(root, path, 0, nullptr, 0, sam, nullptr, &k, disposition), ERROR_SUCCESS) << path;
    return k;
  }
  // The bytes are passed as they are, without an added zero. A null name means the key's default
  // value.
  static LONG SetBytes(HKEY k, const char* name, DWORD type, const std::string& bytes) {
    return RegSetValueEx(k, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                         static_cast<DWORD>(bytes.size()));
  }
};

TEST_F(Registry, CreateMakesMissingKeysOnTheWayAndSaysWhetherItCreated) {
  DWORD disp = 0;
  HKEY k = Create(HKEY_CLASSES_ROOT, "A\\B\\C", &disp);
  EXPECT_EQ(disp, REG_CREATED_NEW_KEY);
  RegCloseKey(k);
  k = Create(HKEY_CLASSES_ROOT, "a\\b\\c", &disp);
  EXPECT_EQ(disp, REG_OPENED_EXISTING_KEY) << "key names ignore case";
  RegCloseKey(k);
  k = Create(HKEY_CLASSES_ROOT, "A\\B\\D", &disp);
  EXPECT_EQ(disp, REG_CREATED_NEW_KEY);
  RegCloseKey(k);

  HKEY b = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "a\\B", 0, KEY_READ, &b), ERROR_SUCCESS);
  char name[8];
  std::vector<std::string> names;
  // The index runs until the first result other than success, so the list holds the direct subkeys
  // only.
  for (DWORD i = 0; RegEnumKey(b, i, name, sizeof name) == ERROR_SUCCESS; ++i) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"C", "D"})) << "first spelling kept, ascending order";
  EXPECT_EQ(RegEnumKey(b, 2, name, sizeof name), ERROR_NO_MORE_ITEMS);
  // One byte has room for the zero but not for the letter.
  EXPECT_EQ(RegEnumKey(b, 0, name, 1), ERROR_MORE_DATA);
  RegCloseKey(b);

  EXPECT_FALSE(comtest::Exists(HKEY_CURRENT_USER, "A")) << "the roots are separate trees";
}

TEST_F(Registry, QueryFollowsTheBufferSizeProtocol) {
  HKEY k = Create(HKEY_CURRENT_USER, "Software\\Q");
  ASSERT_EQ(SetBytes(k, "text", REG_SZ, std::string("abc\0", 4)), ERROR_SUCCESS);
  ASSERT_EQ(SetBytes(k, "bare", REG_SZ, "abc"), ERROR_SUCCESS);
  ASSERT_EQ(SetBytes(k, "zeros", REG_SZ, std::string("a\0b", 3)), ERROR_SUCCESS);
  // Distinct bytes make the stored order visible: the value reads back as 04 03 02 01.
  DWORD n = 0x01020304;
  ASSERT_EQ(RegSetValueEx(k, "num", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&n), 4), ERROR_SUCCESS);
  ASSERT_EQ(SetBytes(k, "bin", REG_BINARY, std::string("\0\xff\0", 3)), ERROR_SUCCESS);
  // Set with a null name and read back below with an empty one; both mean the default value.
  ASSERT_EQ(SetBytes(k, nullptr, REG_SZ, std::string("dflt\0", 5)), ERROR_SUCCESS);

  struct Case {
    const char* name;
    DWORD buffer;  // 0xFFFF: null buffer (size asked)
    LONG rc;
    DWORD size;
    DWORD type;
    std::string bytes;  // what lands in the buffer on success
  } cases[] = {
      {"text", 0xFFFF, ERROR_SUCCESS, 4, REG_SZ, ""},                               // size asked: with the zero
      {"text", 4, ERROR_SUCCESS, 4, REG_SZ, std::string("abc\0", 4)},               // exact fit
      {"text", 3, ERROR_MORE_DATA, 4, REG_SZ, ""},                                  // no room for the zero
      {"bare", 8, ERROR_SUCCESS, 4, REG_SZ, std::string("abc\0", 4)},               // zero added when set without one
      {"zeros", 8, ERROR_SUCCESS, 4, REG_SZ, std::string("a\0b\0", 4)},             // embedded zero kept
      {"NUM", 4, ERROR_SUCCESS, 4, REG_DWORD, std::string("\x04\x03\x02\x01", 4)},  // value names ignore case
      {"num", 2, ERROR_MORE_DATA, 4, REG_DWORD, ""},
      {"bin", 3, ERROR_SUCCESS, 3, REG_BINARY, std::string("\0\xff\0", 3)},
      {"", 16, ERROR_SUCCESS, 5, REG_SZ, std::string("dflt\0", 5)},  // the default value
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " buffer " + std::to_string(c.buffer));
    BYTE buf[16];
    // A known fill shows whether a refused query wrote into the buffer.
    std::memset(buf, 0xAA, sizeof buf);
    // 99 is none of the expected types, so the check below proves the type is reported even when
    // the buffer is too small.
    DWORD size = c.buffer == 0xFFFF ? 0 : c.buffer, type = 99;
    LONG rc = RegQueryValueEx(k, c.name, nullptr, &type, c.buffer == 0xFFFF ? nullptr : buf, &size);
    EXPECT_EQ(rc, c.rc);
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(type, c.type);
    if (!c.bytes.empty()) {
      EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), c.bytes.size()), c.bytes);
    }
    if (rc == ERROR_MORE_DATA) {
      EXPECT_EQ(buf[0], 0xAA) << "a short buffer is left alone";
    }
  }
  BYTE buf[4];
  // A buffer without a size pointer is refused, because the call could not know how much fits.
  EXPECT_EQ(RegQueryValueEx(k, "text", nullptr, nullptr, buf, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegQueryValueEx(k, "absent", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
  RegCloseKey(k);
}

TEST_F(Registry, RefusesMalformedValues) {
  HKEY k = Create(HKEY_CURRENT_USER, "V");
  DWORD n = 1;
  // The three refusals in turn: a REG_DWORD of 2 bytes instead of 4, a type the hive does not
  // take, and a null pointer with a size of 4.
  EXPECT_EQ(RegSetValueEx(k, "d", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&n), 2), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegSetValueEx(k, "t", 0, 7, reinterpret_cast<const BYTE*>(&n), 4), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegSetValueEx(k, "n", 0, REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegEnumValue(k, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS)
      << "nothing was stored";
  RegCloseKey(k);
}

TEST_F(Registry, EnumeratesValuesInTheOrderFirstSet) {
  HKEY k = Create(HKEY_CLASSES_ROOT, "E");
  SetBytes(k, "zeta", REG_SZ, "1");
  SetBytes(k, "alpha", REG_SZ, "22");
  // Names ignore case, so this sets zeta again: index 0 keeps its place and its first spelling but
  // now holds 333.
  SetBytes(k, "ZETA", REG_SZ, "333");  // replaces, keeps its place
  char name[8];
  DWORD nameLen = sizeof name, type = 0, size = 0;
  // Null data with a size pointer asks for the size, 3 characters and the zero. The name length
  // goes in as room, 8, and comes back as 4, without the zero.
  ASSERT_EQ(RegEnumValue(k, 0, name, &nameLen, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(std::string(name), "zeta");
  EXPECT_EQ(nameLen, 4u);
  EXPECT_EQ(size, 4u);
  // Both buffers are one short: alpha needs 6 with its zero, and 22 needs 3. The call still
  // reports the data size wanted.
  nameLen = 5;
  BYTE data[2];
  size = sizeof data;
  EXPECT_EQ(RegEnumValue(k, 1, name, &nameLen, nullptr, &type, data, &size), ERROR_MORE_DATA);
  EXPECT_EQ(nameLen, 5u);
  EXPECT_EQ(size, 3u);
  // Asks for the name alone, so the error can come only from the name buffer.
  nameLen = 5;
  EXPECT_EQ(RegEnumValue(k, 1, name, &nameLen, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA)
      << "no room for the name's zero";
  EXPECT_EQ(RegEnumValue(k, 2, name, &nameLen, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  EXPECT_EQ(RegDeleteValue(k, "Zeta"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(k, "zeta"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(k);
}

TEST_F(Registry, DeleteKeyTakesTheSubtreeAndItsHandlesFailCleanly) {
  HKEY parent = Create(HKEY_CLASSES_ROOT, "P");
  HKEY child = Create(HKEY_CLASSES_ROOT, "P\\Q\\R");
  SetBytes(child, "v", REG_SZ, "x");
  HKEY keep = Create(HKEY_CLASSES_ROOT, "Keep");

  // Deletes Q and R below it through another spelling while child is still open on R. P itself
  // stays.
  ASSERT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "p\\q"), ERROR_SUCCESS);
  EXPECT_FALSE(comtest::Exists(HKEY_CLASSES_ROOT, "P\\Q"));
  EXPECT_TRUE(comtest::Exists(HKEY_CLASSES_ROOT, "P"));
  BYTE buf[4];
  DWORD size = sizeof buf;
  EXPECT_EQ(RegQueryValueEx(child, "v", nullptr, nullptr, buf, &size), ERROR_KEY_DELETED);
  EXPECT_EQ(SetBytes(child, "v", REG_SZ, "y"), ERROR_KEY_DELETED);
  // The same path now leads to a new key. The old handle stays tied to the deleted one, so its
  // write fails and the new key has no value v.
  HKEY again = Create(HKEY_CLASSES_ROOT, "P\\Q\\R");
  EXPECT_EQ(SetBytes(child, "v", REG_SZ, "y"), ERROR_KEY_DELETED) << "a new key of the same name is another key";
  EXPECT_EQ(comtest::Get(HKEY_CLASSES_ROOT, "P\\Q\\R", "v"), "<missing>");
  // The handle remains open after its key is gone and still has to be closed.
  EXPECT_EQ(RegCloseKey(child), ERROR_SUCCESS);

  // Deleting through the key's own handle.
  EXPECT_EQ(RegDeleteKey(parent, nullptr), ERROR_SUCCESS);
  EXPECT_FALSE(comtest::Exists(HKEY_CLASSES_ROOT, "P"));
  // P was deleted with its subtree, and the key behind this handle went with it.
  EXPECT_EQ(RegDeleteKey(again, nullptr), ERROR_KEY_DELETED);
  EXPECT_TRUE(comtest::Exists(HKEY_CLASSES_ROOT, "Keep"));
  RegCloseKey(parent);
  RegCloseKey(again);
  RegCloseKey(keep);
}

TEST_F(Registry, AnswersTheErrorCodes) {
  HKEY ro = nullptr;
  RegCloseKey(Create(HKEY_CURRENT_USER, "RO"));
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "RO", 0, KEY_READ, &ro), ERROR_SUCCESS);
  HKEY w = Create(HKEY_CURRENT_USER, "W");
  // Closed at once, to give a handle that was valid once, unlike bogus, which was never handed
  // out.
  HKEY closed = Create(HKEY_CURRENT_USER, "C");
  RegCloseKey(closed);
  HKEY bogus = reinterpret_cast<HKEY>(std::uintptr_t{0x1234});
  // Starts as a non-null value, so the null check after the table shows that a failing call
  // cleared it.
  HKEY out = reinterpret_cast<HKEY>(std::uintptr_t{1});
  const BYTE x[] = {'x', 0};

  // The calls run while the array is being filled, in the order written, and the loop only
  // compares. Rows may therefore share out and the handles opened above, which must stay open
  // until then.
  struct Case {
    const char* what;
    LONG got;
    LONG want;
  } cases[] = {
      {"open a missing key", RegOpenKeyEx(HKEY_CURRENT_USER, "nope\\deeper", 0, KEY_READ, &out), ERROR_FILE_NOT_FOUND},
      {"use a handle never given", RegSetValueEx(bogus, "a", 0, REG_SZ, x, 2), ERROR_INVALID_HANDLE},
      {"use a closed handle", RegSetValueEx(closed, "a", 0, REG_SZ, x, 2), ERROR_INVALID_HANDLE},
      {"close twice", RegCloseKey(closed), ERROR_INVALID_HANDLE},
      {"write through a read handle", RegSetValueEx(ro, "a", 0, REG_SZ, x, 2), ERROR_ACCESS_DENIED},
      {"create under a read handle", RegCreateKeyEx(ro, "sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &out, nullptr),
       ERROR_ACCESS_DENIED},
      {"delete its own key through a read handle", RegDeleteKey(ro, nullptr), ERROR_ACCESS_DENIED},
      {"delete a root", RegDeleteKey(HKEY_CLASSES_ROOT, ""), ERROR_ACCESS_DENIED},
      {"delete a path of separators", RegDeleteKey(w, "\\\\"), ERROR_INVALID_PARAMETER},
      {"delete a missing key", RegDeleteKey(HKEY_CLASSES_ROOT, "nope"), ERROR_FILE_NOT_FOUND},
      {"no out pointer", RegOpenKeyEx(HKEY_CURRENT_USER, "RO", 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_EQ(out, nullptr) << "a failed open leaves no handle";
  EXPECT_TRUE(comtest::Exists(HKEY_CURRENT_USER, "RO"));
  EXPECT_FALSE(comtest::Exists(HKEY_CURRENT_USER, "RO\\sub"));
  EXPECT_TRUE(comtest::Exists(HKEY_CURRENT_USER, "W")) << "a path of separators does not name the key itself";
  RegCloseKey(ro);
  RegCloseKey(w);
}

TEST_F(Registry, ResetEmptiesTheHiveAndInvalidatesHandles) {
  HKEY k = Create(HKEY_CLASSES_ROOT, "Gone");
  qx::ResetRegistry();
  EXPECT_EQ(comtest::Dump(), "HKCR\nHKCU\n");
  // After a reset the handle is unknown, so even closing it fails. A handle to a deleted key, in
  // contrast, can still be closed.
  EXPECT_EQ(RegCloseKey(k), ERROR_INVALID_HANDLE);
}

// A key path of n names.
std::string Path(std::size_t n, const std::string& name = "k") {
  // Path(3, "b") gives b\b\b. The first name is already there, so the loop starts at 1.
  std::string p = name;
  for (std::size_t i = 1; i < n; ++i) p += "\\" + name;
  return p;
}

TEST_F(Registry, RefusesKeysBeyondTheHiveLimits) {
  const std::string e = "\xc3\xa9";  // one character in two bytes
  // 255 characters take 510 bytes here, so the name limit has to count characters, not bytes.
  std::string wide255, wide256;
  for (int i = 0; i < 255; ++i) wide255 += e;
  wide256 = wide255 + e;
  struct Case {
    const char* what;
    // 0 starts at the root. The limit counts the whole depth and not just the path given: 500 + 12
    // = 512 passes, 500 + 13 = 513 does not.
    std::size_t from;  // depth of the key the path starts at
    std::string path;
    LONG result;
  } cases[] = {
      {"512 levels", 0, Path(512), ERROR_SUCCESS},
      {"513 levels", 0, Path(513), ERROR_INVALID_PARAMETER},
      {"to 512 from below the root", 500, Path(12), ERROR_SUCCESS},
      {"past 512 from below the root", 500, Path(13), ERROR_INVALID_PARAMETER},
      {"name of 255", 0, "a\\" + std::string(255, 'n'), ERROR_SUCCESS},
      {"name of 256", 0, "a\\" + std::string(256, 'n'), ERROR_INVALID_PARAMETER},
      {"255 characters in 510 bytes", 0, wide255, ERROR_SUCCESS},
      {"256 characters", 0, wide256, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qx::ResetRegistry();
    HKEY base = HKEY_CURRENT_USER;
    if (c.from) base = Create(HKEY_CURRENT_USER, Path(c.from, "b").c_str());
    // Taken after the base key is made, so a refused path must leave exactly this state, with none
    // of its upper keys created.
    const std::string before = comtest::Dump();
    HKEY k = nullptr;
    EXPECT_EQ(RegCreateKeyEx(base, c.path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), c.result);
    if (c.result == ERROR_SUCCESS) {
      EXPECT_NE(k, nullptr);
      RegCloseKey(k);
    } else {
      EXPECT_EQ(k, nullptr);
      EXPECT_EQ(comtest::Dump(), before) << "nothing on the way is created";
    }
    // Only a handle opened here is closed; otherwise base is the predefined root.
    if (c.from) RegCloseKey(base);
  }
}

}  // namespace
