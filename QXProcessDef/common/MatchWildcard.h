#pragma once
// The wildcard test of the selection window's "&Match": '*' matches any run
// of characters (none too), '?' and '@' any one character; the pattern
// covers the whole name; bytes compare case-sensitively.

// 1 when name matches pattern, else 0 (also for an empty name or pattern).
int MatchWildcard(const char* name, const char* pattern);
