#!/usr/bin/env bash
# Lists every open of a file in the module, the analysis engine and the
# platform layer: a file a person or a document names is opened through
# qx::files::OpenRegularFile (or what is built on it: RegularFileStream,
# ReadRegularFile, qx::XmlFileSource), which never waits on a pipe nor
# reads a device. Each other open stands in opens.allowed, with why it is
# safe; a new one fails here until it goes through OpenRegularFile or is
# added there with its reason. An entry that matches no open fails too, so
# the list stays the list.
#
#   opens_lint.sh <source folder>
set -u
ROOT=${1:?source folder}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ALLOWED=$HERE/opens.allowed
cd "$ROOT" || exit 2
# The ways a file is opened: the streams, stdio, and the system's open.
pattern='ifstream|ofstream|fstream[ (]|fopen|freopen|popen|(^|[^A-Za-z_>.])open\(|::openat?\(|\.open\(|->open\('
found=$(grep -rnE --include='*.cpp' --include='*.h' "$pattern" QXProcessDef QXGDTAnalyze platform |
  sed -E 's/^([^:]+):[0-9]+:[[:space:]]*/\1 | /; s/[[:space:]]+$//' | grep -vE '^[^|]+\| (//|#include)' | sort -u)
allowed=$(grep -vE '^(#|$)' "$ALLOWED" | sed -E 's/[[:space:]]+\|[[:space:]]+why:.*$//' | sort -u)
new=$(comm -23 <(printf '%s\n' "$found") <(printf '%s\n' "$allowed"))
stale=$(comm -13 <(printf '%s\n' "$found") <(printf '%s\n' "$allowed"))
status=0
if [ -n "$new" ]; then
  echo "Opens not through qx::files::OpenRegularFile and not in $ALLOWED:"
  printf '%s\n' "$new" | sed 's/^/  /'
  status=1
fi
if [ -n "$stale" ]; then
  echo "Entries of $ALLOWED that match no open:"
  printf '%s\n' "$stale" | sed 's/^/  /'
  status=1
fi
[ "$status" = 0 ] && echo "$(printf '%s\n' "$found" | grep -c .) opens, each through OpenRegularFile or listed"
exit "$status"
