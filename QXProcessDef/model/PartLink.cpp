/*
 * Takes a part's JT link into memory and writes it to a part: the file, the instance placements,
 * two name properties, the colour and the transparency. Read fills the members the writers use,
 * and it stops at the first failure with some of them already replaced, so write only after a Read
 * that succeeded. The colour is written by a call of its own, and ColourIn tells whether a part
 * already has it.
 */
#include "model/PartLink.h"

#include <string>

#include "com/creation.h"
#include "common/ComObjects.h"
#include "model/ModelLookup.h"

namespace {

// The position here is also the index into m_keys and m_names, so kNames must match the number of
// entries.
constexpr const char* kNameKeys[] = {"JtAssemblyFileName", "JtInstanceName"};

// A string property of that value and persistence, ready to be set.
HRESULT MakeText(const CString& value, long persistent, IAPProperty** made) {
  CComPtr<IAPStringProperty> text = qx::MakeOrThrow<IAPStringProperty>(CLSID_APStringProperty);
  if (!text || FAILED(qx::ThrowIfOutOfMemory(text->SetValue(value))) || FAILED(text->SetPersistanceFlag(persistent)))
    return E_FAIL;
  CComQIPtr<IAPProperty> property(text.p);
  if (!property) return E_FAIL;
  *made = property.Detach();
  return S_OK;
}

}  // namespace

HRESULT PartLink::Read(IAPPart* part, bool asCopy) {
  CComQIPtr<IAPElement> element(part);
  if (!part || !element ||
      FAILED(ReadWhole([&](char* b, long n) { return part->GetJtFileName(b, n); }, &m_jtFile)))
    return E_FAIL;
  float* matrices = nullptr;
  int count = 0;
  if (FAILED(qx::ThrowIfOutOfMemory(part->GetInstanceTransforms(&count, &matrices)))) return E_FAIL;
  // Frees the matrices on every way out below, including an exception thrown for want of memory.
  struct Freed {
    float* memory;
    ~Freed() { CoTaskMemFree(memory); }
  } freed{matrices};
  m_instances = matrices && count > 0 ? count : 0;
  // Sixteen floats for each instance, so 3 instances copy 48; with none the list is empty.
  m_placements.assign(matrices, matrices + static_cast<std::size_t>(m_instances) * 16);
  for (int i = 0; i < kNames; ++i) {
    m_keys[i] = qx::MakeOrThrow<IAPPropertyKey>(CLSID_APPropertyKey);
    if (!m_keys[i] || FAILED(qx::ThrowIfOutOfMemory(m_keys[i]->SetKey(kNameKeys[i])))) return E_FAIL;
    CComPtr<IAPProperty> property;
    // None under the key: the part has no such name.
    if (FAILED(qx::ThrowIfOutOfMemory(element->GetProperty(m_keys[i], &property))) || !property) continue;
    CComQIPtr<IAPStringProperty> text(property.p);
    CString value;
    // A copy's names keep this 1; otherwise the flag is read from the source property.
    long persistent = 1;
    if (!text || FAILED(ReadWhole([&](char* b, long n) { return text->GetValue(b, n); }, &value)) ||
        (!asCopy && FAILED(property->GetPersistanceFlag(&persistent))) ||
        FAILED(MakeText(value, persistent, &m_names[i])))
      return E_FAIL;
  }
  long colourSet = 0;
  if (FAILED(part->IsColorSet(&colourSet)) || FAILED(part->GetColor(&m_colour[0], &m_colour[1], &m_colour[2])) ||
      FAILED(part->GetTransparency(&m_transparency)))
    return E_FAIL;
  m_colourSet = colourSet != 0;
  return S_OK;
}

HRESULT PartLink::WriteAllButColour(IAPPart* part, bool namesWhole) const {
  CComQIPtr<IAPElement> element(part);
  if (!element || FAILED(part->SetJtFileName(m_jtFile)) ||
      FAILED(part->SetInstanceTransforms(m_instances, m_placements.data())))
    return E_FAIL;
  // A name the source did not have is passed on as null only when namesWhole is set; otherwise the
  // target's own property is left alone.
  for (int i = 0; i < kNames; ++i)
    if ((m_names[i] || namesWhole) && FAILED(element->SetProperty(m_keys[i], m_names[i]))) return E_FAIL;
  return part->SetTransparency(m_transparency);
}

HRESULT PartLink::WriteColour(IAPPart* part) const { return part->SetColor(m_colour[0], m_colour[1], m_colour[2]); }

bool PartLink::ColourIn(IAPPart* part) const {
  long set = 0;
  double now[3] = {};
  // A part with no colour set gives false whatever the stored values are, and so does a failed
  // read.
  return SUCCEEDED(part->IsColorSet(&set)) && set && SUCCEEDED(part->GetColor(&now[0], &now[1], &now[2])) &&
         now[0] == m_colour[0] && now[1] == m_colour[1] && now[2] == m_colour[2];
}
