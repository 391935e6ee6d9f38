#pragma once
// Loads quality-data texts through CQualityDataDoc and reads results back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>

#include <string>
#include <vector>

#include "common/XmlErrorHandler.h"
#include "common/XmlSupport.h"
#include "measurement/quality/QualityDataDoc.h"

class QualityTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void TearDown() override { doc_.reset(); }

  // Writes the text to a file and loads it, wholly evaluated or (pointPage)
  // as the point page reads it; the evaluated document is kept.
  HRESULT Load(const std::string& xml, const std::string& file = "q.xml", bool pointPage = false);
  // The n-th element of that name in document order, or null.
  xercesc::DOMElement* Nth(const char* tag, int n = 0) const;
  // The attribute's text; "<absent>" when it is not there.
  std::string Attr(const char* tag, int n, const char* attr) const;
  std::string Attr(const char* tag, const char* attr) const { return Attr(tag, 0, attr); }
  double Number(const char* tag, int n, const char* attr) const;
  // Every message of the last load, and those with the flag.
  std::vector<std::string> Messages(long flag = -1) const;
  std::string Path(const std::string& file) const;

  CXmlErrorHandler errors_;
  qx::XmlDocumentPtr doc_;
};

// One spcvalue element with the subgroups given as value texts.
std::string ValueXml(const std::string& attrs, const std::vector<std::string>& subgroups,
                     const std::string& children = "");
std::string Wrap(const std::string& body);
