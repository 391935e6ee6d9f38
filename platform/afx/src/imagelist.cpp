// Icons, bitmaps and image lists.
#include "afx/imagelist.h"

#include <map>

#include "afx/app.h"
#include "afx/dc.h"

namespace {

// Stands in for icons, bitmaps and image lists by keeping names instead of pixels. Icons and lists
// get made-up handles from one shared registry, which maps an icon handle to its name and a list
// handle to its CImageList. An image list is a vector of names whose positions are the image
// indexes; Add and Replace take each name from an icon, from a bitmap's frames or from what was
// drawn on the bitmap.
struct Icons {
  std::map<std::pair<HINSTANCE, UINT>, HICON> byResource;
  std::map<HICON, std::string> names;
  std::map<HIMAGELIST, CImageList*> lists;
  // Feeds both icon and list handles, so the two never share a value. Starting at 1 and shifting
  // by 4 gives 16, 32 and so on, never null.
  std::uintptr_t next = 1;
};

// The registry is never deleted, so an image list with static lifetime can still unregister itself
// while the program shuts down.
Icons& S() {
  static Icons* s = new Icons;
  return *s;
}

}  // namespace

HICON LoadIcon(HINSTANCE instance, UINT id) {
  const qx::afx::ImageTemplate* t = qx::afx::FindIcon(instance, id);
  if (!t) return nullptr;
  auto& s = S();
  // The instance is part of the key, so equal ids in two modules stay separate icons. Loading the
  // same one again returns the same handle.
  auto key = std::make_pair(instance, id);
  auto it = s.byResource.find(key);
  if (it != s.byResource.end()) return it->second;
  HICON h = reinterpret_cast<HICON>(s.next++ << 4);
  s.byResource[key] = h;
  s.names[h] = t->name;
  return h;
}

// Icons stay loaded as long as their resources, as shared icons do.
BOOL DestroyIcon(HICON icon) { return S().names.count(icon) ? TRUE : FALSE; }

// An empty name means an unknown handle; Add and Replace reject the icon on that basis.
std::string qx::afx::IconName(HICON icon) {
  auto it = S().names.find(icon);
  return it == S().names.end() ? std::string() : it->second;
}

HICON CWinApp::LoadIcon(UINT id) const { return ::LoadIcon(AfxFindResourceHandle(), id); }

// A missing resource leaves the bitmap as it was. Image lists accept a bitmap only once m_created
// is set.
BOOL CBitmap::LoadBitmap(UINT id) {
  const qx::afx::ImageTemplate* t = qx::afx::FindBitmap(AfxFindResourceHandle(), id);
  if (!t) return FALSE;
  m_name = t->name;
  m_width = t->width;
  m_height = t->height;
  m_frames = t->frames;
  m_created = true;
  return TRUE;
}
BOOL CBitmap::CreateCompatibleBitmap(CDC*, int width, int height) {
  // Zero sizes are accepted; only negative ones are refused.
  if (width < 0 || height < 0) return FALSE;
  m_width = width;
  m_height = height;
  m_name = "compatible";
  m_created = true;
  return TRUE;
}
BOOL CBitmap::CreateBitmap(int width, int height, UINT, UINT, const void*) {
  if (width < 0 || height < 0) return FALSE;
  m_width = width;
  m_height = height;
  m_name = "bitmap";
  m_created = true;
  return TRUE;
}

IMPLEMENT_DYNAMIC(CImageList, CObject)

CImageList::~CImageList() { DeleteImageList(); }

CImageList* CImageList::FromHandle(HIMAGELIST list) {
  auto it = S().lists.find(list);
  return it == S().lists.end() ? nullptr : it->second;
}

