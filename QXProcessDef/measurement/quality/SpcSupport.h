#pragma once
// Internal helpers of the evaluations: message formatting and reporting.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "common/XmlErrorHandler.h"

namespace qx::spc {

// Flags of the messages: errors fail a load, notices do not.
inline constexpr long kError = 0;
inline constexpr long kNotice = 2;

// A standard deviation (or one sigma of a chart) not above this counts as
// no spread: the indices that divide by it are left out.
inline constexpr double kZeroSigma = 1e-9;

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

inline void Report(CXmlErrorHandler* errors, const std::string& text, long flag) {
  if (errors != nullptr) errors->AddMessage(text.c_str(), flag);
}

}  // namespace qx::spc
