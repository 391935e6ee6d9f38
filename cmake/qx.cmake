# Helpers shared by every area's CMakeLists.txt.

function(qx_optional_subdirectory dir bindir)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${CMAKE_SOURCE_DIR}/${dir} ${CMAKE_BINARY_DIR}/${bindir})
  endif()
endfunction()

# qx_add_source_check(target): the target's own sources compiled once more,
# with its include directories, definitions and options, into an object
# library that the target qx_test_objects gathers; nothing else is built or
# linked for it. scripts/test builds qx_test_objects in a Release tree, so a
# warning that only the optimiser raises in a test fails there, at a
# fraction of a whole Release build.
function(qx_add_source_check target)
  get_target_property(sources ${target} SOURCES)
  add_library(${target}.objects OBJECT EXCLUDE_FROM_ALL ${sources})
  target_include_directories(${target}.objects PRIVATE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
  target_compile_definitions(${target}.objects PRIVATE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
  target_compile_options(${target}.objects PRIVATE $<TARGET_PROPERTY:${target},COMPILE_OPTIONS>)
  # An object library is compiled as position-independent code for a
  # shared library (-fPIC); a program's objects are compiled for a program
  # (-fPIE), and what the optimiser inlines, and so warns about, differs.
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set_target_properties(${target}.objects PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(${target}.objects PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
  endif()
  if(NOT TARGET qx_test_objects)
    add_custom_target(qx_test_objects)
  endif()
  add_dependencies(qx_test_objects ${target}.objects)
  get_target_property(unity ${target} UNITY_BUILD)
  if(unity)
    get_target_property(batch ${target} UNITY_BUILD_BATCH_SIZE)
    set_target_properties(${target}.objects PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
  endif()
  get_target_property(pch ${target} PRECOMPILE_HEADERS_REUSE_FROM)
  if(pch)
    target_precompile_headers(${target}.objects REUSE_FROM ${pch})
  endif()
endfunction()

# qx_test_framework_pch(): the test framework's headers, precompiled once
# for every test program. Building the header costs more than compiling most
# test files, so one copy serves them all; it is compiled as the programs
# are (for a program, with the framework's definitions and the source
# folder's), since a precompiled header is used only under the options it
# was made with (-Winvalid-pch says when it is not).
function(qx_test_framework_pch)
  if(TARGET qx_test_pch)
    return()
  endif()
  add_library(qx_test_pch OBJECT ${CMAKE_SOURCE_DIR}/cmake/test_pch.cpp)
  target_link_libraries(qx_test_pch PRIVATE GTest::gtest GTest::gmock)
  set_target_properties(qx_test_pch PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(qx_test_pch PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
  target_compile_definitions(qx_test_pch PRIVATE QX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_precompile_headers(qx_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
endfunction()

# qx_share_product_pch(target): the standard library headers most of the
# product's files include, precompiled once for every library of the
# platform layer, the geometry classes and the module. They are most of what such a file costs to
# compile (some 90,000 lines after preprocessing against a few thousand of
# its own). The engine's files, plain C-style records that include few of
# them, and programs (compiled for a program, not a library) keep without.
function(qx_share_product_pch target)
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(STATIC|SHARED|MODULE|OBJECT)_LIBRARY$")
    return()
  endif()
  if(NOT TARGET qx_product_pch)
    add_library(qx_product_pch OBJECT ${CMAKE_SOURCE_DIR}/cmake/product_pch.cpp)
    target_precompile_headers(qx_product_pch PRIVATE
      <algorithm> <array> <cmath> <cstdio> <cstring> <functional> <map> <memory>
      <optional> <string> <string_view> <unordered_map> <utility> <vector>)
  endif()
  target_precompile_headers(${target} REUSE_FROM qx_product_pch)
endfunction()

# g++ 12 at -O2 and above raises -Wstringop-overflow, -Warray-bounds and
# -Wrestrict inside libstdc++'s inlined std::string code in test and
# benchmark programs ("literal" + std::string, assigning a short literal
# and the like, once the test framework's headers come precompiled), and
# whether they fire depends on the length of the source path the test
# macros embed: known false positives of that version. The product's own
# code is spelled so that they do not arise there; the sanitizer build
# checks the tests at run time.
function(qx_quiet_string_false_positives target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE
      "$<$<NOT:$<CONFIG:Debug>>:-Wno-stringop-overflow;-Wno-array-bounds;-Wno-restrict>")
  endif()
endfunction()

# qx_add_test(NAME name SOURCES ... [LIBS ...])
# One GoogleTest program, run whole as one CTest test: starting a sanitized
# process per case would cost more than the cases themselves.
function(qx_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} qx_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  # The test framework's headers cost more to read than most test files
  # themselves: read them once.
  qx_test_framework_pch()
  target_precompile_headers(${T_NAME} REUSE_FROM qx_test_pch)
  qx_quiet_string_false_positives(${T_NAME})
  # The test files of one program compiled a few at a time: each file alone
  # spends most of its time on the same product headers and framework
  # templates, so this costs about a third of the CPU time.
  set_target_properties(${T_NAME} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  target_compile_definitions(${T_NAME} PRIVATE QX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} --gtest_brief=1
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  # A temporary folder of the program's own: programs run side by side (and
  # other checkouts' runs) never write over each other's fixed file names.
  set(tmp "${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}.tmp/")
  file(MAKE_DIRECTORY "${tmp}")
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "QX_SOURCE_DIR=${CMAKE_SOURCE_DIR};TEST_TMPDIR=${tmp}")
  qx_add_source_check(${T_NAME})
endfunction()

# qx_add_bench(NAME name SOURCES ... [LIBS ...] SMOKE_SIZE n)
# A Google Benchmark program taking its problem size as --size=N. The test
# run starts it once at SMOKE_SIZE so that it keeps building and running.
function(qx_add_bench)
  cmake_parse_arguments(B "" "NAME;SMOKE_SIZE" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} qx_bench_support benchmark::benchmark)
  qx_quiet_string_false_positives(${B_NAME})
  qx_add_source_check(${B_NAME})
  if(QX_BUILD_TESTS)
    if(NOT B_SMOKE_SIZE)
      set(B_SMOKE_SIZE 1000)
    endif()
    add_test(NAME bench_smoke.${B_NAME}
      COMMAND ${B_NAME} --size=${B_SMOKE_SIZE} --benchmark_min_time=0.000001)
  endif()
endfunction()
