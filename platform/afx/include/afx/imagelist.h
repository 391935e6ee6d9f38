#pragma once
// Image lists and the icon and bitmap handles they are filled from. An
// image is known by the name of the resource it came from.
#include <string>
#include <vector>

#include "afx/msg.h"
#include "afx/object.h"

class CBitmap;

// Icons of a module's resources: one handle per (resource module, id).
HICON LoadIcon(HINSTANCE instance, UINT id);
BOOL DestroyIcon(HICON icon);

namespace qx::afx {
// The name of the icon or bitmap behind a handle ("" for none).
std::string IconName(HICON icon);
}  // namespace qx::afx

class CImageList : public CObject {
  DECLARE_DYNAMIC(CImageList)

 public:
  CImageList() = default;
  ~CImageList() override;
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  HIMAGELIST m_hImageList = nullptr;
  HIMAGELIST GetSafeHandle() const { return m_hImageList; }
  static CImageList* FromHandle(HIMAGELIST list);

  BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
  // From a bitmap of the current resource module cut into square images
  // cx wide; mask is the transparent colour.
  BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask);
  BOOL DeleteImageList();
  // Return the new image's index, or -1 (null icon, no list).
  int Add(HICON icon);
  int Add(CBitmap* bitmap, CBitmap* mask);
  int Add(CBitmap* bitmap, COLORREF mask);
  BOOL Replace(int index, HICON icon);
  BOOL Replace(int index, CBitmap* bitmap, CBitmap* mask);
  BOOL Remove(int index);
  int GetImageCount() const;
  BOOL GetIconSize(int& cx, int& cy) const;
  // The image names in order.
  const std::vector<std::string>& ImageNames() const { return m_images; }
  COLORREF MaskColour() const { return m_mask; }

 private:
  std::vector<std::string> m_images;
  int m_cx = 0;
  int m_cy = 0;
  COLORREF m_mask = 0;
};
