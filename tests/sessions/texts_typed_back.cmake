# Texts the host prints that name a thing, typed back, reach that thing:
# the library window's default class by the line `tree` prints for it (the
# mark after its name a comment), and the JT search path the General page
# shows after a JT import, line breaks and all, set again as printed, prints
# the same.
#   -DQXHOST=... -DEXAMPLES=<the examples folder> -DWORK=<folder to play in>
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(CREATE_LINK "${EXAMPLES}" "${WORK}/examples" SYMBOLIC)
# ';' would split a CMake list: in what the host prints it stands as a mark.
string(ASCII 3 semicolon_mark)

# Plays the session text in the variable named input_variable on the sample;
# out: its transcript, ';' marked.
function(play name input_variable)
  string(REPLACE "${semicolon_mark}" ";" input "${${input_variable}}")
  file(WRITE "${WORK}/${name}.session" "${input}")
  execute_process(COMMAND "${QXHOST}" --hive "${WORK}/${name}.hive" examples/sample.pdo
    INPUT_FILE "${WORK}/${name}.session" WORKING_DIRECTORY "${WORK}"
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  file(WRITE "${WORK}/${name}.out" "${out}")
  string(REPLACE ";" "${semicolon_mark}" out "${out}")
  set(out "${out}" PARENT_SCOPE)
  set(rc "${rc}" PARENT_SCOPE)
endfunction()

# The library's default class: its line and the path of names above it.
set(open_library "answer popup 33029\nrclick Process\n")
set(input "${open_library}tree \"Tolerance Library\"\n")
play(library_tree input)
string(FIND "${out}" "tree \"Tolerance Library\":\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the library window's tree was not printed:\n${out}")
endif()
string(SUBSTRING "${out}" ${at} -1 listing)
string(REGEX MATCHALL "[^\n]*\n" lines "${listing}")
list(POP_FRONT lines)
set(stack "")
set(default_line "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^(  +)([^\n]*)\n$")
    break()
  endif()
  string(LENGTH "${CMAKE_MATCH_1}" indent)
  math(EXPR depth "${indent} / 2 - 1")
  set(text "${CMAKE_MATCH_2}")
  list(SUBLIST stack 0 ${depth} stack)
  if(text MATCHES " # default$")
    set(default_line "${text}")
    break()
  endif()
  list(APPEND stack "${text}")
endforeach()
if(NOT default_line MATCHES "^M6 Clearance # default$")
  message(FATAL_ERROR "no default class printed with its mark apart from its name: '${default_line}'\n${out}")
endif()
list(JOIN stack "/" above)
set(input "${open_library}menu \"Tolerance Library\" ${above}/${default_line}\n")
play(default_typed_back input)
if(out MATCHES "\nerror:" OR NOT out MATCHES "\nmenu \"Tolerance Library\" ${above}/M6 Clearance\n  [^\n]+\\[[0-9]+\\]")
  message(FATAL_ERROR "the default class's printed line, typed back, did not reach it:\n${out}")
endif()

# The JT search path after a JT import holds a line break: printed on its
# one line, escaped, and set again as printed it prints the same.
string(CONCAT preferences "answer popup 32786\nanswer file examples/assembly.jt\nrclick Process\n"
  "button \"Preferences\" (1)\nwindow \"Process Document Preferences\" page 0\n")
set(input "${preferences}fields \"Process Document Preferences\" 652\n")
play(search_path input)
if(NOT out MATCHES "\n  652: (\"[^\n]*\")\n")
  message(FATAL_ERROR "the search path field was not printed on one line:\n${out}")
endif()
set(printed "${CMAKE_MATCH_1}")
if(NOT printed MATCHES "examples/assembly/" OR NOT printed MATCHES "\\\\n")
  message(FATAL_ERROR "the search path field holds no folder of the JT file and escaped line break: ${printed}")
endif()
set(input "${preferences}window \"Process Document Preferences\" set 652 ${printed}\n"
  "fields \"Process Document Preferences\" 652\n")
string(CONCAT input ${input})
play(search_path_typed_back input)
if(out MATCHES "\nerror:" OR NOT out MATCHES "\n  652: (\"[^\n]*\")\n")
  message(FATAL_ERROR "the search path field, typed back, was refused or not printed:\n${out}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL printed)
  message(FATAL_ERROR "the search path field, typed back, prints otherwise:\n  ${printed}\n  ${CMAKE_MATCH_1}")
endif()
