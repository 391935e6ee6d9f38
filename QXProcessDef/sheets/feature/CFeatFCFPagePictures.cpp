// The frame pictures: every frame drawn in frame notation into an image of
// the frame list, cell by cell, on a white bitmap.
#include <algorithm>
#include <cstdio>

#include "afx/controls.h"
#include "sheets/feature/CFeatFCFPage.h"
#include "sheets/feature/FeatSheetResources.h"
#include "tolerance/CFcfModel.h"

using namespace qx::tolerance;
using qx::sheets::IDB_FCF_DATUM_MODIFIER;
using qx::sheets::IDB_FCF_MATERIAL;
using qx::sheets::IDB_FCF_PICTURE_SYMBOLS;
using qx::sheets::IDB_FCF_ZONE;

namespace {
// Paints each frame, working or stored, as a row of boxed cells in an image for the frame list.
// OnCreate loads the symbol bitmaps, and CreatePictureList must then make the memory DC, the font
// and the blank images before anything can be drawn. DrawFramePicture wraps the chosen frame in a
// FrameView and DrawFrame paints it cell by cell. m_nX and m_nY are the shared drawing position:
// text and symbols move m_nX on, and DrawCell boxes what was drawn since the cell began.
constexpr COLORREF kWhite = RGB(255, 255, 255);
// Three rows of this height end at 48, inside the picture height of 50 set in CreatePictureList.
constexpr int kCellHeight = 16;
}  // namespace

// Lets the cell methods draw working and stored frames alike. It owns nothing: the pointers lead
// into the model, so a view must not outlive the call that fills it. Lookups use find, so drawing
// adds no ids to the maps.
struct CFeatFCFPage::FrameView {
  const CFcfModel::ValueMap* values = nullptr;
  const CFcfModel::TextMap* texts = nullptr;
  std::array<const CFcfModel::TextMap*, kFcfDatumSlots> labels{};
  std::array<int, kFcfDatumSlots> counts{};

  // Ids the frame does not hold count as hidden.
  int Value(int id) const {
    auto it = values->find(id);
    return it == values->end() ? -1 : it->second;
  }
  CString Text(int id) const {
    auto it = texts->find(id);
    return it == texts->end() ? CString() : it->second;
  }
  CString Label(int slot, int i) const {
    auto it = labels[slot]->find(i);
    return it == labels[slot]->end() ? CString() : it->second;
  }
};

int CFeatFCFPage::OnCreate(LPCREATESTRUCT create) {
  if (CPropertyPage::OnCreate(create) == -1) return -1;
  m_ilCharacteristics.Create(qx::sheets::IDB_FCF_CHARACTERISTICS, 32, 10, kWhite);
  m_ilZone.Create(IDB_FCF_ZONE, 16, 2, kWhite);
  m_ilMaterial.Create(IDB_FCF_MATERIAL, 16, 2, kWhite);
  m_ilDatumModifier.Create(IDB_FCF_DATUM_MODIFIER, 16, 2, kWhite);
  // DrawSymbol copies from plain bitmaps, so three of the resources above are loaded a second time
  // in that form. It skips a bitmap that has no handle.
  m_bmPictureSymbols.LoadBitmap(IDB_FCF_PICTURE_SYMBOLS);
  m_bmZone.LoadBitmap(IDB_FCF_ZONE);
  m_bmMaterial.LoadBitmap(IDB_FCF_MATERIAL);
  m_bmDatumModifier.LoadBitmap(IDB_FCF_DATUM_MODIFIER);
  return 0;
}

