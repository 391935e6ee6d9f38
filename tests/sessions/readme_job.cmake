# Plays a job as the README walks it: the indented block after the line
# "<!-- session: NAME -->", typed at standard input of qxhost started by the
# job's start line (the last indented line of its section before the block:
# [NAME=value ...] qxhost [arguments]), in a folder that reaches the
# examples as the clone's folder does. qxhost gets the environment the line
# gives and none of the variables it reads otherwise; the registry hive and
# the user's data folder (where reports go) are the test's own. The
# transcript is compared with NAME.expected, and holds the figures the job
# gives.
#   -DQXHOST=... -DREADME=... -DEXAMPLES=... -DNAME=... -DEXPECTED=... -DWORK=<folder>
#   -DFIGURES=<regex>@@<regex>: each matches a whole line of the transcript
#   [-DFILE_FIGURES=<file>@@<regex>...: each matches a whole line of that file, which the walk wrote;
#   a file in the data folder is named data/...]
cmake_minimum_required(VERSION 3.25)
file(READ "${README}" readme)
string(FIND "${readme}" "<!-- session: ${NAME} -->\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the README walks no session ${NAME}")
endif()
string(SUBSTRING "${readme}" ${at} -1 rest)
string(REGEX MATCH "^<!-- session: [^\n]* -->\n\n*((    [^\n]*\n)+)" block "${rest}")
if(block STREQUAL "")
  message(FATAL_ERROR "no indented block follows <!-- session: ${NAME} --> in the README")
endif()
string(REGEX REPLACE "(^|\n)    " "\\1" session "${CMAKE_MATCH_1}")

# The start line: in the job's own section, before its block.
string(SUBSTRING "${readme}" 0 ${at} before)
string(FIND "${before}" "\n### " section_at REVERSE)
string(SUBSTRING "${before}" ${section_at} -1 section)
string(REGEX MATCHALL "\n    [^\n]*" indented "${section}")
list(POP_BACK indented start)
string(REGEX REPLACE "^\n    " "" start "${start}")
if(NOT start MATCHES "^([A-Z_]+=[^ ]* )*qxhost( |$)")
  message(FATAL_ERROR "the ${NAME} walk has no start line ([NAME=value ...] qxhost [arguments]) before its block: '${start}'")
endif()
separate_arguments(words UNIX_COMMAND "${start}")
set(environment)
set(arguments)
set(seen_qxhost FALSE)
foreach(word IN LISTS words)
  if(seen_qxhost)
    list(APPEND arguments "${word}")
  elseif(word STREQUAL "qxhost")
    set(seen_qxhost TRUE)
  else()
    list(APPEND environment "${word}")
  endif()
endforeach()

file(MAKE_DIRECTORY "${WORK}")
if(NOT EXISTS "${WORK}/examples")
  file(CREATE_LINK "${EXAMPLES}" "${WORK}/examples" SYMBOLIC)
endif()
# What an earlier run wrote (reports, saved files) would take the names this
# one writes: the walk plays in a folder holding only the examples.
file(GLOB earlier LIST_DIRECTORIES true "${WORK}/*")
list(REMOVE_ITEM earlier "${WORK}/examples")
if(earlier)
  file(REMOVE_RECURSE ${earlier})
endif()
file(WRITE "${WORK}/${NAME}.session" "${session}")
set(SESSION "${WORK}/${NAME}.session")
set(HIVE "${WORK}/${NAME}.hive")
set(ACTUAL "${WORK}/${NAME}.actual")
set(STDIN 1)
set(ARGUMENTS "${arguments}")
set(LAUNCH ${CMAKE_COMMAND} -E env --unset=ZURERU_ANALYZE_GDT --unset=QOR_INSTALL --unset=QXHOST_MODULE
  --unset=QX_SOURCE_DIR --unset=QXHOST_HIVE "XDG_DATA_HOME=${WORK}/data" ${environment})
include("${CMAKE_CURRENT_LIST_DIR}/run_session.cmake")
string(REPLACE "@@" ";" FIGURES "${FIGURES}")
foreach(figure IN LISTS FIGURES)
  if(NOT out MATCHES "(^|\n)${figure}(\n|$)")
    message(FATAL_ERROR "the ${NAME} walk gave no line ${figure}:\n${out}")
  endif()
endforeach()
# -DFILE_FIGURES=<file>@@<regex>...: lines of a file the walk wrote.
if(FILE_FIGURES)
  string(REPLACE "@@" ";" FILE_FIGURES "${FILE_FIGURES}")
  list(POP_FRONT FILE_FIGURES written)
  file(READ "${WORK}/${written}" text)
  foreach(figure IN LISTS FILE_FIGURES)
    if(NOT text MATCHES "(^|\n)${figure}(\n|$)")
      message(FATAL_ERROR "the ${NAME} walk wrote no line ${figure} to ${written}:\n${text}")
    endif()
  endforeach()
endif()
