# Checks the module's include lines against its floors:
#   cmake -DQX_ROOT=<source tree> -P check_floors.cmake
# The floors are the numbered list after the "<!-- floors:" line of
# QX_ROOT/README.md, lowest first; a line's folders are the backticked names
# before its first colon. Every #include "..." of a file under
# QX_ROOT/QXProcessDef/ must name a file: in the including file's folder,
# under QXProcessDef/, or under an include root of the platform, the
# geometry classes or the engine. A module header may be included from its
# own floor or one above; the files directly in QXProcessDef/ stand above
# every floor. The engine (QX_ROOT/QXGDTAnalyze/) and the geometry classes
# (QX_ROOT/geometry/) stand beneath the module: none of their include lines
# may name a file of QXProcessDef/. Each fault is printed; the script fails
# when there is any.
cmake_minimum_required(VERSION 3.25)

if(NOT QX_ROOT)
  message(FATAL_ERROR "floors: QX_ROOT is not set")
endif()
set(module "${QX_ROOT}/QXProcessDef")
set(readme "${QX_ROOT}/README.md")
if(NOT EXISTS "${readme}" OR NOT IS_DIRECTORY "${module}")
  message(FATAL_ERROR "floors: no README.md or QXProcessDef/ under ${QX_ROOT}")
endif()

# --- The floors, from the README ---
file(STRINGS "${readme}" lines)
set(in_list FALSE)
set(floor 0)
set(folders "")
foreach(line IN LISTS lines)
  if(NOT in_list)
    if(line MATCHES "<!-- floors:")
      set(in_list TRUE)
    endif()
    continue()
  endif()
  if(line MATCHES "^  +([0-9]+)\\. ([^:]*):")
    math(EXPR floor "${floor} + 1")
    if(NOT CMAKE_MATCH_1 EQUAL floor)
      message(FATAL_ERROR "floors: README numbers floor ${CMAKE_MATCH_1} where ${floor} is due")
    endif()
    string(REGEX MATCHALL "`[^`]+/`" names "${CMAKE_MATCH_2}")
    if(NOT names)
      message(FATAL_ERROR "floors: README floor ${floor} names no folder")
    endif()
    foreach(name IN LISTS names)
      string(REGEX REPLACE "^`(.*)/`$" "\\1" name "${name}")
      if(DEFINED floor_of_${name})
        message(FATAL_ERROR "floors: README puts ${name}/ on two floors")
      endif()
      set(floor_of_${name} ${floor})
      list(APPEND folders ${name})
    endforeach()
  elseif(NOT line MATCHES "^  ")
    break()
  endif()
endforeach()
if(floor EQUAL 0)
  message(FATAL_ERROR "floors: README.md lists no floors")
endif()
math(EXPR top "${floor} + 1")

# --- Include roots outside the module ---
file(GLOB outside LIST_DIRECTORIES true "${QX_ROOT}/platform/*/include")
list(APPEND outside "${QX_ROOT}/geometry/include" "${QX_ROOT}/QXGDTAnalyze" "${QX_ROOT}/QXGDTAnalyze/QXCoreUtils")

