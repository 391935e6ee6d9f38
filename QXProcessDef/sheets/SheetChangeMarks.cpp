/*
 * Notes the modified pages when built and marks them again when destroyed, so the pages must
 * outlive it unless Stored() was called.
 */
#include "sheets/SheetChangeMarks.h"

QXSheetChangeMarks::QXSheetChangeMarks(CPropertySheet& sheet) {
  for (int i = 0; i < sheet.GetPageCount(); ++i)
    if (CPropertyPage* page = sheet.GetPage(i); page && page->IsModified()) m_marked.push_back(page);
}

QXSheetChangeMarks::~QXSheetChangeMarks() {
  if (m_stored) return;
  for (CPropertyPage* page : m_marked) page->SetModified(TRUE);
}
