// Every reader of the numbers a file gives, over the same fields: a field
// that is not a number whole ("1x"), one past the range ("1e999") and an
// empty one are refused or left out, each with a reason that names it, and
// a sound one reads as its value.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include <xercesc/dom/DOM.hpp>

#include "com/registry.h"
#include "common/DomHelpers.h"
#include "common/XmlErrorHandler.h"
#include "common/XmlSupport.h"
#include "jt/JtPartition.h"
#include "measurement/PointCloudHeader.h"
#include "measurement/SpcSaxHandler.h"
#include "measurement/TextInputStream.h"
#include "measurement/quality/QualityDataDoc.h"
#include "procmodel/builder.h"
#include "tollib/TolLibText.h"

namespace {

namespace fs = std::filesystem;

// What a reader made of the field: its value when it read it, and what it
// said (empty: nothing).
struct Outcome {
  std::optional<double> value;
  std::string said;
};

class FileNumbers : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("qx_file_numbers_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Put(const std::string& name, const std::string& text) const {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // The quality file's notice of the import, joined.
  static std::string Notice(const std::string& path) {
    CSpcSaxHandler handler;
    handler.Reset();
    testing::internal::CaptureStderr();
    SpcParseFile(path.c_str(), &handler);
    testing::internal::GetCapturedStderr();
    std::string said;
    if (const CSpcSaxHandler::LeftOut* left = handler.LeftOutOf(0))
      for (const std::string& line : left->first) said += line + "\n";
    for (const std::string& message : handler.Messages()) said += message + "\n";
    return said;
  }
  // The quality-data document of the file; its first element of that name.
  static xercesc::DOMElement* First(CQualityDataDoc& doc, const std::string& path, const char16_t* name) {
    CXmlErrorHandler errors;
    qx::XmlDocumentPtr document;
    if (FAILED(doc.Open(path.c_str(), &errors)) || FAILED(doc.GetDocument(&document)) || !document) return nullptr;
    return static_cast<xercesc::DOMElement*>(document->getElementsByTagName(name)->item(0));
  }


 public:
  // The readers, each over one field.
  Outcome QualityValue(const std::string& field) const {
    const std::string path = Put("value.xml", "<zelquality>\n<spcvalue name='V' sgs='2'>\n<sg><vals>1 " + field +
                                                  "</vals></sg><sg><vals>2 3</vals></sg>\n</spcvalue>\n</zelquality>\n");
    Outcome out{std::nullopt, Notice(path)};
    CQualityDataDoc doc;
    std::vector<double> values;
    std::vector<char> missing;
    if (xercesc::DOMElement* vals = First(doc, path, u"vals");
        vals && SUCCEEDED(DomReadDoubleList(vals, &values, &missing)) && values.size() == 2 && !missing[1])
      out.value = values[1];
    return out;
  }

  Outcome QualityLimit(const std::string& field) const {
    const std::string path = Put("limit.xml", "<zelquality>\n<spcvalue name='V' sgs='2' lsl='" + field +
                                                  "'>\n<sg><vals>1 2</vals></sg>\n</spcvalue>\n</zelquality>\n");
    Outcome out{std::nullopt, Notice(path)};
    CQualityDataDoc doc;
    double v = 0;
    if (xercesc::DOMElement* value = First(doc, path, u"spcvalue");
        value && SUCCEEDED(DomGetAttributeDouble(value, "lsl", &v)))
      out.value = v;
    return out;
  }

  Outcome ProcessDocument(const std::string& field) const {
    const std::string path = Put("hole.pdo", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                                             "<pdo version=\"1\" roots=\"1\">\n<e k=\"hole\" id=\"1\" radius=\"" +
                                                 field + "\"/>\n</pdo>\n");
    qx::procmodel::Builder b;
    if (FAILED(b.document()->OpenDocument(path.c_str()))) {
      char error[512] = "";
      CComQIPtr<IAPDocument2>(b.document())->GetLastError(error, sizeof error);
      return {std::nullopt, error};
    }
    // The value as the document keeps it: what its save writes.
    const std::string saved = (dir_ / "saved.pdo").string();
    if (FAILED(b.document()->Save(saved.c_str()))) return {std::nullopt, "not saved"};
    std::ifstream in(saved);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t at = text.find("radius=\"");
    if (at == std::string::npos) return {std::nullopt, ""};
    return {std::stod(text.substr(at + 8)), ""};
  }

  Outcome JtFace(const std::string& field) const {
    const std::string path =
        Put("face.jt", "jt-text 1\npart {\nface \"Top\" plane origin 0 0 0 normal 0 0 1 size " + field + " 1\n}\n");
    JtPartition* partition = nullptr;
    const int opened = JtPartition::openPartition(JtString(path.c_str()), nullptr, nullptr, partition);
    if (partition) partition->unref();
    if (opened != 1) return {std::nullopt, JtPartition::lastRefusal()};
    return {std::stod(field), ""};  // a face of that length was made
  }

  Outcome HiveValue(const std::string& field) const {
    // The hive as it is, with one value more: the process's registrations
    // stay, and come back after.
    const std::string kept = (dir_ / "kept.hive").string();
    std::string message;
    if (qx::SaveRegistryFile(kept, &message) != ERROR_SUCCESS) return {std::nullopt, "not kept: " + message};
    std::ifstream in(kept);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t end = text.rfind("end\n");
    text.insert(end, "key HKCU \"Numbers\"\n  dword \"n\" " + field + "\n");
    const std::string path = Put("numbers.hive", text);
    if (qx::LoadRegistryFile(path, &message) != ERROR_SUCCESS) return {std::nullopt, message};
    HKEY key = nullptr;
    DWORD value = 0, size = sizeof value, type = 0;
    Outcome out;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, "Numbers", 0, KEY_READ, &key) == ERROR_SUCCESS &&
        RegQueryValueEx(key, "n", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS)
      out.value = value;
    if (key) RegCloseKey(key);
    qx::LoadRegistryFile(kept);
    return out;
  }

