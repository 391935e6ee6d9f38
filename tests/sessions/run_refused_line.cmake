# Plays a session whose last line before "echo not reached" qxhost must
# refuse: it ends with status 1, names the reason, and plays nothing after.
#   -DQXHOST=... -DSESSION=... -DDOCUMENT=... -DREASON=<text> -DHIVE=...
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
# The views go with the host; none is said to stay open.
string(FIND "${out}" "stays open" kept)
if(NOT kept EQUAL -1)
  message(FATAL_ERROR "a view said to stay open as the host stopped:\n${out}")
endif()
string(FIND "${out}" "not reached" after)
if(NOT after EQUAL -1)
  message(FATAL_ERROR "lines after the refused one were played:\n${out}")
endif()
