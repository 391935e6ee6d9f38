# Plays one session with qxhost on a fresh hive and compares what it
# printed with the expected transcript.
#   -DQXHOST=... -DSESSION=... -DDOCUMENT=... -DEXPECTED=... -DHIVE=... -DACTUAL=...
#   [-DFAULT=Interface::Method:n:hresult] [-DSTDIN=1: the session comes on standard input]
#   [-DRESULT=n: the status qxhost is to end with, 0 unless given]
#   [-DPIPES=a|b, -DFOLDERS=a|b: named pipes and folders, made afresh, where the session saves]
#   [-DSOURCE_DIR=...: qxhost alone plays the bundled demo of that source folder (SESSION and
#   DOCUMENT unused)]
#   [ARGUMENTS (a list, set by a script that includes this one): qxhost's arguments in place of the
#   session's and the document's, the session typed at standard input (with STDIN); LAUNCH: what
#   qxhost is started through (a command and its arguments before qxhost's own)]
# A file found beside the session shows with its folder, here "<session>";
# the folder played in shows as "<here>".
file(REMOVE "${HIVE}")
# A save dialog asks before it replaces a file, so what an earlier run saved
# would change this one: the files the transcript saves through a dialog
# (the document's, or a question's of another owner, "for library: "),
# named relative to the folder the session plays in, are removed first.
if(EXISTS "${EXPECTED}")
  include("${CMAKE_CURRENT_LIST_DIR}/quoting.cmake")
  file(STRINGS "${EXPECTED}" saved REGEX "^(for [a-z]+: )?file dialog \"Save As\" -> ")
  foreach(line IN LISTS saved)
    string(REGEX REPLACE "^(for [a-z]+: )?file dialog \"Save As\" -> " "" name "${line}")
    if(name MATCHES "^cancel( \\(default\\))?$")
      continue()
    endif()
    qx_unquote(name "${name}")
    if(NOT IS_ABSOLUTE "${name}"
       AND NOT name MATCHES "(^|/)\\.\\.(/|$)")
      file(REMOVE_RECURSE "${name}")
    endif()
  endforeach()
endif()
string(REPLACE "|" ";" PIPES "${PIPES}")
foreach(pipe IN LISTS PIPES)
  file(REMOVE_RECURSE "${pipe}")
  execute_process(COMMAND mkfifo "${pipe}" RESULT_VARIABLE made)
  if(NOT made EQUAL 0)
    message(FATAL_ERROR "the named pipe ${pipe} cannot be made")
  endif()
endforeach()
string(REPLACE "|" ";" FOLDERS "${FOLDERS}")
foreach(folder IN LISTS FOLDERS)
  file(REMOVE_RECURSE "${folder}")
  file(MAKE_DIRECTORY "${folder}")
endforeach()
set(extra)
if(FAULT)
  set(extra --fault "${FAULT}")
endif()
set(input)
if(SOURCE_DIR)
  set(extra --source-dir "${SOURCE_DIR}")
  set(DOCUMENT)
  set(session_dir "${SOURCE_DIR}/examples")
elseif(DEFINED ARGUMENTS)
  list(APPEND extra ${ARGUMENTS})
  set(input INPUT_FILE "${SESSION}")
  set(DOCUMENT)
elseif(STDIN)
  list(APPEND extra --session -)
  set(input INPUT_FILE "${SESSION}")
else()
  list(APPEND extra --session "${SESSION}")
  get_filename_component(session_dir "${SESSION}" DIRECTORY)
endif()
if(NOT "${DOCUMENT}" STREQUAL "")
  list(APPEND extra "${DOCUMENT}")
endif()
execute_process(
  COMMAND ${LAUNCH} "${QXHOST}" --hive "${HIVE}" ${extra}
  ${input}
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE rc)
# The analysis engine's report headers carry the clock.
string(REGEX REPLACE "[A-Z][a-z][a-z] [A-Z][a-z][a-z] [ 0-9][0-9] [0-9][0-9][0-9][0-9]  [0-9][0-9]:[0-9][0-9]:[0-9][0-9]"
  "Www Mmm dd yyyy  hh:mm:ss" out "${out}")
# The installation folder, wherever the build put it.
if(NOT "$ENV{QOR_INSTALL}" STREQUAL "")
  string(REPLACE "$ENV{QOR_INSTALL}" "<install>" out "${out}")
endif()
if(session_dir)
  string(REPLACE "${session_dir}/" "<session>/" out "${out}")
  # A folder with a blank puts the names in it in quotes: those plain but
  # for the folder read the same as in any other folder.
  string(REGEX REPLACE "\"<session>/([^\"\\ \t#;]*)\"" "<session>/\\1" out "${out}")
endif()
# A full path the module holds (a file dialog hands over full paths), in the
# folder the session plays in.
file(REAL_PATH "." here)
string(REPLACE "${here}/" "<here>/" out "${out}")
file(WRITE "${ACTUAL}" "${out}")
file(READ "${EXPECTED}" expected)
if(NOT RESULT)
  set(RESULT 0)
endif()
if(NOT rc EQUAL RESULT)
  message(FATAL_ERROR "qxhost ended with ${rc}, not ${RESULT}\n${err}\n${out}")
endif()
if(NOT err STREQUAL "")
  message(FATAL_ERROR "qxhost wrote to standard error:\n${err}")
endif()
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "transcript differs from ${EXPECTED}; it is in ${ACTUAL}:\n${out}")
endif()
# [-DWRITTEN=a|b]: files the session must leave in the folder it plays in.
string(REPLACE "|" ";" WRITTEN "${WRITTEN}")
foreach(name IN LISTS WRITTEN)
  if(NOT EXISTS "${name}")
    message(FATAL_ERROR "the session left no ${name} in the folder it played in")
  endif()
endforeach()
