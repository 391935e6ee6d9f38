/*
 * Moves values between a typed feature object and the pages of its sheet: the Load hooks fill the
 * geometry and preferences pages and the data source and sigma members, and SetProperties hands
 * the page values back with a colour the caller supplies. Except in HasFramePages the feature
 * object is dereferenced unchecked, so a derived sheet has to create it before these hooks run.
 */
#pragma once
// The slot and tab sheets differ only in their titles, library kind, typed
// feature object and geometry page; this holds what they do alike.
#include "sheets/feature/CFeatTypedSheet.h"
#include "sheets/feature/FeatSheetSteps.h"

template <class Data, class Page>
class CFeatSlotTabSheet : public CFeatTypedSheet<Data, Page> {
 protected:
  using CFeatTypedSheet<Data, Page>::CFeatTypedSheet;

  // True when there is no feature object or when its pattern flag stays 0, the value it starts
  // with.
  bool HasFramePages() const override {
    int inPattern = 0;
    if (this->m_pFeatData) this->m_pFeatData->GetIsInPattern(&inPattern);
    return inPattern == 0;
  }
  void LoadTypedValues() override {
    Page& g = this->m_GeomPage;
    this->m_pFeatData->GetGeometry(&g.m_dX, &g.m_dY, &g.m_dZ, &g.m_dI, &g.m_dJ, &g.m_dK, &g.m_dLi, &g.m_dLj,
                                   &g.m_dLk, &g.m_dMajorDiameter, &g.m_dWidth, &g.m_dDepth);
    qx::sheets::LoadLibraryTexts(*this->m_pFeatData, g);
    qx::sheets::LoadColour(*this->m_pFeatData, this->m_PrefPage);
    qx::sheets::LoadColourChoice(*this->m_pFeatData, this->m_PrefPage);
  }
  void LoadVariation() override {
    qx::sheets::LoadSourceAndSigma(*this->m_pFeatData, this->m_PrefPage, &this->m_nDataSource,
                                   &this->m_nSigmaRange);
  }
  HRESULT SetProperties(double r, double g, double b) override {
    const Page& p = this->m_GeomPage;
    return this->m_pFeatData->SetProperties(p.m_strName, p.m_strDescription, this->m_NotesPage.m_strNotes, p.m_dX,
                                            p.m_dY, p.m_dZ, p.m_dI, p.m_dJ, p.m_dK, p.m_dLi, p.m_dLj, p.m_dLk,
                                            p.m_dMajorDiameter, p.m_dWidth, p.m_dDepth, r, g, b);
  }
  HRESULT SetColourSource(int common) override { return this->m_pFeatData->SetUseCommonPartColor(common); }
};
