# Every path the host prints, typed back, names that same item, whatever its
# names hold; a path that names no item fails its line.
#   -DQXHOST=... -DWORK=<folder to play in>
# A document holds, under "Kit", parts whose names hold what a line reads
# otherwise (a '#', quotes, blanks at either end, '/', backslashes, ';', a
# byte beyond ASCII) beside their prefix siblings. The first run renames
# Kit (its items then print with their new paths), renames a part, saves;
# the second opens that file and types back each path the first printed:
# `model` reaches the element by the model, `menu` the item by the tree, and
# each shows the name the path ends in. The third types paths that name no
# item.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/quoting.cmake")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

string(ASCII 233 e_acute)
set(names [=[Cover]=] [=[Cover #2]=] [=[Cover ]=] [=[ Cover]=] [=[say "hi"]=] [=[a/b]=] [=[back\slash]=]
  [=[\/]=] [=[#]=] [=[x#y]=] [=[(2) x]=] "D${e_acute}ckel")
# ';' would split a CMake list: this name is added apart, and a ';' in
# what the host prints is read as a mark.
string(ASCII 3 semicolon_mark)
set(xml_children "")
set(xml_parts "")
set(id 10)
foreach(name IN LISTS names ITEMS semicolon)
  if(name STREQUAL "semicolon")
    set(name "semi${semicolon_mark}colon")
  endif()
  string(REPLACE "${semicolon_mark}" ";" xml "${name}")
  string(REPLACE "&" "&amp;" xml "${xml}")
  string(REPLACE "\"" "&quot;" xml "${xml}")
  string(REPLACE "<" "&lt;" xml "${xml}")
  string(APPEND xml_children " ${id}")
  string(APPEND xml_parts "<e k=\"part\" id=\"${id}\" name=\"${xml}\"/>\n")
  math(EXPR id "${id} + 1")
endforeach()
file(WRITE "${WORK}/round_trip.pdo" "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<pdo version=\"1\" roots=\"1\">\n"
  "<e k=\"assembly\" id=\"1\" name=\"Process\" children=\"2 3 4\"/>\n"
  "<e k=\"part\" id=\"2\" name=\"Cover\"/>\n<e k=\"part\" id=\"3\" name=\"Cover #2\"/>\n"
  "<e k=\"assembly\" id=\"4\" name=\"Kit\" children=\"${xml_children}\"/>\n${xml_parts}</pdo>\n")

# The session is passed by the name of its variable: a ';' would split it
# as an argument.
function(play name document input_variable)
  qx_play(${name} "${document}" ${input_variable})
  set(out "${out}" PARENT_SCOPE)
  set(rc "${rc}" PARENT_SCOPE)
endfunction()

string(CONCAT typed "answer popup 32778\nrclick Process/Kit\nwindow \"Properties of Assembly\" set 201 \"Kit/a #1\"; press IDOK\n"
  "answer popup 32778\nrclick \"Process/Cover #2\"\nwindow \"Part Properties\" set 201 \"Cover #3\"; press IDOK\n"
  "answer file round_trip_saved.pdo\ncommand 32922\n")
play(rename round_trip.pdo typed)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the renames ended with ${rc}:\n${out}")
endif()

# The paths printed last for items still there, each with the name it ends
# in (read back as the printed form writes it).
string(ASCII 1 backslash_mark)
string(ASCII 2 slash_mark)
string(REPLACE "\n" ";" lines "${out}")
set(printed "")
foreach(line IN LISTS lines)
  if(line MATCHES "^tree: - (.*)$")
    list(REMOVE_ITEM printed "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^tree: \\+ (.*) \\([^()]*\\)$")
    list(APPEND printed "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(LENGTH printed count)
list(LENGTH names named)
math(EXPR wanted "${named} + 3")
if(NOT count EQUAL wanted)
  message(FATAL_ERROR "${count} paths printed for ${wanted} renamed items:\n${out}")
endif()

set(typed "")
set(expected_names "")
foreach(path IN LISTS printed)
  qx_unquote(text "${path}")
  string(REPLACE "\\\\" "${backslash_mark}" text "${text}")
  string(REPLACE "\\/" "${slash_mark}" text "${text}")
  string(REGEX REPLACE "^.*/" "" last "${text}")
  string(REPLACE "${slash_mark}" "/" last "${last}")
  string(REPLACE "${backslash_mark}" "\\" last "${last}")
  list(APPEND expected_names "${last}")
  string(APPEND typed "model ${path}\nmenu ${path}\n")
endforeach()
# The Delete of "Cover #3" leaves its prefix sibling "Cover".
list(FIND expected_names "Cover #3" cover3)
list(GET printed ${cover3} cover3_path)
string(APPEND typed "answer popup 32795\nrclick ${cover3_path}\nmodel Process/Cover\n")
play(typed_back round_trip_saved.pdo typed)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the typed-back paths ended with ${rc}:\n${out}")
endif()
set(i 0)
foreach(path IN LISTS printed)
  list(GET expected_names ${i} name)
  math(EXPR i "${i} + 1")
  string(FIND "${out}" "\nmodel ${path}\n" at)
  if(at LESS 0)
    message(FATAL_ERROR "`model ${path}` is not echoed as typed:\n${out}")
  endif()
  string(SUBSTRING "${out}" ${at} -1 rest)
  string(REGEX MATCH "^\nmodel [^\n]*\n[^\n]*" shown "${rest}")
  qx_quote(quoted "${name}")
  string(FIND "${shown}" " ${quoted} (" found)
  if(found LESS 0)
    message(FATAL_ERROR "`model ${path}` does not show \"${name}\":${shown}")
  endif()
  string(FIND "${out}" "\nmenu ${path}\n" at)
  if(at LESS 0)
    message(FATAL_ERROR "`menu ${path}` is not echoed as typed:\n${out}")
  endif()
endforeach()
if(NOT out MATCHES "tree: - ${cover3_path}\n" OR NOT out MATCHES "\nmodel Process/Cover\n  part \"Cover\" ")
  message(FATAL_ERROR "the Delete of ${cover3_path} did not leave Process/Cover:\n${out}")
endif()

# Paths that name no item: each line fails, and none reaches a neighbour.
set(none "Process/Cov" "\"Process/Cover \"" "Process/Kit\\/a #1/Cover" "\"Process/Kit/a #1/Cover\""
  "Process/Kit\\/a" "Process//Cover" "Process/Cover/")
set(typed "")
foreach(path IN LISTS none)
  string(APPEND typed "model ${path}\nmenu ${path}\nrclick ${path}\n")
endforeach()
play(no_item round_trip_saved.pdo typed)
string(REGEX MATCHALL "\nerror: [^\n]*" errors "${out}")
list(LENGTH errors failed)
list(LENGTH none tried)
math(EXPR tried "${tried} * 3")
if(NOT rc EQUAL 1 OR NOT failed EQUAL tried OR out MATCHES "\n  part \"" OR out MATCHES "\nrclick ")
  message(FATAL_ERROR "of ${tried} lines naming no item, ${failed} failed (status ${rc}):\n${out}")
endif()
