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

file(COPY "${EXAMPLES}/assembly.jt" "${EXAMPLES}/assembly" DESTINATION "${WORK}")

set(sheet "answer popup 32778\nrclick Process/Cover\n")
set(preferences "button 32873\n")
set(pw "window \"Process Document Preferences\" ")
set(save "answer file saved.pdo\ncommand 32922\n")
set(library_save "answer file saved.xml\nanswer popup 33075\nrclick \"Tolerance Library\" Tolerance Library\n")
set(unsaved "view 1 closed at the end of the input without saving: ")

# Documents the open hands more to the view than its tree, each the sample
# as a session leaves it: one that records a JT search path (saved after a
# JT import), one with preferences of its own, one holding a run's stored
# results, and that one again with a run preference the pages refuse (its
# results no longer hold).
function(qx_make_document name session)
  file(WRITE "${WORK}/make_${name}.session" "open sample.pdo\n${session}answer file ${name}\ncommand 32922\n")
  execute_process(COMMAND "${QXHOST}" --hive "${WORK}/make.hive" --session "${WORK}/make_${name}.session"
    WORKING_DIRECTORY "${WORK}" OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT EXISTS "${WORK}/${name}")
    message(FATAL_ERROR "${name} not made: status ${rc}\n${out}${err}")
  endif()
endfunction()
qx_make_document(searched.pdo "answer file assembly.jt\nanswer popup 32786\nrclick Process\n")
qx_make_document(preferred.pdo "${preferences}${pw}page 3\n${pw}set 488 \"5\"\n${pw}press IDOK\n")
qx_make_document(results.pdo "button 32864\nbutton 32879\n")
file(READ "${WORK}/results.pdo" text)
string(REGEX REPLACE "numMCSims=\"[0-9]+\"" "numMCSims=\"-1\"" refused "${text}")
if(refused STREQUAL text OR NOT text MATCHES "<results ")
  message(FATAL_ERROR "results.pdo holds no run preference or no results")
endif()
file(WRITE "${WORK}/refused.pdo" "${refused}")
set(clear_path "answer popup 32778\nrclick Process\n${pw}page 0\n${pw}set 652 \"\"\n${pw}press IDOK\n")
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
  # What the open hands the view is what its file holds.
  "search path|open searched.pdo||${save}|view 1 closed"
  "search path cleared|open searched.pdo|${clear_path}|${save}|${unsaved}the process document"
  "search path cleared, saved by the close|open searched.pdo|${clear_path}answer message IDYES\nanswer file saved.pdo\n||view 1 closed"
  "preferences|open preferred.pdo||${save}|view 1 closed"
  "preferences changed|open preferred.pdo|${preferences}${pw}page 3\n${pw}set 488 \"6\"\n${pw}press IDOK\n|${save}|${unsaved}the process document"
  "stored results|open results.pdo||${save}|view 1 closed"
  "stored results deleted|open results.pdo|answer popup 33014\nrclick Process\n|${save}|${unsaved}the process document"
  "stored results that no longer hold|open refused.pdo||${save}|view 1 closed"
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