// The registry keeps a plain pointer to this object, which DeleteImageList removes again, also
// from the destructor. A list that already has a handle must be deleted before it can be created
// anew.
BOOL CImageList::Create(int cx, int cy, UINT, int, int) {
  if (m_hImageList || cx <= 0 || cy <= 0) return FALSE;
  m_hImageList = reinterpret_cast<HIMAGELIST>(S().next++ << 4);
  S().lists[m_hImageList] = this;
  m_cx = cx;
  m_cy = cy;
  return TRUE;
}

BOOL CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF mask) {
  CBitmap bitmap;
  // The bitmap has to load first, since its height becomes the image height.
  if (!bitmap.LoadBitmap(bitmapId) || !Create(cx, bitmap.m_height, ILC_MASK, 0, grow)) return FALSE;
  m_mask = mask;
  Add(&bitmap, mask);
  return TRUE;
}

BOOL CImageList::DeleteImageList() {
  if (!m_hImageList) return FALSE;
  // Erased while the handle is still known, so FromHandle cannot return a list that has been
  // deleted.
  S().lists.erase(m_hImageList);
  m_hImageList = nullptr;
  m_images.clear();
  return TRUE;
}

int CImageList::Add(HICON icon) {
  std::string name = qx::afx::IconName(icon);
  if (!m_hImageList || name.empty()) return -1;
  m_images.push_back(name);
  return static_cast<int>(m_images.size()) - 1;
}

// Returns the index of the first image added, or -1 for a list or bitmap that was not created.
int CImageList::Add(CBitmap* bitmap, CBitmap*) {
  if (!m_hImageList || !bitmap || !bitmap->m_created) return -1;
  int first = static_cast<int>(m_images.size());
  // A strip 64 wide with images of 16 gives 4 frames; one narrower than an image still counts as
  // 1. The handle check above ensures m_cx is not zero, as Create refuses such widths.
  int frames = std::max(1, bitmap->m_width / m_cx);
  // One picture drawn by the program is known by what it shows.
  if (std::string shows = bitmap->Shows(); frames == 1 && !shows.empty()) {
    m_images.push_back(shows);
    return first;
  }
  // Frames the resource does not describe get a numbered name, such as "bitmap#0".
  for (int i = 0; i < frames; ++i)
    m_images.push_back(static_cast<size_t>(i) < bitmap->m_frames.size() ? bitmap->m_frames[static_cast<size_t>(i)]
                                                                        : bitmap->m_name + "#" + std::to_string(i));
  return first;
}
int CImageList::Add(CBitmap* bitmap, COLORREF) { return Add(bitmap, static_cast<CBitmap*>(nullptr)); }

BOOL CImageList::Replace(int index, HICON icon) {
  std::string name = qx::afx::IconName(icon);
  if (index < 0 || index >= GetImageCount() || name.empty()) return FALSE;
  m_images[static_cast<size_t>(index)] = name;
  return TRUE;
}

// The whole bitmap becomes one image here; unlike Add, it is not split into frames.
BOOL CImageList::Replace(int index, CBitmap* bitmap, CBitmap*) {
  if (index < 0 || index >= GetImageCount() || !bitmap || !bitmap->m_created) return FALSE;
  const std::string shows = bitmap->Shows();
  m_images[static_cast<size_t>(index)] = shows.empty() ? bitmap->m_name : shows;
  return TRUE;
}

// An index of -1 empties the list but keeps its handle. Removing one image moves the later ones
// down, so after removing 1 the former image 2 is found at 1.
BOOL CImageList::Remove(int index) {
  if (!m_hImageList) return FALSE;
  if (index == -1) {
    m_images.clear();
    return TRUE;
  }
  if (index < 0 || index >= GetImageCount()) return FALSE;
  m_images.erase(m_images.begin() + index);
  return TRUE;
}

int CImageList::GetImageCount() const { return static_cast<int>(m_images.size()); }

// Without a handle, cx and cy are left unchanged.
BOOL CImageList::GetIconSize(int& cx, int& cy) const {
  if (!m_hImageList) return FALSE;
  cx = m_cx;
  cy = m_cy;
  return TRUE;
}
