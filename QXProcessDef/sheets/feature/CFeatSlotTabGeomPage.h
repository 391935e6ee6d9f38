#pragma once
// What the slot and tab "Geometry" pages share: anchor, up and length
// vectors, major diameter, width and depth, typed or picked one by one, or
// derived from two picked parallel side faces and a picked length vector.
// The two pages differ only in template, depth edit, prompts and the
// library class type they offer.
#include "afx/dc.h"
#include "geometry/TupleArray.h"
#include "sheets/feature/CFeatGeomPage.h"

class JtBrep;
struct IQXProcessDefMgr;

// The status-line prompts of one page type.
struct SlotTabPrompts {
  const char* anchor;
  const char* upVector;
  const char* lengthVector;
  const char* firstPlane;
  const char* secondPlane;
  const char* deriveLengthVector;
  const char* repickLengthVector;  // after a length vector off the first plane
};

class CFeatSlotTabGeomPage : public CFeatGeomPage {
  DECLARE_DYNAMIC(CFeatSlotTabGeomPage)

 public:
  ~CFeatSlotTabGeomPage() override;

  void OnJtPickResult(int resultType, double* values) override;

  // Takes a side face (one reference held, the one before dropped); null
  // clears it.
  void SetPlane1(JtBrep* plane);
  void SetPlane2(JtBrep* plane);
  // Normal and location of a face as the process model fits it.
  bool GetPlaneNormalAndPoint(JtBrep* plane, double normal[3], double location[3]);
  // The same, and the face's sample points appended to points (width 3).
  bool GetPlaneSamplePoints(JtBrep* plane, CDoubleTupleArray* points, double normal[3], double location[3]);
  bool IsParallelToFirstPlane(const double direction[3]);
  bool ArePlanesParallel();
  // Anchor, up vector, major diameter, width and depth from the two held
  // faces and the length vector; false, and nothing written, when a face
  // cannot be read or the faces coincide.
  bool DeriveFromPlanes();

  double m_dX = 0, m_dY = 0, m_dZ = 0;       // anchor, edits 203-205
  double m_dI = 0, m_dJ = 0, m_dK = 1.0;     // up, edits 206-208
  double m_dLi = 1.0, m_dLj = 0, m_dLk = 0;  // length direction, edits 406-408
  double m_dMajorDiameter;                   // edit 409
  double m_dWidth = 3.0;                     // edit 410
  double m_dDepth = 5.0;                     // the page's depth edit
  int m_nMode = -1;                          // 0 derive from planes, 1 enter values
  CComPtr<IQXProcessDefMgr> m_spManager;     // status line
  JtBrep* m_pFirstPlane = nullptr;           // one reference held while set
  JtBrep* m_pSecondPlane = nullptr;
  int m_nPickStep = 1;  // 1 none, 2 first plane, 3 second plane, 4 length vector to derive with
  CBitmap m_bmpPick;
  CBitmap m_bmpReverse;

 protected:
  CFeatSlotTabGeomPage(UINT templateId, int featureType, int depthId, double majorDiameter,
                       const SlotTabPrompts& prompts);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void UpdateControls();

  void OnPickAnchor();
  void OnPickUpVector();
  void OnPickLengthVector();
  void OnReverseUpVector();
  void OnReverseLengthVector();
  void OnPickFirstPlane();
  void OnPickSecondPlane();
  void OnPickDerivingLengthVector();
  void OnModeDeriveFromPlanes();
  void OnModeEnterEditValues();
  DECLARE_MESSAGE_MAP()

 private:
  void Status(const char* text);
  void Pick(int pickType, const char* prompt);
  // Reads the page when its window exists.
  void ReadPage();
  void ShowPage();
  void TakePlane(JtBrep* plane);
  bool ReadPlane(JtBrep* plane, CDoubleTupleArray* points, double normal[3], double location[3]);

  int m_nDepthId;
  const SlotTabPrompts& m_prompts;
};
