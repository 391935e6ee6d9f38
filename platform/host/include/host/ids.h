#pragma once
// Class ids of the host's running objects and interface ids of the host
// interfaces, in one place. Including this header declares every interface
// (incomplete) so that ids can be bound before the interfaces are defined.
#include "com/guid.h"

struct IJWObjectBroker;
struct IJWFrameBroker;
struct IJWFrameBroker2;
struct IJWToolBarHost;
struct IJWBrokeredObject;
struct IJWSecondaryWindow;
struct IJWCommandProvider;
struct IJWDynamicToolBarSink;
struct IJW3DView;
struct IJW3DViewSettings;
struct IJW3DScene;
struct IProcessViewManager;
struct IProcessViewManager2;
struct IProcessViewManager3;
struct IProcessViewManager4;
struct IProcessViewManager5;
struct IProcessViewManager6;
struct IProcessViewManager7;
struct IProcessViewManager8;
struct IProcessDocManager;
struct IProcessDocManager2;
struct IAPPViewPickSink;
struct IAPPViewVisibilitySink;
struct IAPPViewSessionSink;
struct IAPPViewSessionSink2;
struct IAPPViewContextMenuSink;

// Running host objects, found with IJWObjectBroker::EnumRunningObjectsByClass.
QX_DEFINE_CLSID(JWFrame, "{9C80280A-5DA5-48AE-871F-1DAE929F86F7}");
// The frame object is the frame broker: both names find the same object.
inline constexpr CLSID CLSID_JWFrameBroker = CLSID_JWFrame;
QX_DEFINE_CLSID(Zel3DModuleManager, "{DF5830AB-7382-417C-A261-E0DA7B502ABF}");
QX_DEFINE_CLSID(ProcessViewManager, "{90B3ECBC-0C50-40ED-BA6D-B0D8B4881BD4}");
QX_DEFINE_CLSID(JW3DView, "{211554D1-145A-4C8E-830E-18ED7209C724}");
// A process view's 3-D document (IJW3DDocument), reached by its handle.
QX_DEFINE_CLSID(JW3DDocument, "{211554D2-145A-4C8E-830E-18ED7209C724}");

// Broker and frame.
QX_DEFINE_IID(IJWObjectBroker, "{6FABE711-C76A-4702-96D7-AE3C8B49663F}");
QX_DEFINE_IID(IJWFrameBroker, "{6C969CDD-0E9E-4EF5-9F1C-7335B61AC26D}");
QX_DEFINE_IID(IJWFrameBroker2, "{1C240E6F-9FED-453B-9DDF-0CEC88A51222}");
QX_DEFINE_IID(IJWToolBarHost, "{37137A37-8C87-45A0-90F9-B4841B1F2307}");

// The protocol a plug-in module implements towards the host.
QX_DEFINE_IID(IJWBrokeredObject, "{566E4983-6046-48DD-86E8-04FD0AA06720}");
QX_DEFINE_IID(IJWSecondaryWindow, "{49C39DE1-E76E-4242-A5D0-E49181821610}");
QX_DEFINE_IID(IJWCommandProvider, "{39C2C3F4-369D-4E75-A372-AB9DE6F43730}");
QX_DEFINE_IID(IJWDynamicToolBarSink, "{7B5A834A-EF3B-4398-9C8B-7600D6B09441}");

// 3-D view.
QX_DEFINE_IID(IJW3DView, "{E7151B52-9E0E-4086-980E-F6DB3547AE3B}");
QX_DEFINE_IID(IJW3DViewSettings, "{7E0B7A8C-4E01-4E65-A1A7-981CAE6E67B4}");
QX_DEFINE_IID(IJW3DScene, "{5B280F52-BC97-4A4F-B8C6-4EB5949A157A}");

// Process view and its document manager.
QX_DEFINE_IID(IProcessViewManager, "{5E11A1A0-8C8A-4FAC-91C1-0AB3D2008A8B}");
QX_DEFINE_IID(IProcessViewManager2, "{B154BC29-D059-468B-9835-8B75AEBF49B0}");
QX_DEFINE_IID(IProcessViewManager3, "{0F79035F-8CBD-48B3-B4AD-51E8D79353AB}");
QX_DEFINE_IID(IProcessViewManager4, "{8FCF888F-2E6E-47B7-A8D1-9E6544E2CFBC}");
QX_DEFINE_IID(IProcessViewManager5, "{51253326-92E1-4EF2-A1A6-32FBC3EE612F}");
QX_DEFINE_IID(IProcessViewManager6, "{CB163504-9F68-435A-B915-8ACE512FF744}");
QX_DEFINE_IID(IProcessViewManager7, "{20F935DE-1C63-456B-834B-FD91348AFE89}");
QX_DEFINE_IID(IProcessViewManager8, "{33613477-7957-41B5-8693-C55BEB1EB7A4}");
QX_DEFINE_IID(IProcessDocManager, "{1BA2C187-58A9-4102-8867-BFE9E7579678}");
QX_DEFINE_IID(IProcessDocManager2, "{899ACC02-19B1-4624-BF9D-28E4A77917F0}");

// Sinks a module registers with a process view.
QX_DEFINE_IID(IAPPViewPickSink, "{D147168E-65C5-486C-9CAD-E5837875A868}");
QX_DEFINE_IID(IAPPViewVisibilitySink, "{134A9354-B721-4D91-9EB9-78369BA13DE4}");
QX_DEFINE_IID(IAPPViewSessionSink, "{47E63603-15DA-4568-9418-83A8F47B8F3D}");
QX_DEFINE_IID(IAPPViewSessionSink2, "{11EC1C49-2B79-4681-9EDB-05BB4363BF1A}");
QX_DEFINE_IID(IAPPViewContextMenuSink, "{478CD6FF-FD5C-43FD-B9E7-1C0CFFAB8FB0}");