# --- Every include line of the module ---
file(GLOB_RECURSE sources RELATIVE "${module}" "${module}/*.h" "${module}/*.cpp")
list(SORT sources)
set(faults 0)
set(count 0)
foreach(source IN LISTS sources)
  if(source MATCHES "^([^/]+)/")
    set(folder "${CMAKE_MATCH_1}")
    if(NOT DEFINED floor_of_${folder})
      message("floors: QXProcessDef/${folder}/ is on no floor of README.md")
      math(EXPR faults "${faults} + 1")
      set(floor_of_${folder} ${top})
    endif()
    set(from ${floor_of_${folder}})
  else()
    set(folder ".")
    set(from ${top})
  endif()
  get_filename_component(dir "${module}/${source}" DIRECTORY)
  file(STRINGS "${module}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" name "${line}")
    math(EXPR count "${count} + 1")
    # The including file's folder first, then the module's root: as the
    # compiler looks.
    set(target "")
    if(EXISTS "${dir}/${name}" AND NOT IS_DIRECTORY "${dir}/${name}")
      file(REAL_PATH "${dir}/${name}" target)
    elseif(EXISTS "${module}/${name}" AND NOT IS_DIRECTORY "${module}/${name}")
      file(REAL_PATH "${module}/${name}" target)
    endif()
    if(target)
      file(RELATIVE_PATH inside "${module}" "${target}")
      if(inside MATCHES "^\\.\\./")
        continue()  # beside the module, reached through a relative path
      endif()
      if(inside MATCHES "^([^/]+)/")
        set(to_folder "${CMAKE_MATCH_1}")
        set(to ${floor_of_${to_folder}})
        if(NOT DEFINED floor_of_${to_folder})
          set(to ${top})
        endif()
      else()
        set(to_folder ".")
        set(to ${top})
      endif()
      if(to GREATER from)
        message("floors: QXProcessDef/${source} (${folder}/, floor ${from}) includes \"${name}\" "
                "(${to_folder}/, floor ${to}), a floor above it")
        math(EXPR faults "${faults} + 1")
      endif()
      continue()
    endif()
    set(found FALSE)
    foreach(root IN LISTS outside)
      if(EXISTS "${root}/${name}" AND NOT IS_DIRECTORY "${root}/${name}")
        set(found TRUE)
        break()
      endif()
    endforeach()
    if(NOT found)
      message("floors: QXProcessDef/${source} includes \"${name}\", which is no file of the module, "
              "the platform, the geometry classes or the engine")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()

list(LENGTH sources files)

# --- Beneath the module: the engine and the geometry classes ---
# The compiler looks in the including file's folder, then in the include
# roots; a name found there first is no file of the module. A name that only
# the module's folder holds, or a relative path into it, is a fault.
file(GLOB_RECURSE below RELATIVE "${QX_ROOT}"
  "${QX_ROOT}/QXGDTAnalyze/*.h" "${QX_ROOT}/QXGDTAnalyze/*.cpp"
  "${QX_ROOT}/geometry/*.h" "${QX_ROOT}/geometry/*.cpp")
list(SORT below)
set(below_count 0)
foreach(source IN LISTS below)
  get_filename_component(dir "${QX_ROOT}/${source}" DIRECTORY)
  file(STRINGS "${QX_ROOT}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" name "${line}")
    math(EXPR below_count "${below_count} + 1")
    set(target "")
    if(EXISTS "${dir}/${name}" AND NOT IS_DIRECTORY "${dir}/${name}")
      file(REAL_PATH "${dir}/${name}" target)
    else()
      foreach(root IN LISTS outside)
        if(EXISTS "${root}/${name}" AND NOT IS_DIRECTORY "${root}/${name}")
          file(REAL_PATH "${root}/${name}" target)
          break()
        endif()
      endforeach()
    endif()
    if(NOT target AND EXISTS "${module}/${name}" AND NOT IS_DIRECTORY "${module}/${name}")
      file(REAL_PATH "${module}/${name}" target)
    endif()
    if(target)
      file(RELATIVE_PATH inside "${module}" "${target}")
      if(NOT inside MATCHES "^\\.\\./")
        message("floors: ${source} includes \"${name}\", a header of the module (QXProcessDef/${inside}), "
                "which stands above it")
        math(EXPR faults "${faults} + 1")
      endif()
    endif()
  endforeach()
endforeach()
list(LENGTH below below_files)

if(faults GREATER 0)
  math(EXPR all_lines "${count} + ${below_count}")
  math(EXPR all_files "${files} + ${below_files}")
  message(FATAL_ERROR "floors: ${faults} fault(s) in ${all_lines} include lines of ${all_files} files")
endif()
message("floors: ${count} include lines of ${files} files keep to ${floor} floors; "
        "${below_count} include lines of ${below_files} files beneath the module name none of it")
