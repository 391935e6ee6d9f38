#pragma once
// A B-rep of the JT toolkit: reference counted by ref and unref, deleted at
// the last unref. The process model takes it as an IUnknown (AddRef and
// Release are ref and unref). Only planar faces exist so far; tests make
// them with MakePlanarFace.
#include <array>

#include "com/unknown.h"

class JtBrep;
QX_DEFINE_IID(JtBrep, "{6A7B1E20-3C4D-4E5F-8A9B-0C1D2E3F4A5B}");

class JtBrep final : public IUnknown {
 public:
  // A rectangular planar face of length by width around origin, normal to
  // normal; one reference, the caller's.
  static JtBrep* MakePlanarFace(const double origin[3], const double normal[3], double length, double width) {
    return new JtBrep(origin, normal, length, width);
  }

  void ref() { ++m_count; }
  void unref() {
    if (--m_count == 0) delete this;
  }
  int refCount() const { return m_count; }

  bool IsPlanar() const { return true; }
  const std::array<double, 3>& Origin() const { return m_origin; }
  const std::array<double, 3>& Normal() const { return m_normal; }
  double Length() const { return m_length; }
  double Width() const { return m_width; }

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_JtBrep) {
      ref();
      *ppv = this;
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override {
    ref();
    return static_cast<ULONG>(m_count);
  }
  ULONG Release() override {
    int left = m_count - 1;
    unref();
    return static_cast<ULONG>(left);
  }

 private:
  JtBrep(const double origin[3], const double normal[3], double length, double width)
      : m_origin{origin[0], origin[1], origin[2]},
        m_normal{normal[0], normal[1], normal[2]},
        m_length(length),
        m_width(width) {}
  ~JtBrep() = default;

  int m_count = 1;
  std::array<double, 3> m_origin;
  std::array<double, 3> m_normal;
  double m_length;
  double m_width;
};
