# A line fails exactly when its command did not do what it asked, judged by
# its last attempt, and the status qxhost ends with says so: a save written,
# written on the second try, refused, cancelled or declined; a file to read
# that is not there; a folder the command needs that cannot be made; a
# named document, hive or module that is none (status 2, the module with
# the loader's reason). Each row ends its session
# with "echo next", which a session file plays only when every line before
# it passed (at standard input always).
#   -DQXHOST=... -DEXAMPLES=<the examples folder> -DWORK=<folder to play in>
# A row: name|arguments before the session (separated by ',')|session|
# status|whether "next" was played|a line the transcript holds|checks on the
# files (session_rows.cmake), separated by ','. The folder holds sample.pdo,
# tollib_process.pdo, tollib_library.pdo, a decoy out.pdo, bad.pdo and
# bad.hive (no document, no hive) and afile (a file where the reports folder
# would go).
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

set(save "command 32922\n")
set(retry "open tollib_process.pdo library tollib_library.pdo\nanswer popup 33029\nrclick Process\nanswer popup 33059\nrclick \"Tolerance Library\" Tolerance Library/Holes/M8\nanswer message IDYES for library\nanswer file nodir/lib_first.xml for library\nanswer message IDYES for library\nanswer file lib.xml for library\nanswer message IDNO\nclose\n")
set(spc "answer popup 32969\nanswer file nosuch.xml\ndialog \"SPC Measurement\" press 370{sep} press IDOK\nrclick Process/Base Plate\n")
set(print "button 32864\nbutton 32879\nbutton 32915\nbutton 33089\ndialog \"Selection Window\" check 548 0{sep} check 549 0{sep} check 559 1{sep} check 563 0{sep} press IDOK\nanswer popup 32962\nrclick Process\n")
set(rows
  "written|sample.pdo|answer file saved.pdo\n${save}|0|yes|file dialog \"Save As\" -> saved.pdo|saved.pdo=document"
  "written on the second try||${retry}|0|yes|view 1 closed|lib.xml=library,nodir=absent"
  "refused|sample.pdo|answer file nodir/saved.pdo\n${save}|1|no|error: a file was not written: nodir/|nodir=absent"
  "refused, at standard input|sample.pdo|answer file nodir/saved.pdo\n${save}|1|yes|error: a file was not written: nodir/|nodir=absent"
  "cancelled|sample.pdo|answer file cancel\n${save}|0|yes|file dialog \"Save As\" -> cancel|out.pdo=same"
  "declined|sample.pdo|answer file out.pdo\nanswer message IDNO\n${save}|0|yes|message \"Confirm Save As\"|out.pdo=same"
  "a file to read that is not there|sample.pdo|${spc}|1|no|error: a file chosen to read could not be opened: nosuch.xml: |"
  "no reports folder|sample.pdo|${print}|1|no|error: To print, a|"
  "a named document that is none|bad.pdo||2|no|error: the document cannot be opened: bad.pdo|"
  "a named hive that is none|--hive,bad.hive,sample.pdo||2|no|error: the registry hive cannot be read: bad.hive|"
  "a named module that does not load|--module,sample.pdo,sample.pdo||2|no|error: the module cannot be loaded: sample.pdo: invalid ELF header|")

include("${CMAKE_CURRENT_LIST_DIR}/session_rows.cmake")
set(failures "")
set(index 0)
foreach(row IN LISTS rows)
  qx_row_fields("${row}" name arguments session status went said checks)
  string(REPLACE "," ";" arguments "${arguments}")
  math(EXPR index "${index} + 1")
  set(dir "${WORK}/${index}")
  file(MAKE_DIRECTORY "${dir}")
  foreach(example sample.pdo tollib_process.pdo tollib_library.pdo)
    configure_file("${EXAMPLES}/${example}" "${dir}/${example}" COPYONLY)
  endforeach()
  file(WRITE "${dir}/out.pdo" "decoy out.pdo\n")
  file(WRITE "${dir}/bad.pdo" "not a document\n")
  file(WRITE "${dir}/bad.hive" "not a hive\n")
  file(WRITE "${dir}/afile" "")
  set(input)
  set(play --session "${dir}/row.session")
  if(name MATCHES "at standard input")
    set(input INPUT "${dir}/row.session")
    set(play --session -)
  endif()
  qx_play_row(failures NAME "${name}" DIR "${dir}" SESSION "${session}echo next\n" ${input}
    COMMAND ${CMAKE_COMMAND} -E env "XDG_DATA_HOME=${dir}/afile" "${QXHOST}" --hive "${dir}/hive" ${arguments} ${play}
    STATUS ${status} SAID "${said}" NEXT ${went} CHECKS "${checks}")
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
