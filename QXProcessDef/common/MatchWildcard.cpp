#include "common/MatchWildcard.h"

#include <cstring>

// One backtrack point suffices: the last star restarts one name character
// further on each mismatch.
int MatchWildcard(const char* name, const char* pattern) {
  if (!name || !pattern || !*name || !*pattern) return 0;
  if (std::strcmp(pattern, "*") == 0 || std::strcmp(name, pattern) == 0) return 1;
  const char* p = pattern;
  const char* n = name;
  const char* starPattern = nullptr;  // pattern position after the last star
  const char* starName = nullptr;     // where that star began to match
  while (*n || *p) {
    if (*p == '*') {
      ++p;
      starPattern = p;
      starName = n;
      continue;
    }
    if (*p == '?' || *p == '@') {
      if (!*n) return 0;
      ++p;
      ++n;
      continue;
    }
    if (*n && *p == *n) {
      ++p;
      ++n;
      continue;
    }
    if (starPattern && *starName) {
      n = ++starName;
      p = starPattern;
      continue;
    }
    return 0;
  }
  return 1;
}
