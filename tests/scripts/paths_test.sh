#!/usr/bin/env bash
# paths_test.sh SOURCE_DIR WORK_DIR: the scripts, copied into a small clone
# of their own whose path holds a blank, run in it by its path, through a
# link to it and through a link to the script. Each run gives the figures
# of the small module and builds nothing the run before built; a run whose
# nm output cannot be read fails instead of reporting nothing unreached.
set -euo pipefail
src=$1
work=$2
absent=$(source "$src/scripts/common.sh" && qx_missing_packages ccache binutils python3)
if [ -n "$absent" ]; then
  echo "skipped: not installed: $absent"
  exit 77
fi

rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd -P)
clone="$work/My Projects/qx"
mkdir -p "$clone/scripts" "$work/bin" "$work/fake nm"
cp -R "$src/tests/scripts/reach_fixture/." "$clone/"
cp "$src/scripts/common.sh" "$src/scripts/reachability" "$clone/scripts/"
printf '# meant to be there\nKeptOnPurpose\n' > "$clone/scripts/reachability.kept"
ln -s "My Projects/qx" "$work/link to qx"
ln -s "../My Projects/qx/scripts/reachability" "$work/bin/reachability"
# An nm whose lines of objects say nothing, as a misread of them would.
printf '#!/bin/sh\n[ "$1" = -A ] && exit 0\nexec "%s" "$@"\n' "$(command -v nm)" > "$work/fake nm/nm"
chmod +x "$work/fake nm/nm"

expected_rows='OrphanOfTheModule(int)    QXProcessDef/entry.cpp
NeverTaken(long)    QXProcessDef/model/never_taken.cpp
NeverTakenEither()    QXProcessDef/model/never_taken.cpp
fixture::Shape::Perimeter(fixture::Unit const&) const    QXProcessDef/model/reached.cpp'
expected_summary='reachability: 4 unreached function(s) of the module, 1 more on the kept list'

failures=0
fail() { echo "FAIL ($1): $2"; failures=$((failures + 1)); }

# built LABEL BUILD LOG [first]: the build's cache is named by the clone's
# own path, and LOG shows no source compiled unless it is the first build.
built() {
  local label=$1 build=$2 log=$3 first=${4:-} dir compiled
  dir=$(sed -n 's/^CMAKE_CACHEFILE_DIR:INTERNAL=//p' "$build/CMakeCache.txt")
  [ "$dir" = "$build" ] || fail "$label" "cache folder $dir"
  compiled=$(grep -c 'Building CXX' "$log" || true)
  [ -n "$first" ] || [ "$compiled" -eq 0 ] || fail "$label" "$compiled sources compiled again"
}

# reach LABEL FOLDER COMMAND [first]: the command typed in FOLDER as a
# person does (cd keeps the logical path).
reach() {
  local label=$1 folder=$2 command=$3 first=${4:-} status=0
  (cd "$folder" && J=2 CCACHE_DISABLE=1 "$command") >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq 0 ] || { fail "$label" "status $status: $(tail -n 5 "$work/err")"; return; }
  [ "$(cat "$work/out")" = "$expected_rows" ] || fail "$label" "rows:
$(cat "$work/out")"
  [ "$(tail -n 1 "$work/err")" = "$expected_summary" ] || fail "$label" "summary: $(tail -n 1 "$work/err")"
  built "$label" "$clone/build/reach" "$clone/build/reach/build.log" "$first"
}

# demo_build LABEL FOLDER [first|""] [targets...]: what scripts/demo,
# scripts/test and bench/run build (everything, or the targets named),
# typed in FOLDER.
demo_build() {
  local label="qx_build $1" folder=$2 first=${3:-} status=0
  shift $(($# < 3 ? $# : 3))
  (cd "$folder" && source scripts/common.sh &&
    qx_build "$QX_ROOT/build/release" -DCMAKE_BUILD_TYPE=Release ${1:+-- "$@"}) >/dev/null 2>"$work/err" || status=$?
  [ "$status" -eq 0 ] || { fail "$label" "status $status: $(tail -n 5 "$work/err")"; return; }
  built "$label" "$clone/build/release" "$work/err" "$first"
}

reach "in the clone" "$clone" scripts/reachability first
reach "inside the clone through a link" "$work/link to qx" scripts/reachability
reach "the script through a link" "$work" "$work/bin/reachability"

status=0
(cd "$clone" && PATH="$work/fake nm:$PATH" J=2 CCACHE_DISABLE=1 scripts/reachability) \
  >"$work/out" 2>"$work/err" || status=$?
[ "$status" -ne 0 ] || fail "nm lines not read" "status 0: $(tail -n 1 "$work/err")"
[ ! -s "$work/out" ] || fail "nm lines not read" "rows printed: $(cat "$work/out")"
grep -q 'nothing counted' "$work/err" || fail "nm lines not read" "no reason given: $(tail -n 1 "$work/err")"

demo_build "in the clone" "$clone" first
demo_build "inside the clone through a link" "$work/link to qx"
demo_build "in the clone again, its module named" "$clone" "" QXProcessDef

[ "$failures" -eq 0 ] || exit 1
echo "all cases hold"
