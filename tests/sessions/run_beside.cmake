# Plays a session kept in a folder of its own, with a scratch folder as the
# current folder, and compares what qxhost printed with the transcript. The
# session folder holds decoys of the names the session uses: a file the
# session writes or reads must be the current folder's, and every decoy must
# be as it was made.
#   -DQXHOST=... -DSESSION=... -DEXPECTED=... -DFOLDER=<scratch root>
#   [-DDOCUMENT=<name in the current folder>] [-DCOPIES=name=source|...: files
#   placed in the current folder] [-DDECOYS=a|b: decoys made beside the
#   session] [-DBESIDE=name=source|...: real files beside the session]
#   [-DWRITTEN=a|b: files the session must leave in the current folder]
#   [-DSTDIN=1] [-DRESULT=n]
file(REMOVE_RECURSE "${FOLDER}")
set(session_dir "${FOLDER}/session folder")
set(current "${FOLDER}/current")
file(MAKE_DIRECTORY "${session_dir}" "${current}")
get_filename_component(session_name "${SESSION}" NAME)
configure_file("${SESSION}" "${session_dir}/${session_name}" COPYONLY)
macro(qx_place list into)
  string(REPLACE "|" ";" entries "${${list}}")
  foreach(entry IN LISTS entries)
    string(FIND "${entry}" "=" at)
    string(SUBSTRING "${entry}" 0 ${at} name)
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${entry}" ${at} -1 source)
    configure_file("${source}" "${into}/${name}" COPYONLY)
  endforeach()
endmacro()
qx_place(COPIES "${current}")
qx_place(BESIDE "${session_dir}")
string(REPLACE "|" ";" DECOYS "${DECOYS}")
foreach(decoy IN LISTS DECOYS)
  file(WRITE "${session_dir}/${decoy}" "decoy ${decoy}\n")
endforeach()
set(extra)
set(input)
if(STDIN)
  list(APPEND extra --session -)
  set(input INPUT_FILE "${session_dir}/${session_name}")
else()
  list(APPEND extra --session "../session folder/${session_name}")
endif()
if(DOCUMENT)
  list(APPEND extra "${DOCUMENT}")
endif()
execute_process(
  COMMAND "${QXHOST}" --hive "${FOLDER}/hive" ${extra}
  ${input}
  WORKING_DIRECTORY "${current}"
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE rc)
if(NOT "$ENV{QOR_INSTALL}" STREQUAL "")
  string(REPLACE "$ENV{QOR_INSTALL}" "<install>" out "${out}")
endif()
string(REPLACE "${FOLDER}" "<scratch>" out "${out}")
get_filename_component(expected_name "${EXPECTED}" NAME_WE)
file(WRITE "${FOLDER}/${expected_name}.actual" "${out}")
if(NOT RESULT)
  set(RESULT 0)
endif()
if(NOT rc EQUAL RESULT)
  message(FATAL_ERROR "qxhost ended with ${rc}, not ${RESULT}\n${err}\n${out}")
endif()
if(NOT err STREQUAL "")
  message(FATAL_ERROR "qxhost wrote to standard error:\n${err}")
endif()
file(READ "${EXPECTED}" expected)
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "transcript differs from ${EXPECTED}; it is in ${FOLDER}/${expected_name}.actual:\n${out}")
endif()
foreach(decoy IN LISTS DECOYS)
  file(READ "${session_dir}/${decoy}" text)
  if(NOT text STREQUAL "decoy ${decoy}\n")
    message(FATAL_ERROR "the session replaced ${decoy} beside the session file")
  endif()
endforeach()
string(REPLACE "|" ";" WRITTEN "${WRITTEN}")
foreach(name IN LISTS WRITTEN)
  if(NOT EXISTS "${current}/${name}")
    message(FATAL_ERROR "the session left no ${name} in the current folder")
  endif()
endforeach()
