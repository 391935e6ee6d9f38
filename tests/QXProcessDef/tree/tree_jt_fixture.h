#pragma once
// A process with an assembly and two parts, one of them linked to a JT
// file, and what a part's JT link reads back as.
#include <string>
#include <vector>

#include "com/creation.h"
#include "qxtest/procmodel.h"
#include "tree_fixture.h"

class TreeJtTest : public TreeEditTest {
 protected:
  void SetUp() override {
    TreeEditTest::SetUp();
    asmNode = b.Assembly(nullptr, "Asm");
    base = b.Part(asmNode, "Base");
    cover = b.Part(asmNode, "Cover", "cover.jt");
    Open();
  }
  static std::string Fixture(const std::string& name) {
    return std::string(QX_SOURCE_DIR) + "/tests/fixtures/jt/" + name;
  }
  // A part's string property, "(none)" when it has none.
  static std::string Property(IAPNode* part, const char* name) {
    CComPtr<IAPPropertyKey> key;
    QORCoCreateInstance(CLSID_APPropertyKey, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPropertyKey,
                        reinterpret_cast<void**>(&key));
    key->SetKey(name);
    CComPtr<IAPProperty> property;
    if (FAILED(As<IAPElement>(part)->GetProperty(key, &property)) || !property) return "(none)";
    CComPtr<IAPStringProperty> text = As<IAPStringProperty>(property.p);
    long size = 0;
    text->GetValueSize(&size);
    std::string value(static_cast<size_t>(size) + 1, '\0');
    text->GetValue(value.data(), size + 1);
    return value.c_str();
  }
  static void SetProperty(IAPNode* part, const char* name, const char* value) {
    qxtest::SetStringProperty(part, name, value);
  }
  static std::string JtFile(IAPNode* part) {
    char name[1024] = {};
    As<IAPPart>(part)->GetJtFileName(name, sizeof name);
    return name;
  }
  // "r g b", or "none" when no colour was set.
  static std::string Colour(IAPNode* part) {
    long set = 0;
    double c[3] = {};
    As<IAPPart>(part)->IsColorSet(&set);
    if (!set) return "none";
    As<IAPPart>(part)->GetColor(&c[0], &c[1], &c[2]);
    return std::to_string(c[0]).substr(0, 3) + " " + std::to_string(c[1]).substr(0, 3) + " " +
           std::to_string(c[2]).substr(0, 3);
  }
  // The first placement's translation as "x y z", or "none".
  static std::string Placement(IAPNode* part) {
    int count = 0;
    float* m = nullptr;
    As<IAPPart>(part)->GetInstanceTransforms(&count, &m);
    std::string out = "none";
    if (count > 0 && m)
      out = std::to_string(static_cast<int>(m[12])) + " " + std::to_string(static_cast<int>(m[13])) + " " +
            std::to_string(static_cast<int>(m[14]));
    CoTaskMemFree(m);
    return out;
  }
  long ItemType(const std::string& path) {
    QXTreeItemData* data = Tree().ItemData(Find(path));
    return data ? data->type : -1;
  }
  int Image(const std::string& path) {
    int image = -1, selected = -1;
    Tree().GetItemImage(Find(path), image, selected);
    return image;
  }
  CComPtr<IAPNode> asmNode, base, cover;
};
