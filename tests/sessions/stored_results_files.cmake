# What the stored-results session saved: the run's file opened and saved
# with no change is written byte for byte as it was read, and the file saved
# after an edit of the process holds no stored results.
#   -DFOLDER=... the folder the session played in
foreach(name life_run.pdo life_again.pdo life_edited.pdo)
  if(NOT EXISTS "${FOLDER}/${name}")
    message(FATAL_ERROR "the session saved no ${name}")
  endif()
endforeach()
file(READ "${FOLDER}/life_run.pdo" run)
file(READ "${FOLDER}/life_again.pdo" again)
file(READ "${FOLDER}/life_edited.pdo" edited)
if(NOT run MATCHES "<results count=\"500\"")
  message(FATAL_ERROR "life_run.pdo holds no stored results of the run")
endif()
if(NOT run STREQUAL again)
  message(FATAL_ERROR "life_run.pdo opened and saved unchanged differs in life_again.pdo")
endif()
if(edited MATCHES "<(results|hlm|shift)[ >/]")
  message(FATAL_ERROR "life_edited.pdo, saved after an edit and before a run, holds stored results")
endif()