void CFeatFCFPage::CreatePictureList(CFcfModel& model) {
  auto* list = dynamic_cast<CComboBoxEx*>(GetDlgItem(IDC_FCF_FRAME_LIST));
  if (!list) return;
  RECT r{};
  list->GetClientRect(&r);
  m_nPictureWidth = r.right - r.left - 25;
  m_nPictureHeight = 50;
  m_pMemDC = std::make_unique<CDC>();
  m_pMemDC->CreateCompatibleDC(nullptr);
  CBitmap white;
  white.CreateBitmap(m_nPictureWidth, m_nPictureHeight, 1, static_cast<UINT>(m_nBitsPerPixel), nullptr);
  CBitmap* old = m_pMemDC->SelectObject(&white);
  m_pMemDC->PatBlt(0, 0, m_nPictureWidth, m_nPictureHeight, WHITENESS);
  // Deselected before it goes to the image list, because a GDI bitmap can be selected into only
  // one device context at a time.
  m_pMemDC->SelectObject(old);
  m_ilPictures.DeleteImageList();
  m_ilPictures.Create(m_nPictureWidth, m_nPictureHeight, ILC_COLOR8, 0, model.m_frameCount);
  // Image 0 is for the working frame and one more for each slot. They are all added now because
  // Replace in DrawFrame needs an existing index.
  for (int i = 0; i < 1 + kFcfFrameSlots; ++i) m_ilPictures.Add(&white, static_cast<CBitmap*>(nullptr));
  if (!m_pSymbolFont) {
    m_pSymbolFont = std::make_unique<CFont>();
    m_pSymbolFont->CreateFont(14, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  }
  list->SetImageList(&m_ilPictures);
  list->ResetContent();
  COMBOBOXEXITEM item;
  item.mask = CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
  item.iItem = 0;
  item.iImage = item.iSelectedImage = 0;
  list->InsertItem(&item);
  list->SetCurSel(0);
}

// Picture 0 reads the working values, so unsaved changes show there. Picture n reads slot n - 1 as
// SaveSlot last left it, so a slot must be saved before its picture is redrawn.
void CFeatFCFPage::DrawFramePicture(int picture) {
  CFcfModel* model = GetFcfModel();
  if (!model || picture < 0 || picture > kFcfFrameSlots) return;
  FrameView frame;
  if (picture == 0) {
    frame.values = &model->m_controlValues;
    frame.texts = &model->m_controlTexts;
    for (int i = 0; i < kFcfDatumSlots; ++i) {
      frame.labels[i] = &model->m_rowDatumLabels[i];
      frame.counts[i] = model->m_rowDatumCounts[i];
    }
  } else {
    const int slot = picture - 1;
    frame.values = &model->m_frameValues[slot];
    frame.texts = &model->m_frameTexts[slot];
    for (int i = 0; i < kFcfDatumSlots; ++i) {
      frame.labels[i] = &model->m_frameDatumLabels[i][slot];
      frame.counts[i] = model->m_frameDatumCounts[i][slot];
    }
  }
  DrawFrame(*model, frame, picture);
}

void CFeatFCFPage::DrawFrame(CFcfModel& model, const FrameView& frame, int picture) {
  if (!m_pMemDC || !m_ilPictures.GetSafeHandle()) return;
  CBitmap bitmap;
  bitmap.CreateBitmap(m_nPictureWidth, m_nPictureHeight, 1, static_cast<UINT>(m_nBitsPerPixel), nullptr);
  CBitmap* oldBitmap = m_pMemDC->SelectObject(&bitmap);
  m_pMemDC->PatBlt(0, 0, m_nPictureWidth, m_nPictureHeight, WHITENESS);
  m_nX = 0;
  m_nY = 0;
  if (picture >= 1) {
    char number[32];
    const bool current = picture - 1 == model.m_controlValues[IDC_FCF_FRAME_LIST];
    std::snprintf(number, sizeof number, current ? "(%d)*   " : "(%d)     ", picture);
    DrawPictureText(number);
  }
  // Taken after the number, so that lower rows line up under the first characteristic and not
  // under the number.
  const int start = m_nX;
  const bool composite = frame.Value(IDC_FCF_COMPOSITE) == 1;
  const bool multi = frame.Value(IDC_FCF_MULTI_SEGMENT) == 1;
  const bool additional = frame.Value(IDC_FCF_ADDITIONAL) == 1;

  // A composite frame has one characteristic cell across both rows, from 0 to 32 with the symbol
  // at 9; otherwise the cell ends at 16 and the symbol sits at 1.
  DrawCharacteristic(frame, 1, composite ? m_nY + 9 : m_nY + 1, composite ? 2 * kCellHeight : kCellHeight);
  const int characteristicEnd = m_nX;
  DrawToleranceCell(frame, 1, false);
  DrawDatumCells(frame, 1);
  if (composite) {
    m_nX = characteristicEnd;
    m_nY += kCellHeight;
    DrawToleranceCell(frame, 2, true);
    DrawDatumCells(frame, 2);
  } else if (multi) {
    m_nX = start;
    m_nY += kCellHeight;
    DrawCharacteristic(frame, 2, m_nY + 1, m_nY + kCellHeight);
    DrawToleranceCell(frame, 2, true);
    DrawDatumCells(frame, 2);
  }
  if (additional) {
    m_nX = start;
    m_nY += kCellHeight;
    DrawCharacteristic(frame, 3, m_nY + 1, m_nY + kCellHeight);
    DrawToleranceCell(frame, 3, true);
    DrawDatumCells(frame, 3);
  }
  m_pMemDC->SelectObject(oldBitmap);
  m_ilPictures.Replace(picture, &bitmap, nullptr);
  if (auto* list = dynamic_cast<CComboBoxEx*>(GetDlgItem(IDC_FCF_FRAME_LIST))) list->SetImageList(&m_ilPictures);
}

// An unset or hidden characteristic still gets an empty box, 10 wide.
void CFeatFCFPage::DrawCharacteristic(const FrameView& frame, int row, int symbolY, int bottom) {
  const int x0 = m_nX;
  const int y0 = m_nY;
  const int value = frame.Value(kFcfRows[row - 1].characteristic);
  if (value < 1)
    m_nX += 10;
  else
    DrawSymbol(m_bmPictureSymbols, value, 2, symbolY);
  DrawCell(x0, y0, bottom);
}

// A value below 1 or an empty text leaves m_nX where it was, so an unchanged m_nX means an empty
// cell. The first row then gets no box, while lower rows are boxed regardless.
void CFeatFCFPage::DrawToleranceCell(const FrameView& frame, int row, bool alwaysFramed) {
  const FcfRowControls& r = kFcfRows[row - 1];
  const int x0 = m_nX;
  DrawSymbol(m_bmZone, frame.Value(r.zoneShape), 2, m_nY);
  const CString text = frame.Text(r.zoneSize);
  if (!text.IsEmpty()) DrawPictureText(text);
  DrawSymbol(m_bmMaterial, frame.Value(r.materialModifier), 0, m_nY);
  if (alwaysFramed || m_nX != x0) DrawCell(x0, m_nY, m_nY + kCellHeight);
}

void CFeatFCFPage::DrawDatumCells(const FrameView& frame, int row) {
  const FcfRowControls& r = kFcfRows[row - 1];
  for (int level = 0; level < kFcfLevels; ++level) {
    const int x0 = m_nX;
    const int slot = CFcfModel::DatumSlot(level, row);
    const int count = std::clamp(frame.counts[slot], 0, 2);
    for (int i = 0; i < count; ++i) {
      if (i > 0) {
        // The co-datum dash.
        m_pMemDC->MoveTo(m_nX + 2, m_nY + 8);
        m_pMemDC->LineTo(m_nX + 5, m_nY + 8);
        m_nX += 8;
      }
      DrawPictureText(frame.Label(slot, i));
    }
    DrawSymbol(m_bmDatumModifier, frame.Value(r.datumModifier[level]), 2, m_nY);
    if (m_nX != x0) DrawCell(x0, m_nY, m_nY + kCellHeight);
  }
}

void CFeatFCFPage::DrawPictureText(const CString& text) {
  CFont* oldFont = m_pMemDC->SelectObject(m_pSymbolFont.get());
  const CSize extent = m_pMemDC->GetTextExtent(text);
  m_pMemDC->SelectObject(oldFont);
  // The text goes through a bitmap of its own, so it lands on white.
  CDC textDC;
  textDC.CreateCompatibleDC(m_pMemDC.get());
  CBitmap bitmap;
  bitmap.CreateBitmap(extent.cx, extent.cy, 1, static_cast<UINT>(m_nBitsPerPixel), nullptr);
  textDC.SelectObject(&bitmap);
  textDC.SelectObject(m_pSymbolFont.get());
  textDC.PatBlt(0, 0, extent.cx, extent.cy, WHITENESS);
  textDC.TextOut(1, 1, text);
  m_pMemDC->BitBlt(m_nX + 1, m_nY, extent.cx, extent.cy, &textDC, 0, 0, SRCCOPY);
  m_nX += extent.cx + 2;
}

// Draws nothing and does not move m_nX for an index below 1, which the cell methods rely on to
// spot empty cells. With a bitmap 16 high, index 3 is copied from x 48, and a gap of 2 moves m_nX
// on by 20.
void CFeatFCFPage::DrawSymbol(CBitmap& symbols, int index, int gap, int y) {
  if (index < 1 || !symbols.GetSafeHandle()) return;
  // Square images, as wide as the bitmap is high.
  const int size = symbols.m_height;
  CDC source;
  source.CreateCompatibleDC(m_pMemDC.get());
  source.SelectObject(&symbols);
  m_pMemDC->BitBlt(m_nX + gap, y, size, size, &source, index * size, 0, SRCCOPY);
  m_nX += size + 2 * gap;
}

// Call it after the contents, as m_nX is the right edge; the next cell starts there and shares the
// line. The fifth point repeats the first because Polyline does not close the shape.
void CFeatFCFPage::DrawCell(int x0, int y0, int y1) {
  const POINT points[5] = {{x0, y0}, {m_nX, y0}, {m_nX, y1}, {x0, y1}, {x0, y0}};
  m_pMemDC->Polyline(points, 5);
}
