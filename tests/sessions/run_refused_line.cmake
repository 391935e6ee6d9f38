# Plays a session whose last line before "echo not reached" qxhost must
# refuse: it ends with status 1, names the reason, and plays nothing after.
#   -DQXHOST=... -DSESSION=... -DDOCUMENT=... -DREASON=<text> -DHIVE=... [-DBEFORE=<line>]
file(REMOVE "${HIVE}")
execute_process(
  COMMAND "${QXHOST}" --hive "${HIVE}" --session "${SESSION}" "${DOCUMENT}"
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "qxhost ended with ${rc}, not 1\n${err}\n${out}")
endif()
string(FIND "${out}" "\nerror: ${REASON}\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the reason given was not 'error: ${REASON}':\n${out}")
endif()
# [-DBEFORE=<line>]: printed by the refused line, before its reason.
if(BEFORE)
  string(FIND "${out}" "\n> " line_at REVERSE)
  string(FIND "${out}" "\n${BEFORE}\n" before_at REVERSE)
  if(before_at LESS line_at OR before_at GREATER at)
    message(FATAL_ERROR "the refused line printed no '${BEFORE}' before its reason:\n${out}")
  endif()
endif()
# The views go with the host; none is said to stay open.
if(out MATCHES "\nview [0-9]+ stays open")
  message(FATAL_ERROR "a view said to stay open as the host stopped:\n${out}")
endif()
string(FIND "${out}" "not reached" after)
if(NOT after EQUAL -1)
  message(FATAL_ERROR "lines after the refused one were played:\n${out}")
endif()
