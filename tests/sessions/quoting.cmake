# A word as the host writes it in double quotes, and as it reads one back:
# between the quotes \" stands for a quote and \\ for a backslash.

# qx_quote(<variable> <text>): the text in quotes.
function(qx_quote out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

# qx_unquote(<variable> <word>): the text a word in quotes stands for; a
# word not in quotes as it is.
function(qx_unquote out word)
  if(word MATCHES "^\"(.*)\"$")
    string(ASCII 1 backslash_mark)
    string(REPLACE "\\\\" "${backslash_mark}" word "${CMAKE_MATCH_1}")
    string(REPLACE "\\\"" "\"" word "${word}")
    string(REPLACE "${backslash_mark}" "\\" word "${word}")
  endif()
  set(${out} "${word}" PARENT_SCOPE)
endfunction()
