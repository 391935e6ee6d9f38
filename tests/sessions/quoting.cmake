# A word as the host writes it in double quotes, and as it reads one back:
# between the quotes \" stands for a quote, \\ for a backslash, \n for a
# line break, \r for a carriage return and \t for a tab.

# qx_quote(<variable> <text>): the text in quotes.
function(qx_quote out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  string(REPLACE "\r" "\\r" text "${text}")
  string(REPLACE "\t" "\\t" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

# qx_unquote(<variable> <word>): the text a word in quotes stands for; a
# word not in quotes as it is.
function(qx_unquote out word)
  if(word MATCHES "^\"(.*)\"$")
    string(ASCII 1 backslash_mark)
    string(REPLACE "\\\\" "${backslash_mark}" word "${CMAKE_MATCH_1}")
    string(REPLACE "\\\"" "\"" word "${word}")
    string(REPLACE "\\n" "\n" word "${word}")
    string(REPLACE "\\r" "\r" word "${word}")
    string(REPLACE "\\t" "\t" word "${word}")
    string(REPLACE "${backslash_mark}" "\\" word "${word}")
  endif()
  set(${out} "${word}" PARENT_SCOPE)
endfunction()

# qx_play(<name> <document> <input variable>): the session text in the
# variable, with each ';' marked (semicolon_mark), typed at standard input
# of qxhost opening the document (none when empty) in WORK; out: what it
# printed, each ';' marked, rc: its status. A ';' would split the text as
# an argument: it is passed by the name of its variable.
function(qx_play name document input_variable)
  string(REPLACE "${semicolon_mark}" ";" input "${${input_variable}}")
  file(WRITE "${WORK}/${name}.session" "${input}")
  execute_process(COMMAND "${QXHOST}" --hive "${WORK}/${name}.hive" --session - ${document}
    INPUT_FILE "${WORK}/${name}.session" WORKING_DIRECTORY "${WORK}"
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  file(WRITE "${WORK}/${name}.out" "${out}")
  string(REPLACE ";" "${semicolon_mark}" out "${out}")
  set(out "${out}" PARENT_SCOPE)
  set(rc "${rc}" PARENT_SCOPE)
endfunction()
