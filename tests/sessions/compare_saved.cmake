# Compares a file a session saved with the file expected, the folder the
# session played in written as <folder> (a process document records its
# library file by its absolute name).
#   -DACTUAL=... -DEXPECTED=... -DFOLDER=...
if(NOT EXISTS "${ACTUAL}")
  message(FATAL_ERROR "the session saved no ${ACTUAL}")
endif()
file(READ "${ACTUAL}" actual)
string(REPLACE "${FOLDER}" "<folder>" actual "${actual}")
file(READ "${EXPECTED}" expected)
if(NOT actual STREQUAL expected)
  file(WRITE "${ACTUAL}.masked" "${actual}")
  message(FATAL_ERROR "${ACTUAL} differs from ${EXPECTED}; as compared it is in ${ACTUAL}.masked")
endif()
