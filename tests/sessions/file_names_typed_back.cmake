# Every file name the host prints, typed back, names that same file: the
# name of a Save As (`file dialog "Save As" -> ...`) and the view's title
# (`view n titled "..."`), whatever the name holds, in the current folder
# and in a folder whose path holds the current folder's.
#   -DQXHOST=... -DEXAMPLES=<the examples folder> -DWORK=<folder to play in>
# The first run saves the sample under each name, its Cover renamed to a
# mark of its own each time; the second opens each file by each name the
# first printed and finds the mark of that save. Beside them lies Bolt.pdo,
# another document whose name begins the others': it stays as it was.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/quoting.cmake")
file(REMOVE_RECURSE "${WORK}")
set(here "${WORK}/work")
set(far "${WORK}/var${here}")
file(MAKE_DIRECTORY "${here}" "${far}")
file(COPY "${EXAMPLES}/sample.pdo" DESTINATION "${here}")
configure_file("${EXAMPLES}/tollib_process.pdo" "${here}/Bolt.pdo" COPYONLY)

# ';' would split a CMake list: it stands as a mark until written.
string(ASCII 3 semicolon_mark)
set(leaves "Bolt #2.pdo" " lead.pdo" "trail .pdo" "say \"hi\".pdo" "back\\slash.pdo" "a${semicolon_mark}b.pdo"
  "Dückel.pdo" "#.pdo" "(2) x.pdo" "x \\\" y.pdo")
set(files "")
foreach(leaf IN LISTS leaves)
  list(APPEND files "${leaf}" "${far}/${leaf}")
endforeach()

function(play name input_variable)
  string(REPLACE "${semicolon_mark}" ";" input "${${input_variable}}")
  file(WRITE "${WORK}/${name}.session" "${input}")
  execute_process(COMMAND "${QXHOST}" --hive "${WORK}/${name}.hive" --session "${WORK}/${name}.session"
    WORKING_DIRECTORY "${here}" OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  file(WRITE "${WORK}/${name}.out" "${out}")
  string(REPLACE ";" "${semicolon_mark}" out "${out}")
  set(out "${out}" PARENT_SCOPE)
  set(rc "${rc}" PARENT_SCOPE)
endfunction()

set(saves "open sample.pdo\n")
set(mark "Cover")
set(i 0)
foreach(file IN LISTS files)
  qx_quote(word "${file}")
  string(APPEND saves "answer popup 32778\nrclick Process/${mark}\n"
    "window \"Part Properties\" set 201 \"Mark ${i}\"; press IDOK\nanswer file ${word}\ncommand 32922\n")
  set(mark "Mark ${i}")
  math(EXPR i "${i} + 1")
endforeach()
play(saves saves)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the saves ended with ${rc}:\n${out}")
endif()
# The close's own question, left to its default, is no save of the list.
string(REGEX REPLACE "\nfile dialog \"Save As\" -> cancel \\(default\\)" "" out "${out}")
string(REGEX MATCHALL "\nfile dialog \"Save As\" -> [^\n]*" dialogs "${out}")
string(REGEX MATCHALL "\nview 1 titled [^\n]*" titles "${out}")
list(LENGTH files count)
list(LENGTH dialogs saved)
list(LENGTH titles titled)
if(NOT saved EQUAL count OR NOT titled EQUAL count)
  message(FATAL_ERROR "${saved} saves and ${titled} titles printed for ${count} files:\n${out}")
endif()

set(opens "")
set(i 0)
foreach(dialog IN LISTS dialogs)
  list(GET titles ${i} title)
  string(REGEX REPLACE "^\nfile dialog \"Save As\" -> " "" printed "${dialog}")
  string(REGEX REPLACE "^\nview 1 titled " "" printed_title "${title}")
  string(APPEND opens "open ${printed}\nmodel Process/Mark ${i}\nopen ${printed_title}\nmodel Process/Mark ${i}\n")
  math(EXPR i "${i} + 1")
endforeach()
play(opens opens)
string(REGEX MATCHALL "\n  part \"Mark [0-9]+\"" found "${out}")
list(LENGTH found reached)
math(EXPR wanted "${count} * 2")
if(NOT rc EQUAL 0 OR NOT reached EQUAL wanted)
  message(FATAL_ERROR "of ${wanted} names typed back, ${reached} opened the file saved (status ${rc}):\n${out}")
endif()
file(READ "${EXAMPLES}/tollib_process.pdo" original)
file(READ "${here}/Bolt.pdo" now)
if(NOT now STREQUAL original)
  message(FATAL_ERROR "Bolt.pdo was written")
endif()
