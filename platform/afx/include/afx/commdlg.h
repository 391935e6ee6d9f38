#pragma once
// Message boxes and the common dialogs, all answered by the user agent.
#include "afx/cstring.h"
#include "afx/msg.h"
#include "afx/object.h"

class CWnd;

// Captioned with the application's name; answered by the user agent.
int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
// The text is the string-table entry of the current resource module.
int AfxMessageBox(UINT promptId, UINT type = MB_OK, UINT helpId = 0);

class CFileDialog : public CObject {
 public:
  CFileDialog(BOOL openFileDialog, const char* defaultExt = nullptr, const char* fileName = nullptr,
              DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
              CWnd* parent = nullptr);
  // IDOK with a path, or IDCANCEL.
  virtual INT_PTR DoModal();
  // The chosen file's full path, as a dialog hands it back.
  CString GetPathName() const { return m_path; }
  // The last path component.
  CString GetFileName() const;
  // The file name without its extension.
  CString GetFileTitle() const;
  // The extension without the dot.
  CString GetFileExt() const;
  CString GetFolderPath() const;

  BOOL m_bOpenFileDialog;
  CString m_strDefExt;
  CString m_strFileName;
  CString m_strFilter;
  CString m_strTitle;
  DWORD m_dwFlags;

 private:
  CString m_path;
};

class CColorDialog : public CObject {
 public:
  explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
  virtual INT_PTR DoModal();
  COLORREF GetColor() const { return m_colour; }
  void SetCurrentColor(COLORREF c) { m_colour = c; }
  DWORD m_dwFlags;

 private:
  COLORREF m_colour;
};

inline constexpr DWORD PD_ALLPAGES = 0x00000000;
inline constexpr DWORD PD_NOSELECTION = 0x00000004;
inline constexpr DWORD PD_NOPAGENUMS = 0x00000008;
inline constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;
inline constexpr DWORD PD_USEDEVMODECOPIESANDCOLLATE = 0x00040000;

class CPrintDialog : public CObject {
 public:
  explicit CPrintDialog(BOOL printSetupOnly, DWORD flags = PD_ALLPAGES, CWnd* parent = nullptr);
  // IDOK with a printer, or IDCANCEL.
  virtual INT_PTR DoModal();
  CString GetDeviceName() const { return m_device; }
  BOOL m_bPrintSetupOnly;
  DWORD m_dwFlags;

 private:
  CString m_device;
};
