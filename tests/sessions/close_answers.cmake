# Answers left for the closes reach the question they were meant for, or
# are refused: two views, and a view whose tolerance library has changed,
# each with the answers for one save queued before a close or left for the
# end of the input. After each row every file keeps its kind and its bytes,
# unless the save the answers were meant for wrote it.
#   -DQXHOST=... -DEXAMPLES=<the examples folder> -DWORK=<folder to play in>
# A row: name|session|status|a line the transcript holds|checks on the files
# (session_rows.cmake), separated by ','. The folder holds a.pdo (the
# sample), b.pdo and work.pdo (the library sample's process) and lib.pdo
# (its library).
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

set(rename "answer popup 32778\nrclick Process/Block\nwindow \"Part Properties\" set 201 \"Renamed\"{sep} press IDOK\n")
set(two "open a.pdo\nopen b.pdo\n${rename}")
set(save_b "answer message IDYES\nanswer file b.pdo\nanswer message IDYES\n")
# M8 made the default hole class changes the library.
set(library "open work.pdo library lib.pdo\nanswer popup 33029\nrclick Process\nanswer popup 33059\nrclick \"Tolerance Library\" Tolerance Library/Holes/M8\n${rename}")
set(save_work "answer message IDYES\nanswer file work.pdo\nanswer message IDYES\n")
set(lib_to_xml "answer message IDYES for library\nanswer file lib.xml for library\n")
set(kept "a.pdo=same,b.pdo=same,work.pdo=same,lib.pdo=same,lib.xml=absent")
set(rows
  "two views, left for the end|${two}${save_b}|1|error: the answers left for the end of the input are refused: the views close in turn (view 1, then view 2)|${kept}"
  "two views, before close 2|${two}${save_b}close 2\n|0|view 2 closed|a.pdo=same,b.pdo=document:Renamed"
  "the library asks first, the document's before close 1|${library}${save_work}close 1\n|1|error: the library asks first, and none of the answers queued is for it|${kept}"
  "the library asks first, the document's left for the end|${library}${save_work}|1|error: the library asks first|${kept}"
  "the library's for library and the document's, before close 1|${library}answer message IDNO for library\n${save_work}close 1\n|0|view 1 closed|work.pdo=document:Renamed,lib.pdo=same,lib.xml=absent"
  "the library's for library, queued after the document's|${library}${save_work}answer message IDNO for library\nclose 1\n|0|view 1 closed|work.pdo=document:Renamed,lib.pdo=same"
  "the library's alone, left for the end|${library}${lib_to_xml}|0|for library: file dialog \"Save As\" -> lib.xml|work.pdo=same,lib.pdo=same,lib.xml=library"
  "both, left for the end|${library}${lib_to_xml}${save_work}|0|view 1 closed|work.pdo=document:Renamed,lib.pdo=same,lib.xml=library"
  "for the library, which does not ask|open work.pdo library lib.pdo\n${rename}answer message IDNO for library\n${save_work}close 1\n|1|error: answer message IDNO for library was not used by close|work.pdo=document:Renamed,lib.pdo=same")

include("${CMAKE_CURRENT_LIST_DIR}/session_rows.cmake")
set(failures "")
set(index 0)
foreach(row IN LISTS rows)
  qx_row_fields("${row}" name session status said checks)
  math(EXPR index "${index} + 1")
  set(dir "${WORK}/${index}")
  file(MAKE_DIRECTORY "${dir}")
  configure_file("${EXAMPLES}/sample.pdo" "${dir}/a.pdo" COPYONLY)
  configure_file("${EXAMPLES}/tollib_process.pdo" "${dir}/b.pdo" COPYONLY)
  configure_file("${EXAMPLES}/tollib_process.pdo" "${dir}/work.pdo" COPYONLY)
  configure_file("${EXAMPLES}/tollib_library.pdo" "${dir}/lib.pdo" COPYONLY)
  qx_play_row(failures NAME "${name}" DIR "${dir}" SESSION "${session}"
    COMMAND "${QXHOST}" --hive "${dir}/hive" --session "${dir}/row.session"
    STATUS ${status} SAID "${said}" CHECKS "${checks}")
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
