# Runs qxhost with arguments it must refuse before starting the module.
#   -DQXHOST=... -DARGS=a|b|... -DEXPECTED=<regex of the reason> -DHIVE=...
string(REPLACE "|" ";" arguments "${ARGS}")
file(REMOVE "${HIVE}")
execute_process(
  COMMAND "${QXHOST}" --hive "${HIVE}" ${arguments}
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "qxhost ended with ${rc}, not 2\n${err}\n${out}")
endif()
if(NOT out STREQUAL "")
  message(FATAL_ERROR "qxhost started anyway:\n${out}")
endif()
if(EXISTS "${HIVE}")
  message(FATAL_ERROR "qxhost registered the module anyway")
endif()
if(NOT err MATCHES "^qxhost: ${EXPECTED}")
  message(FATAL_ERROR "the reason given was not '${EXPECTED}':\n${err}")
endif()
