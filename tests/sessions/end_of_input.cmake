# The last line for a view at the end of the input: "closed" only when a
# save then would write nothing new, else what was not saved. Each row plays
# its change alone, then with a save after it (the view then loses nothing).
#   -DQXHOST=... -DEXAMPLES=<the examples folder> -DWORK=<folder to play in>
# A row: name|open line|change|save|closing line(s) after the change alone
# [|closing line(s) after the save, else each view closed]; a row without a
# save is played alone.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
foreach(name sample.pdo sample_library.pdo tollib_process.pdo tollib_library.pdo ../data/tl_standard.xml
        ../data/tl_standard.dtd)
  file(COPY "${EXAMPLES}/${name}" DESTINATION "${WORK}")
endforeach()

set(sheet "answer popup 32778\nrclick Process/Cover\n")
set(preferences "button 32873\n")
set(pw "window \"Process Document Preferences\" ")
set(save "answer file saved.pdo\ncommand 32922\n")
set(library_save "answer file saved.xml\nanswer popup 33075\nrclick \"Tolerance Library\" Tolerance Library\n")
set(unsaved "view 1 closed at the end of the input without saving: ")
set(rows
  "nothing|open sample.pdo||${save}|view 1 closed"
  "untouched OK|open sample.pdo|${sheet}window \"Part Properties\" press IDOK\n|${save}|view 1 closed"
  "rename|open sample.pdo|${sheet}window \"Part Properties\" set 201 \"Lid\"\nwindow \"Part Properties\" press IDOK\n|${save}|${unsaved}the process document"
  "renamed back|open sample.pdo|${sheet}window \"Part Properties\" set 201 \"Lid\"\nwindow \"Part Properties\" press IDOK\nanswer popup 32778\nrclick Process/Lid\nwindow \"Part Properties\" set 201 \"Cover\"\nwindow \"Part Properties\" press IDOK\n|${save}|view 1 closed"
  "cancelled|open sample.pdo|${sheet}window \"Part Properties\" set 201 \"Lid\"\nwindow \"Part Properties\" press IDCANCEL\n|${save}|view 1 closed"
  "decimal places|open sample.pdo|${preferences}${pw}page 3\n${pw}set 488 \"5\"\n${pw}press IDOK\n|${save}|${unsaved}the process document"
  "run count|open sample.pdo|${preferences}${pw}page 2\n${pw}set 454 \"200\"\n${pw}press IDOK\n|${save}|${unsaved}the process document"
  "GD&T standard|open sample.pdo|${preferences}${pw}page 0\n${pw}check 569 1\n${pw}press IDOK\n|${save}|${unsaved}the process document"
  # The close's save, cancelled, has stored the run's results in the document.
  "run|open sample.pdo|button 32864\nbutton 32879\nbutton 32864\n|${save}|${unsaved}the process document"
  "run, not saved by the close|open sample.pdo|button 32864\nbutton 32879\nbutton 32864\nanswer message IDNO\n||${unsaved}the simulation results"
  # The library's Save As makes the new file the document's library.
  # The open records the library it names, which the document's file does not.
  "library named by the open|open sample.pdo library sample_library.pdo\n||${save}|${unsaved}the tolerance library's file name"
  "library file named by the open|open sample.pdo library tl_standard.xml\n||${save}|${unsaved}the tolerance library's file name"
  "library|open tollib_process.pdo library tollib_library.pdo\nanswer popup 33029\nrclick Process\n|answer popup 33059\nrclick \"Tolerance Library\" Tolerance Library/Holes/M8\n|${library_save}|${unsaved}the tolerance library, the tolerance library's file name|${unsaved}the process document"
  # Answers left for the close: a save there keeps what it saved.
  "saved by the close|open sample.pdo|${sheet}window \"Part Properties\" set 201 \"Lid\"\nwindow \"Part Properties\" press IDOK\nanswer message IDYES\nanswer file saved.pdo\n||view 1 closed"
  "library saved by the close|open tollib_process.pdo library tollib_library.pdo\nanswer popup 33029\nrclick Process\n|answer popup 33059\nrclick \"Tolerance Library\" Tolerance Library/Holes/M8\nanswer message IDYES for library\nanswer file saved.xml for library\n||${unsaved}the process document"
  "second view|open sample.pdo\nopen sample.pdo\n|${sheet}window \"Part Properties\" set 201 \"Lid\"\nwindow \"Part Properties\" press IDOK\n|${save}|view 1 closed\nview 2 closed at the end of the input without saving: the process document")

include("${CMAKE_CURRENT_LIST_DIR}/session_rows.cmake")
set(failures "")
foreach(row IN LISTS rows)
  qx_row_fields("${row}" name open change then_save closing OPTIONAL closing_saved)
  string(REGEX REPLACE "[^a-zA-Z]" "_" file "${name}")
  set(variants 0 1)
  if(then_save STREQUAL "")
    set(variants 0)
  endif()
  foreach(saved IN LISTS variants)
    file(REMOVE "${WORK}/saved.pdo" "${WORK}/saved.xml")
    set(session "${open}\n${change}")
    set(wanted "${closing}")
    if(saved)
      string(APPEND session "${then_save}")
      string(REGEX REPLACE "closed at the end of the input without saving: [^\n]*" "closed" wanted "${wanted}")
      if(closing_saved)
        set(wanted "${closing_saved}")
      endif()
      set(file "${file}_saved")
    endif()
    file(WRITE "${WORK}/${file}.session" "${session}")
    execute_process(COMMAND "${QXHOST}" --hive "${WORK}/${file}.hive" --session "${WORK}/${file}.session"
      WORKING_DIRECTORY "${WORK}" OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
    file(WRITE "${WORK}/${file}.out" "${out}")
    # The closing lines: those that say how each view went.
    string(REGEX MATCHALL "\nview [0-9]+ (closed|stays open)[^\n]*" said "${out}")
    string(REPLACE ";" "" said "${said}")
    string(REGEX REPLACE "^\n" "" said "${said}")
    if(NOT rc EQUAL 0 OR NOT said STREQUAL wanted)
      string(APPEND failures "${name}${saved}: status ${rc}, said\n${said}\nnot\n${wanted}\n(${WORK}/${file}.out)\n")
    endif()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
