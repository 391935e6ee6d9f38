// The save's fingerprint: one number for the text a save writes, with what a
// save stores first given in place, and the document left as it was.
#include <gtest/gtest.h>

#include "support.h"

using namespace qx::procmodel;
using pmtest::As;

namespace {

unsigned long long Fingerprint(IAPDocument* doc, IAPNode* root = nullptr, IAPNode* preferences = nullptr,
                               const char* directory = nullptr) {
  unsigned long long f = 0;
  EXPECT_EQ(As<IAPDocument3>(doc)->GetSaveFingerprint(root, preferences, directory, &f), S_OK);
  return f;
}

CComPtr<IAPNode> ScratchElement() {
  CComPtr<IAPDocument> scratch = pmtest::Create<IAPDocument>(CLSID_APDocument);
  CComPtr<IAPNode> e;
  scratch->CreateProcessElement(CLSID_APAssembly, IID_IAPNode, reinterpret_cast<void**>(&e));
  return e;
}

struct Doc {
  Builder b;
  CComPtr<IAPNode> part;
  Doc() { part = b.Part(nullptr, "Cover"); }
  CComPtr<IAPElement3> Root3() { return As<IAPElement3>(b.root()); }
};

TEST(SaveFingerprint, OneNumberForOneTextAnEditUndoneGivesItBack) {
  Doc d;
  const unsigned long long first = Fingerprint(d.b.document());
  // A file read back writes the same text.
  const std::string path = pmtest::TempDir() + "/fingerprint.pdo";
  ASSERT_EQ(d.b.document()->Save(path.c_str()), S_OK);
  CComPtr<IAPDocument> again = pmtest::Create<IAPDocument>(CLSID_APDocument);
  ASSERT_EQ(again->OpenDocument(path.c_str()), S_OK);
  EXPECT_EQ(Fingerprint(again), first);
  CComPtr<IAPElement> part = As<IAPElement>(d.part.p);
  part->SetName("Lid");
  EXPECT_NE(Fingerprint(d.b.document()), first);
  part->SetName("Cover");
  EXPECT_EQ(Fingerprint(d.b.document()), first);
}

TEST(SaveFingerprint, ASaveGivesTheNumberOfTheTextItWrote) {
  Doc d;
  IAPDocument* doc = d.b.document();
  unsigned long long written = 1;
  EXPECT_EQ(As<IAPDocument3>(doc)->GetWrittenFingerprint(&written), S_FALSE);
  EXPECT_EQ(written, 0u);
  const std::string path = pmtest::TempDir() + "/written.pdo";
  ASSERT_EQ(doc->Save(path.c_str()), S_OK);
  ASSERT_EQ(As<IAPDocument3>(doc)->GetWrittenFingerprint(&written), S_OK);
  EXPECT_EQ(written, Fingerprint(doc));
  // An edit after the save leaves the number of what was written.
  As<IAPElement>(d.part.p)->SetName("Lid");
  ASSERT_EQ(As<IAPDocument3>(doc)->GetWrittenFingerprint(&written), S_OK);
  EXPECT_NE(written, Fingerprint(doc));
}

TEST(SaveFingerprint, WhatASaveStoresFirstCountsAsStoredAndIsNotStored) {
  Doc d;
  IAPDocument* doc = d.b.document();
  CComPtr<pmtest::EventLog> log = qx::MakeObject<pmtest::EventLog>();
  ASSERT_EQ(doc->RegisterEventSink(log), S_OK);
  const std::string before = pmtest::Snapshot(doc);
  CComPtr<IAPNode> preferences = ScratchElement();
  ASSERT_EQ(As<IAPElement3>(preferences.p)->SetNumMCSims(200), S_OK);
  const unsigned long long given = Fingerprint(doc, d.b.root(), preferences, "/parts/");
  // Nothing of the document changed, and nothing was told.
  EXPECT_EQ(pmtest::Snapshot(doc), before);
  EXPECT_EQ(log->Text(), "");
  EXPECT_NE(given, Fingerprint(doc));
  // Stored for real, the same number.
  d.Root3()->SetNumMCSims(200);
  doc->SetAssemblyDirectory("/parts/");
  EXPECT_EQ(Fingerprint(doc), given);
  doc->UnregisterEventSink(log);
}

TEST(SaveFingerprint, CopiedPreferencesAreEveryOneOrNone) {
  Doc d;
  IAPDocument* doc = d.b.document();
  CComPtr<IAPDocument3> doc3 = As<IAPDocument3>(doc);
  CComPtr<IAPUtilities> utilities = NewUtilities();
  // Preferences of the element's own and those set through the utilities.
  d.Root3()->SetNumMCSims(321);
  ASSERT_EQ(utilities->SetReportDecimalPlaces(d.b.root(), 7), S_OK);
  ASSERT_EQ(utilities->SetAssemblyOffsetParams(d.b.root(), 0.5, 0.25), S_OK);
  CComPtr<IAPNode> copy = ScratchElement();
  ASSERT_EQ(doc3->CopyPreferences(d.b.root(), copy), S_OK);
  int places = 0;
  utilities->GetReportDecimalPlaces(copy, &places);
  EXPECT_EQ(places, 7);
  EXPECT_EQ(Fingerprint(doc, d.b.root(), copy), Fingerprint(doc));
  // From an element that holds none, none: the text of a root that never
  // had any.
  Doc plain;
  const unsigned long long none = Fingerprint(plain.b.document());
  CComPtr<IAPNode> empty = ScratchElement();
  ASSERT_EQ(doc3->CopyPreferences(empty, copy), S_OK);
  EXPECT_EQ(Fingerprint(plain.b.document(), plain.b.root(), copy), none);
  plain.Root3()->SetNumMCSims(500);  // the default, but now held
  EXPECT_NE(Fingerprint(plain.b.document()), none);
  EXPECT_EQ(Fingerprint(plain.b.document(), plain.b.root(), copy), none);
  // A root of another document is refused.
  unsigned long long f = 0;
  EXPECT_EQ(doc3->GetSaveFingerprint(plain.b.root(), copy, nullptr, &f), E_INVALIDARG);
}

}  // namespace