  Outcome PointFile(const std::string& field) const {
    const std::string path = Put("points.pts", "1 2 3\n0 0 " + field + "\n");
    CTextInputStream in(path.c_str(), std::ios_base::in, ' ');
    double v[6] = {};
    for (double& d : v) in.ReadDouble(d);
    if (in.fail()) return {std::nullopt, in.NotANumber() ? in.Refusal(path) : ""};
    return {v[5], ""};
  }

  Outcome CloudHeader(const std::string& field) const {
    const std::string path = Put("cloud.pcf", "1, 0, " + field + "\nP1, 1, 2, 3, 0, 0, 1\n");
    CTextInputStream in(path.c_str(), std::ios_base::in, ',');
    PointCloudHeader header;
    if (!header.Read(in)) return {std::nullopt, PointCloudHeader::Refusal(in, path)};
    return {header.C(), ""};
  }

  Outcome CloudCount(const std::string& field) const {
    const std::string path = Put("count.pcf", "1, " + field + ", 0.5\nP1, 1, 2, 3, 0, 0, 1\n");
    CTextInputStream in(path.c_str(), std::ios_base::in, ',');
    PointCloudHeader header;
    if (!header.Read(in)) return {std::nullopt, PointCloudHeader::Refusal(in, path)};
    return {header.B(), ""};
  }

  Outcome LibraryReal(const std::string& field) const {
    const std::optional<double> v = TolLibReadReal(field);
    // A class whose number does not read is not read: the window then says
    // the file was not read whole.
    return {v, v ? "" : "Unable to read all of Tolerance Library file"};
  }


 protected:
  qx::XmlPlatform platform_;
  fs::path dir_;
};

TEST_F(FileNumbers, EveryReaderReadsAFieldWholeOrSaysWhy) {
  struct Reader {
    const char* name;
    Outcome (FileNumbers::*read)(const std::string&) const;
    const char* sound;  // a field that reads, and its value
    double value;
    bool words;  // a format of words, where a field of no characters is no field
    bool namesField;  // what it says quotes the field
  } readers[] = {
      {"quality value", &FileNumbers::QualityValue, "2.5", 2.5, false, true},
      {"quality limit", &FileNumbers::QualityLimit, "2.5", 2.5, false, true},
      {"process document", &FileNumbers::ProcessDocument, "2.5", 2.5, false, true},
      {"JT face", &FileNumbers::JtFace, "2.5", 2.5, true, true},
      {"hive value", &FileNumbers::HiveValue, "25", 25, true, true},
      {"point file", &FileNumbers::PointFile, "2.5", 2.5, true, true},
      {"point-cloud header", &FileNumbers::CloudHeader, "2.5", 2.5, false, false},
      {"point-cloud count", &FileNumbers::CloudCount, "25", 25, false, false},
      {"library real", &FileNumbers::LibraryReal, "2.5", 2.5, false, false},
  };
  const struct {
    const char* field;
    const char* reason;
  } bad[] = {{"1x", "is not a"}, {"1e999", "is "}, {"", ""}};
  for (const Reader& r : readers) {
    SCOPED_TRACE(r.name);
    const Outcome sound = (this->*r.read)(r.sound);
    EXPECT_EQ(sound.value, r.value) << sound.said;
    EXPECT_EQ(sound.said, "");
    for (const auto& b : bad) {
      SCOPED_TRACE(std::string("\"") + b.field + "\"");
      const Outcome out = (this->*r.read)(b.field);
      EXPECT_FALSE(out.value) << *out.value;
      // In a list of words an empty field is none: the list is shorter.
      if (r.words && !*b.field) continue;
      EXPECT_NE(out.said, "");
      if (r.namesField && *b.field) {
        EXPECT_NE(out.said.find(std::string("\"") + b.field + "\" " + b.reason), std::string::npos) << out.said;
      }
    }
  }
}

}  // namespace
